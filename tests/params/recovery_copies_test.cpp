#include "params/recovery_copies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "params/para_file.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

class RecoveryCopiesTest : public ::testing::Test {
 protected:
  RecoveryCopiesTest() : copies_(dir_.path() / "state" / "vendolux") {
    set_.Reset();
    set_.SourceFile = "/produkte/prog.exe";
    set_.Addresses.Add(TAddressRecord(1, "Anna", "", "", "", "", "", "17.12.26", "10:00", "", 0, 49.9f, ""));
    set_.NextNumber = 2;
  }
  // Makes the file `seconds` older or newer than the copy.
  void SetFileTime(const std::string& path, int secondsAfterCopy) {
    const auto copyTime = fs::last_write_time(copies_.CopyPath(path));
    fs::last_write_time(path, copyTime + std::chrono::seconds(secondsAfterCopy));
  }

  test::TempDir dir_;
  RecoveryCopies copies_;
  TParaSet set_;
};

TEST_F(RecoveryCopiesTest, ACopyNewerThanItsFileIsOfferedAndReadsBackAsTheSet) {
  const std::string file = dir_.File("p.vlx");
  test::WriteFileBytes(file, "alt");
  ASSERT_TRUE(copies_.Keep(file, set_));
  SetFileTime(file, -60);
  const auto offer = copies_.NewerCopy(file);
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->savedAt.size(), std::string("17.12.26, 19:40").size()) << offer->savedAt;
  TParaSet read;
  test::RecordingFeedback quiet;
  ASSERT_EQ(ReadParaFile(offer->copyPath, read, quiet), kFileDone);
  EXPECT_EQ(read.Addresses, set_.Addresses);
  EXPECT_EQ(read.NextNumber, 2);
  EXPECT_FALSE(copies_.NewerCopy(dir_.File("anderes.vlx")).has_value()) << "each file has its own copy";
}

TEST_F(RecoveryCopiesTest, OnlyTheOwnerCanReadTheCopies) {
  const std::string file = dir_.File("p.vlx");
  ASSERT_TRUE(copies_.Keep(file, set_));
  struct stat directory {
  }, copy{};
  ASSERT_EQ(::stat((dir_.path() / "state" / "vendolux").c_str(), &directory), 0);
  ASSERT_EQ(::stat(copies_.CopyPath(file).c_str(), &copy), 0);
  EXPECT_EQ(directory.st_mode & 0777, 0700u);
  EXPECT_EQ(copy.st_mode & 0777, 0600u);
}

TEST_F(RecoveryCopiesTest, AnOlderCopyIsOutOfDateAndGoesAndRemoveRemoves) {
  const std::string file = dir_.File("p.vlx");
  test::WriteFileBytes(file, "gespeichert");
  ASSERT_TRUE(copies_.Keep(file, set_));
  SetFileTime(file, 60);
  EXPECT_FALSE(copies_.NewerCopy(file).has_value());
  EXPECT_FALSE(fs::exists(copies_.CopyPath(file)));

  ASSERT_TRUE(copies_.Keep(file, set_));
  copies_.Remove(file);
  EXPECT_FALSE(fs::exists(copies_.CopyPath(file)));
  // A file that is gone: its copy is all that is left, and is offered.
  ASSERT_TRUE(copies_.Keep(file, set_));
  fs::remove(file);
  EXPECT_TRUE(copies_.NewerCopy(file).has_value());
}

TEST_F(RecoveryCopiesTest, ALinkAtTheCopysNameIsReplacedNotWrittenThrough) {
  const std::string file = dir_.File("p.vlx");
  ASSERT_TRUE(copies_.Keep(file, set_));
  const std::string victim = dir_.File("fremd.txt");
  test::WriteFileBytes(victim, "nicht anfassen");
  fs::remove(copies_.CopyPath(file));
  fs::create_symlink(victim, copies_.CopyPath(file));
  ASSERT_TRUE(copies_.Keep(file, set_));
  EXPECT_EQ(test::ReadFileBytes(victim), "nicht anfassen");
  EXPECT_FALSE(fs::is_symlink(copies_.CopyPath(file)));
}

TEST_F(RecoveryCopiesTest, NothingIsKeptWithoutADirectoryOrForAnUnwritableSet) {
  RecoveryCopies none{fs::path()};
  EXPECT_FALSE(none.Keep(dir_.File("p.vlx"), set_));
  EXPECT_FALSE(none.NewerCopy(dir_.File("p.vlx")).has_value());
  TParaSet broken = set_;
  broken.SourceFile = "/a\r\nb.exe";
  EXPECT_FALSE(copies_.Keep(dir_.File("p.vlx"), broken));
}

TEST(RecoveryCopiesDirectory, StateHomeThenHome) {
  ::setenv("XDG_STATE_HOME", "/zustand", 1);
  ::setenv("HOME", "/home/anna", 1);
  EXPECT_EQ(RecoveryCopies::DefaultDirectory(), fs::path("/zustand/vendolux"));
  ::setenv("XDG_STATE_HOME", "relativ", 1);
  EXPECT_EQ(RecoveryCopies::DefaultDirectory(), fs::path("/home/anna/.local/state/vendolux"));
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(RecoveryCopies::DefaultDirectory(), fs::path("/home/anna/.local/state/vendolux"));
}

}  // namespace
}  // namespace vlx

/*
 * Checks RecoveryCopies, which keeps a copy of a parameter set for each parameter file in a state
 * directory and offers it later if the copy is at least as new as the file. The fixture keeps
 * copies below a temporary directory and sets file times to the nanosecond with utimensat, which
 * lets the comparison made by NewerCopy be steered exactly. The cases cover the offer and its
 * local-time label, reading a copy back with ReadParaFile, dropping an out-of-date copy,
 * owner-only permissions, replacing a symbolic link at the copy's path, refusal without a
 * directory or for an unwritable set, and where the default directory comes from.
 */
#include "params/recovery_copies.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "params/para_file.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

class RecoveryCopiesTest : public ::testing::Test {
 protected:
  // Copies go below the temporary directory, so no real state directory is touched. The set gets a
  // source file, one address and a next number of 2, so a copy read back can be told apart from a
  // reset set.
  RecoveryCopiesTest() : copies_(dir_.path() / "state" / "vendolux") {
    set_.Reset();
    set_.SourceFile = "/produkte/prog.exe";
    set_.Addresses.Add(TAddressRecord(1, "Anna", "", "", "", "", "", "17.12.26", "10:00", "", 0, 49.9f, ""));
    set_.NextNumber = 2;
  }
  // Makes the file `seconds` older or newer than the copy.
  void SetFileTime(const std::string& path, int secondsAfterCopy) {
    // The copy's own time is the reference, so a positive offset makes the file newer than its
    // copy.
    const auto copyTime = fs::last_write_time(copies_.CopyPath(path));
    fs::last_write_time(path, copyTime + std::chrono::seconds(secondsAfterCopy));
  }

  // Sets both times of `path` to the nanosecond.
  static void SetTime(const fs::path& path, std::time_t seconds, long nanoseconds) {
    // utimensat takes the access time and then the modification time. Both get the same value, and
    // flag 0 follows symbolic links.
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
  // 17.12.2026 18:40:30 UTC.
  static constexpr std::time_t kEvening = 1797532830;

  test::TempDir dir_;
  RecoveryCopies copies_;
  TParaSet set_;
};

// The local time zone for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The previous TZ, if one was set, is kept so the destructor can restore it; otherwise the
    // destructor unsets TZ. tzset makes the C library read the variable again.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // Not copyable, since two owners would both restore TZ.
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST_F(RecoveryCopiesTest, ACopyNewerThanItsFileIsOfferedAndReadsBackAsTheSet) {
  const std::string file = dir_.File("p.vlx");
  test::WriteFileBytes(file, "alt");
  ASSERT_TRUE(copies_.Keep(file, set_));
  SetTime(copies_.CopyPath(file), kEvening, 0);
  // The file is a minute older than the copy, so the copy is the newer one and is offered.
  SetTime(file, kEvening - 60, 0);
  // In POSIX TZ notation CET-1 is one hour east of UTC, so the copy's 18:40:30 UTC is shown as
  // 19:40, without seconds.
  const ScopedTimeZone centralEurope("CET-1");
  const auto offer = copies_.NewerCopy(file);
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->savedAt, "17.12.26, 19:40") << "the local time of the copy";
  TParaSet read;
  test::RecordingFeedback quiet;
  ASSERT_EQ(ReadParaFile(offer->copyPath, read, quiet), kFileDone);
  EXPECT_EQ(read.Addresses, set_.Addresses);
  EXPECT_EQ(read.NextNumber, 2);
  EXPECT_FALSE(copies_.NewerCopy(dir_.File("anderes.vlx")).has_value()) << "each file has its own copy";
}

// Copy and file are compared to the nanosecond: a change kept within the second of a save
// is not lost. A copy of the same moment as the file may hold a change made right after the
// save (a coarse file-system clock gives both one time) and is offered as well.
TEST_F(RecoveryCopiesTest, WhetherTheCopyIsNewerIsToldToTheNanosecond) {
  struct Case {
    const char* what;
    std::time_t fileSeconds;
    long fileNanoseconds;
    std::time_t copySeconds;
    long copyNanoseconds;
    bool offered;
  } cases[] = {
      {"later within the second", kEvening, 100, kEvening, 600, true},
      {"earlier within the second", kEvening, 600, kEvening, 100, false},
      {"a second later, fewer nanoseconds", kEvening, 900, kEvening + 1, 100, true},
      {"a second earlier, more nanoseconds", kEvening + 1, 100, kEvening, 900, false},
      {"the same moment", kEvening, 500, kEvening, 500, true},
  };
  const std::string file = dir_.File("p.vlx");
  test::WriteFileBytes(file, "gespeichert");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case keeps a fresh copy first, because a case where the copy is not offered deletes it.
    ASSERT_TRUE(copies_.Keep(file, set_));
    SetTime(copies_.CopyPath(file), c.copySeconds, c.copyNanoseconds);
    SetTime(file, c.fileSeconds, c.fileNanoseconds);
    // Seconds are compared before nanoseconds. A file at kEvening+1 s 100 ns beats a copy at
    // kEvening 900 ns, while file 100 ns against copy 600 ns in the same second leaves the copy
    // newer.
    EXPECT_EQ(copies_.NewerCopy(file).has_value(), c.offered);
    EXPECT_EQ(fs::exists(copies_.CopyPath(file)), c.offered) << "an older copy goes";
  }
}

TEST_F(RecoveryCopiesTest, OnlyTheOwnerCanReadTheCopies) {
  const std::string file = dir_.File("p.vlx");
  // No parameter file was written here; Keep does not need it to exist.
  ASSERT_TRUE(copies_.Keep(file, set_));
  struct stat directory {
  }, copy{};
  ASSERT_EQ(::stat((dir_.path() / "state" / "vendolux").c_str(), &directory), 0);
  ASSERT_EQ(::stat(copies_.CopyPath(file).c_str(), &copy), 0);
  // Masking with 0777 drops the file type bits, so only the permission bits are compared.
  EXPECT_EQ(directory.st_mode & 0777, 0700u);
  EXPECT_EQ(copy.st_mode & 0777, 0600u);
}

TEST_F(RecoveryCopiesTest, AnOlderCopyIsOutOfDateAndGoesAndRemoveRemoves) {
  const std::string file = dir_.File("p.vlx");
  test::WriteFileBytes(file, "gespeichert");
  ASSERT_TRUE(copies_.Keep(file, set_));
  // With the file a minute newer than the copy, NewerCopy both declines the copy and deletes it.
  SetFileTime(file, 60);
  EXPECT_FALSE(copies_.NewerCopy(file).has_value());
  EXPECT_FALSE(fs::exists(copies_.CopyPath(file)));

  ASSERT_TRUE(copies_.Keep(file, set_));
  copies_.Remove(file);
  EXPECT_FALSE(fs::exists(copies_.CopyPath(file)));
  // A file that is gone: its copy is all that is left, and is offered.
  ASSERT_TRUE(copies_.Keep(file, set_));
  // With the file gone there is nothing to compare against, and the copy is offered.
  fs::remove(file);
  EXPECT_TRUE(copies_.NewerCopy(file).has_value());
}

TEST_F(RecoveryCopiesTest, ALinkAtTheCopysNameIsReplacedNotWrittenThrough) {
  const std::string file = dir_.File("p.vlx");
  ASSERT_TRUE(copies_.Keep(file, set_));
  const std::string victim = dir_.File("fremd.txt");
  test::WriteFileBytes(victim, "nicht anfassen");
  fs::remove(copies_.CopyPath(file));
  // A symbolic link at the copy's path points to another file. Keep must replace the link itself,
  // leaving the target's bytes unchanged.
  fs::create_symlink(victim, copies_.CopyPath(file));
  ASSERT_TRUE(copies_.Keep(file, set_));
  EXPECT_EQ(test::ReadFileBytes(victim), "nicht anfassen");
  EXPECT_FALSE(fs::is_symlink(copies_.CopyPath(file)));
}

TEST_F(RecoveryCopiesTest, NothingIsKeptWithoutADirectoryOrForAnUnwritableSet) {
  // An empty directory path turns off both keeping and offering.
  RecoveryCopies none{fs::path()};
  EXPECT_FALSE(none.Keep(dir_.File("p.vlx"), set_));
  EXPECT_FALSE(none.NewerCopy(dir_.File("p.vlx")).has_value());
  TParaSet broken = set_;
  // A line break inside a path makes the set unwritable, and Keep returns false instead of keeping
  // a copy.
  broken.SourceFile = "/a\r\nb.exe";
  EXPECT_FALSE(copies_.Keep(dir_.File("p.vlx"), broken));
}

TEST(RecoveryCopiesDirectory, StateHomeThenHome) {
  ::setenv("XDG_STATE_HOME", "/zustand", 1);
  ::setenv("HOME", "/home/anna", 1);
  // An absolute XDG_STATE_HOME is used as it is, with the program's own subdirectory appended.
  EXPECT_EQ(RecoveryCopies::DefaultDirectory(), fs::path("/zustand/vendolux"));
  ::setenv("XDG_STATE_HOME", "relativ", 1);
  // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require, and
  // HOME/.local/state is used instead.
  EXPECT_EQ(RecoveryCopies::DefaultDirectory(), fs::path("/home/anna/.local/state/vendolux"));
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(RecoveryCopies::DefaultDirectory(), fs::path("/home/anna/.local/state/vendolux"));
}

}  // namespace
}  // namespace vlx

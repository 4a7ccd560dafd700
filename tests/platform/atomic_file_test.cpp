// The atomic-replace core: a file takes its name only when committed, over an entry of
// that name or never over one; what is discarded or left by a killed run goes.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Maps every entry of the directory, dot-files included, to its contents, so a leftover temporary
// file shows up as an extra entry and fails the comparison.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir))
    entries[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
  return entries;
}

// The parameter is the temporary kind passed to vlx_atomic_create. The directory descriptor is
// opened once per test with O_DIRECTORY, so it fails on anything but a directory, and it is closed
// in the destructor.
class AtomicFile : public testing::TestWithParam<int> {
 protected:
  AtomicFile() : dirFd_(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~AtomicFile() override { ::close(dirFd_); }

  // Writes `bytes` for "ziel" and commits it as `existing` says; the commit's result.
  int Write(const std::string& bytes, int existing) {
    vlx_atomic_file file;
    // -1 stands for a failed create. Otherwise the bytes go to the temporary's descriptor and the
    // commit decides whether "ziel" is taken.
    if (!vlx_atomic_create(&file, dirFd_, "ziel", 0644, GetParam())) return -1;
    EXPECT_EQ(::write(file.fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return vlx_atomic_commit(&file, 0, existing);
  }

  test::TempDir dir_;
  int dirFd_;
};

TEST_P(AtomicFile, CommitReplacesOrKeepsTheEntryOfItsName) {
  using Entries = std::map<std::string, std::string>;
  // In an empty directory, keep-existing still commits. The second keep-existing run finds "eins"
  // and reports VLX_COMMIT_EXISTS without touching it, while replace-existing overwrites.
  EXPECT_EQ(Write("eins", VLX_KEEP_EXISTING), VLX_COMMITTED);
  EXPECT_EQ(Snapshot(dir_.path()), (Entries{{"ziel", "eins"}}));
  EXPECT_EQ(Write("zwei", VLX_KEEP_EXISTING), VLX_COMMIT_EXISTS);
  EXPECT_EQ(Snapshot(dir_.path()), (Entries{{"ziel", "eins"}}));
  EXPECT_EQ(Write("drei", VLX_REPLACE_EXISTING), VLX_COMMITTED);
  EXPECT_EQ(Snapshot(dir_.path()), (Entries{{"ziel", "drei"}}));
  // A link at the name is replaced, never written through.
  fs::remove(dir_.path() / "ziel");
  test::WriteFileBytes(dir_.path() / "anders", "anders");
  fs::create_symlink("anders", dir_.path() / "ziel");
  // The symlink at "ziel" is itself replaced by a regular file, and the link target "anders" keeps
  // its bytes.
  EXPECT_EQ(Write("vier", VLX_REPLACE_EXISTING), VLX_COMMITTED);
  EXPECT_FALSE(fs::is_symlink(dir_.path() / "ziel"));
  EXPECT_EQ(Snapshot(dir_.path()), (Entries{{"anders", "anders"}, {"ziel", "vier"}}));
}

TEST_P(AtomicFile, DiscardedLeavesNothing) {
  test::WriteFileBytes(dir_.path() / "ziel", "alt");
  vlx_atomic_file file;
  ASSERT_TRUE(vlx_atomic_create(&file, dirFd_, "ziel", 0644, GetParam()));
  ASSERT_EQ(::write(file.fd, "neu", 3), 3);
  // A discard before commit must remove the temporary and leave the old "alt" in place under its
  // name.
  vlx_atomic_discard(&file);
  vlx_atomic_discard(&file);  // twice does no harm
  EXPECT_EQ(Snapshot(dir_.path()), (std::map<std::string, std::string>{{"ziel", "alt"}}));
}

TEST_P(AtomicFile, AStaleTemporaryGoesOneInUseStays) {
  char name[VLX_TEMPORARY_NAME_SIZE];
  // Attempt 0 gives the plain temporary name, the one a killed run would leave behind.
  vlx_temporary_name("ziel", 0, name);
  EXPECT_STREQ(name, ".ziel.vlxneu");
  test::WriteFileBytes(dir_.path() / name, "Rest");
  // A temporary with no lock on it counts as stale and is gone after the next write.
  EXPECT_EQ(Write("eins", VLX_REPLACE_EXISTING), VLX_COMMITTED);
  EXPECT_EQ(Snapshot(dir_.path()), (std::map<std::string, std::string>{{"ziel", "eins"}}));

  test::WriteFileBytes(dir_.path() / name, "in Arbeit");
  const int held = ::open((dir_.path() / name).c_str(), O_RDONLY | O_CLOEXEC);
  // An exclusive flock taken through another open file marks the temporary as in use. The write
  // still commits but leaves that file and its bytes alone.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(Write("zwei", VLX_REPLACE_EXISTING), VLX_COMMITTED);
  ::close(held);
  EXPECT_EQ(Snapshot(dir_.path()), (std::map<std::string, std::string>{{"ziel", "zwei"}, {name, "in Arbeit"}}));
}

TEST(AtomicFileName, StaysWithinTheFileSystemsLimit) {
  // A 255-byte name leaves no room for the added prefix and suffix, so the temporary name must be
  // shortened to at most 255 for attempt 0 and 1 alike.
  const std::string longName(255, 'n');
  for (const int attempt : {0, 1}) {
    char name[VLX_TEMPORARY_NAME_SIZE];
    vlx_temporary_name(longName.c_str(), attempt, name);
    EXPECT_LE(std::string(name).size(), 255u);
    EXPECT_EQ(name[0], '.');
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFile, testing::Values(VLX_TEMPORARY_ANY, VLX_TEMPORARY_NAMED),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == VLX_TEMPORARY_NAMED ? "Named" : "UnnamedWherePossible";
                         });

}  // namespace
}  // namespace vlx

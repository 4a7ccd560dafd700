// ReplaceFile: an output takes its target's place only when complete, and is written in
// place where a new file would be noticed. OpenRegularFile: only regular files are read.
#include "platform/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "support/case_name.h"
#include "support/kill_child.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vlx {

// Beside ReplaceFile, where the printer looks for it.
static void PrintTo(ReplaceFile::Temporary kind, std::ostream* os) {
  *os << (kind == ReplaceFile::Temporary::kNamed ? "Named" : "UnnamedWherePossible");
}

namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;
using Opened = ReplaceFile::Opened;
using Temporary = ReplaceFile::Temporary;

// Effective user id of the superuser, compared with geteuid() to skip the cases that must chown
// files or prepare files of other owners.
constexpr uid_t kRoot = 0;
// The name of the temporary file of an output for "ziel".
constexpr const char* kTemporaryOfZiel = ".ziel.vlxneu";

// Writes `bytes` as the new contents of `target`: false when Open, a write or Commit fails.
bool Replace(const fs::path& target, std::string_view bytes, Temporary kind = Temporary::kUnnamedWherePossible) {
  // The three calls short-circuit, so a failed Open skips Write and Commit. A ReplaceFile that is
  // never committed leaves the target as it was, as WithoutCommitNothingChanges checks.
  ReplaceFile out(kind);
  return out.Open(target) == Opened::kYes && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

// stat follows symbolic links, so for a link this reports the file it leads to. On failure the
// path is recorded as a test failure and the zeroed struct is returned.
struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// Everything under `dir`: the contents of each file, the target of each link.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to dir, so maps taken in different test directories compare equal.
  // std::map keeps them sorted, so a mismatch prints in a stable order.
  std::map<std::string, std::string> entries;
  // By default recursive_directory_iterator does not descend through a symbolic link to a
  // directory, so such a link is listed as a link.
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    // The symlink test comes first because is_regular_file follows the link. Otherwise a link to a
    // file would be recorded with its target's contents, and a link turned into a file would go
    // unnoticed.
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFileBytes(entry.path());
    } else {
      // Directories, pipes and devices are only noted as present; for example "sub" shows up as
      // "(other)" in the expected maps.
      entries[name] = "(other)";
    }
  }
  return entries;
}

// --- Replacing ---------------------------------------------------------------------------

struct ReplaceCase {
  const char* what;
  // Builds the case's starting files in the empty test directory. It runs before the first
  // snapshot, so everything it makes is expected to survive unchanged, except the file that
  // receives the new contents.
  void (*prepare)(const fs::path& dir);
  const char* written;  // the path the output is opened for, in the test directory
  const char* file;     // the file that holds the new contents afterwards
  bool inPlace;         // it keeps its inode (else it is new or replaced)
  bool needsRoot;       // to give the file another owner
};

// Lets failure messages and test names show a case by its what text.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.what; }

// inPlace is true only for the hard link, because there the second name must see the new contents,
// which needs the same inode. In the symbolic-link cases, file is the end of the chain, and the
// links themselves must stay links.
const ReplaceCase kReplaceCases[] = {
    {"NewFile", [](const fs::path&) {}, "ziel", "ziel", false, false},
    {"ExistingFileKeepsItsPermissions",
     [](const fs::path& d) {
       // The old contents are longer than the new ones, so a write over the old file that did not
       // truncate it would leave its tail behind.
       WriteFileBytes(d / "ziel", "alter Inhalt, länger als der neue");
       // 0640 differs from what a new file gets under a usual umask, so a fresh file with default
       // permissions would fail the mode check.
       fs::permissions(d / "ziel", fs::perms(0640));
     },
     "ziel", "ziel", false, false},
    {"ExistingFileKeepsOwnerAndGroup",
     [](const fs::path& d) {
       WriteFileBytes(d / "ziel", "alt");
       // Giving the file to nobody needs root, hence needsRoot. A failed ASSERT here returns only
       // from this lambda, not from the test.
       ASSERT_EQ(::chown((d / "ziel").c_str(), test::kNobody, test::kNobody), 0);
       // The mode, including the set-user-ID bit, is set after chown, which may clear that bit.
       // The test then requires the output to keep it together with owner and group.
       fs::permissions(d / "ziel", fs::perms(04751));
     },
     "ziel", "ziel", false, true},
    {"HardLinkIsWrittenInPlace",
     [](const fs::path& d) {
       WriteFileBytes(d / "ziel", "alt");
       // A second name for the same inode. Putting a new file under "ziel" would leave "zweiter
       // Name" with the old contents, so this case expects the write to happen in place.
       fs::create_hard_link(d / "ziel", d / "zweiter Name");
     },
     "ziel", "zweiter Name", true, false},
    {"ChainOfSymbolicLinks",
     [](const fs::path& d) {
       fs::create_directory(d / "sub");
       WriteFileBytes(d / "sub" / "echt", "alt");
       // This relative target resolves against the link's own directory, so the chain ziel ->
       // mitte -> sub/echt mixes an absolute and a relative link.
       fs::create_symlink("sub/echt", d / "mitte");  // relative to the link's directory
       fs::create_symlink(d / "mitte", d / "ziel");
     },
     "ziel", "sub/echt", false, false},
    {"LinkInAnotherDirectory",
     [](const fs::path& d) {
       fs::create_directory(d / "sub");
       WriteFileBytes(d / "echt", "alt");
       // "../echt" is resolved from sub, giving d/echt. The new file must be placed beside echt,
       // not beside the link or in the current directory.
       fs::create_symlink("../echt", d / "sub" / "ziel");
     },
     "sub/ziel", "echt", false, false},
    {"DanglingLinkCreatesItsFile", [](const fs::path& d) { fs::create_symlink("neu", d / "ziel"); }, "ziel", "neu",
     false, false},
};

// Each ReplaceCase is crossed with both temporary kinds.
class Replacing : public ::testing::TestWithParam<std::tuple<ReplaceCase, Temporary>> {};

TEST_P(Replacing, NewContentsInTheRightFileAndNothingElseChanged) {
  const auto& [c, kind] = GetParam();
  if (c.needsRoot && ::geteuid() != kRoot) GTEST_SKIP() << "needs root to give the file another owner";
  test::TempDir dir;
  c.prepare(dir.path());
  const fs::path file = dir.path() / c.file;
  // Only the new-file and dangling-link cases start without the file; for them the output creates
  // it, and the mode check below differs.
  const bool existed = fs::exists(file);
  struct stat before {};
  if (existed) before = StatOf(file);
  // Every name of the file gets the new contents.
  std::map<std::string, std::string> expected = Snapshot(dir.path());
  // Set before the loop, so the entry is expected even when the file does not exist yet and the
  // loop cannot mark it.
  expected[c.file] = "neuer Inhalt";
  for (auto& [name, bytes] : expected) {
    struct stat other {};
    // lstat looks at the entry itself. A symbolic link has its own inode and keeps its "-> target"
    // text, while a hard link shares st_ino and must show the new contents. In
    // HardLinkIsWrittenInPlace, for example, both "ziel" and "zweiter Name" become "neuer Inhalt".
    if (existed && ::lstat((dir.path() / name).c_str(), &other) == 0 && other.st_ino == before.st_ino)
      bytes = "neuer Inhalt";
  }

  // Opened through c.written, which may be a link or a path in another directory than c.file.
  ASSERT_TRUE(Replace(dir.path() / c.written, "neuer Inhalt", kind));

  // Links stay links, no temporary file is left, the other files are untouched.
  EXPECT_EQ(Snapshot(dir.path()), expected);
  const struct stat after = StatOf(file);
  if (existed) {
    // Equal inodes are expected only for the hard link; in every other case a new inode takes the
    // name.
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    // The full st_mode is compared, so special bits such as the 04751 set-user-ID bit must survive
    // as well.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  } else {
    // umask can only be read by setting it, so it is set to 0 and restored at once. With umask
    // 022, for example, the new file must have mode 0644.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    EXPECT_EQ(after.st_mode & 07777, 0666 & ~umask) << "a new file as any program makes one";
  }
}

// Six cases times two kinds gives twelve tests.
INSTANTIATE_TEST_SUITE_P(Cases, Replacing,
                         ::testing::Combine(::testing::ValuesIn(kReplaceCases),
                                            ::testing::Values(Temporary::kUnnamedWherePossible, Temporary::kNamed)),
                         test::ReadableCaseName());

// Where a new file would be noticed, the target is written in place. Run as an ordinary
// user, who can neither create files in a read-only directory nor give a file away.
struct InPlaceCase {
  const char* what;
  // Applied to sub after the target has been written there, so the 0555 case still has its old
  // file.
  fs::perms directoryMode;
  uid_t owner;
  gid_t group;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.what; }

class WritingInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(WritingInPlace, AsAnOrdinaryUser) {
  const InPlaceCase& c = GetParam();
  if (::geteuid() != kRoot) GTEST_SKIP() << "needs root to prepare files of other owners";
  test::TempDir dir;
  test::OpenToEveryone(dir.path());
  const fs::path sub = dir.path() / "sub";
  fs::create_directory(sub);
  const fs::path target = sub / "ziel";
  WriteFileBytes(target, "alter, längerer Inhalt");
  ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
  // With mode 0666, any user may write the target itself, so writing in place is always possible
  // while a replacement is not. In a read-only sub no new file can be made, and in the other cases
  // a new file could not be given the target's owner or group.
  fs::permissions(target, fs::perms(0666));
  fs::permissions(sub, c.directoryMode);
  const struct stat before = StatOf(target);

  // Only the Replace runs as the ordinary user; its result comes back as 1 for success.
  EXPECT_EQ(test::RunUnprivileged([&] { return Replace(target, "neu") ? 1 : 0; }), 1);

  const struct stat after = StatOf(target);
  EXPECT_EQ(ReadFileBytes(target), "neu");
  // The same inode shows that the old file was written, not replaced.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, c.owner);
  EXPECT_EQ(after.st_gid, c.group);
  // Only ziel is left in sub, so no temporary file remains from the attempt.
  EXPECT_EQ(Snapshot(sub).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WritingInPlace,
                         ::testing::Values(InPlaceCase{"ReadOnlyDirectory", fs::perms(0555), test::kNobody,
                                                       test::kNobody},
                                           InPlaceCase{"OwnerCannotBeKept", fs::perms(0777), kRoot, test::kNobody},
                                           InPlaceCase{"GroupCannotBeKept", fs::perms(0777), test::kNobody, kRoot}),
                         test::ReadableCaseName());

TEST(ReplaceFile, PathsRelativeToTheCurrentDirectory) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  WriteFileBytes(dir.path() / "sub" / "echt", "alt");
  fs::create_symlink("sub/echt", dir.path() / "link");
  // The working directory is shared by the whole process, so it is restored before any check can
  // end the test early.
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  // "neu" has no directory part, so its directory is the current one.
  const bool bare = Replace("neu", "eins");
  const bool throughLink = Replace("link", "zwei");
  fs::current_path(previous);
  EXPECT_TRUE(bare);
  EXPECT_TRUE(throughLink);
  // The link keeps its relative text and only sub/echt changes, which shows the new file was made
  // beside echt and not beside the link.
  EXPECT_EQ(Snapshot(dir.path()),
            (std::map<std::string, std::string>{
                {"neu", "eins"}, {"link", "-> sub/echt"}, {"sub", "(other)"}, {"sub/echt", "zwei"}}));
}

TEST(ReplaceFile, DeviceOrPipeIsWrittenAsItIs) {
  test::TempDir dir;
  const test::HangGuard guard;
  const fs::path fifo = dir.path() / "ziel";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for reading blocks until a writer opens it, so the reader runs on its own
  // thread.
  std::thread reader([&] { received = ReadFileBytes(fifo); });
  // Opening fails at once while nobody reads; the reader may still be on its way.
  ReplaceFile out;
  while (out.Open(fifo) != Opened::kYes) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // 17 is the byte length of "durch die Leitung".
  ASSERT_TRUE(out.Write("durch die Leitung", 17));
  EXPECT_TRUE(out.Commit());
  // out is still in scope here, so the reader can reach end of file only if Commit closed the
  // writing end.
  reader.join();
  EXPECT_EQ(received, "durch die Leitung");
  // The path is still a FIFO: it was written through, not replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A character device takes the bytes as well and must stay a device.
  ASSERT_TRUE(Replace("/dev/null", "weg"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// --- Refusing ----------------------------------------------------------------------------

struct RefusedCase {
  const char* what;
  void (*prepare)(const fs::path& dir);
  const char* written;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class Refusing : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refusing, FailsAndChangesNothing) {
  const RefusedCase& c = GetParam();
  test::TempDir dir;
  test::OpenToEveryone(dir.path());
  c.prepare(dir.path());
  // Taken by the preparing user and compared after the unprivileged attempt.
  const auto before = Snapshot(dir.path());
  const test::HangGuard guard;
  // As an ordinary user, for whom permissions hold.
  const int opened = test::RunUnprivileged([&] {
    ReplaceFile out;
    // The Opened value is passed out of the unprivileged run as an int.
    return static_cast<int>(out.Open(dir.path() / c.written));
  });
  // Open alone must fail, so Write and Commit are never reached.
  EXPECT_EQ(opened, static_cast<int>(Opened::kFailed));
  // Nothing may be created on the way to the refusal: no temporary file, no directory, no new
  // file.
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// PipeWithoutReader must fail rather than block, as opening a FIFO for writing does while no one
// reads. NameEndsInASlash names a directory that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusing,
    ::testing::Values(RefusedCase{"Directory", [](const fs::path& d) { fs::create_directory(d / "ziel"); }, "ziel"},
                      RefusedCase{"MissingDirectory", [](const fs::path&) {}, "fehlt/ziel"},
                      RefusedCase{"NameEndsInASlash", [](const fs::path&) {}, "ziel/"},
                      RefusedCase{"ReadOnlyFileInAWritableDirectory",
                                  [](const fs::path& d) {
                                    WriteFileBytes(d / "ziel", "alt");
                                    // 0444 denies writing even to the owner, while the directory
                                    // itself stays writable.
                                    fs::permissions(d / "ziel", fs::perms(0444));
                                    // Not root: the mode alone keeps the owner from writing.
                                    if (::chown((d / "ziel").c_str(), test::kNobody, test::kNobody) != 0) {
                                    }
                                  },
                                  "ziel"},
                      RefusedCase{"NewFileInAReadOnlyDirectory",
                                  [](const fs::path& d) {
                                    fs::create_directory(d / "ro");
                                    // With 0555, no new file may be created in ro.
                                    fs::permissions(d / "ro", fs::perms(0555));
                                  },
                                  "ro/ziel"},
                      RefusedCase{"LoopOfLinks",
                                  [](const fs::path& d) {
                                    fs::create_symlink("b", d / "a");
                                    // a and b point at each other, so resolving either never ends
                                    // in a file.
                                    fs::create_symlink("a", d / "b");
                                  },
                                  "a"},
                      RefusedCase{"PipeWithoutReader", [](const fs::path& d) { ::mkfifo((d / "ziel").c_str(), 0666); },
                                  "ziel"}),
    test::ReadableCaseName());

TEST(ReplaceFile, ExcludedFileIsFoundUnderAnyNameBeforeAnythingIsCreated) {
  test::TempDir dir;
  WriteFileBytes(dir.path() / "quelle", "unberührt");
  fs::create_hard_link(dir.path() / "quelle", dir.path() / "hart");
  fs::create_symlink("quelle", dir.path() / "weich");
  const struct stat source = StatOf(dir.path() / "quelle");
  // Built from device and inode, the pair that identifies the file whatever name reaches it.
  const FileIdentity excluded{source.st_dev, source.st_ino};
  const auto before = Snapshot(dir.path());
  // "./quelle" differs only in spelling, "hart" shares the inode, and "weich" reaches it through a
  // link. Each of the four must be refused with either kind.
  for (const char* name : {"quelle", "./quelle", "hart", "weich"}) {
    for (const Temporary kind : {Temporary::kUnnamedWherePossible, Temporary::kNamed}) {
      ReplaceFile out(kind);
      EXPECT_EQ(out.Open(dir.path() / name, &excluded), Opened::kExcluded) << name;
      // Checked after every attempt, so that neither kind leaves a temporary file behind before
      // refusing.
      EXPECT_EQ(Snapshot(dir.path()), before) << name;
    }
  }
}

// --- Discarding, stale temporary files, kills -----------------------------------------------

class Kinds : public ::testing::TestWithParam<Temporary> {};
INSTANTIATE_TEST_SUITE_P(Both, Kinds, ::testing::Values(Temporary::kUnnamedWherePossible, Temporary::kNamed),
                         test::ReadableCaseName());

TEST_P(Kinds, WithoutCommitNothingChanges) {
  test::TempDir dir;
  WriteFileBytes(dir.path() / "alt", "alter Inhalt");
  const auto before = Snapshot(dir.path());
  for (const char* name : {"alt", "neu"}) {
    {
      ReplaceFile out(GetParam());
      // Covers both an existing target, "alt", and one that does not exist yet, "neu".
      ASSERT_EQ(out.Open(dir.path() / name), Opened::kYes);
      ASSERT_TRUE(out.Write("halb geschrieben", 16));
    }
    // "neu" must not exist, "alt" must keep its contents, and no temporary file may remain.
    EXPECT_EQ(Snapshot(dir.path()), before) << name;
  }
}

// The calls of one Commit, as the call logger linked into this test writes them.
std::vector<std::string> LoggedCalls(const std::function<bool()>& work, const fs::path& log) {
  ::setenv("VENDOLUX_CALL_LOG", log.c_str(), 1);
  // The variable is set only around work, so only the calls of this one output are logged.
  const bool done = work();
  ::unsetenv("VENDOLUX_CALL_LOG");
  EXPECT_TRUE(done);
  std::vector<std::string> lines;
  // A missing log file gives an empty list rather than an error.
  std::istringstream text(fs::exists(log) ? ReadFileBytes(log) : std::string());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A crash after Commit leaves the new contents under the target's name: the new file is
// synced before it takes the name, and the directory after it.
TEST_P(Kinds, CommitSyncsTheNewFileBeforeItTakesTheNameAndTheDirectoryAfter) {
  test::TempDir dir, logs;
  // canonical gives the path without links or dots, the spelling in which the expected log lines
  // below are written.
  const fs::path target = fs::canonical(dir.path()) / "ziel";
  WriteFileBytes(target, "alt");
  const std::vector<std::string> calls =
      LoggedCalls([&] { return Replace(target, "neu", GetParam()); }, logs.path() / "calls.log");
  EXPECT_EQ(ReadFileBytes(target), "neu");
  // The first renameat or linkat is the first call that gives the new file a name in the
  // directory.
  const auto named = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
    return call.starts_with("renameat ") || call.starts_with("linkat ");
  });
  ASSERT_NE(named, calls.end()) << Joined(calls);
  // Only the calls before the naming count.
  const auto synced =
      std::find_if(calls.begin(), named, [](const std::string& call) { return call.starts_with("fsync file "); });
  ASSERT_NE(synced, named) << "not synced before it took the name:\n" << Joined(calls);
  // A sync of the target's own path would have synced the old inode.
  EXPECT_NE(*synced, "fsync file " + target.string()) << "the old file was synced, not the new one";
  if (GetParam() == Temporary::kNamed) {
    EXPECT_EQ(*synced, "fsync file " + (target.parent_path() / kTemporaryOfZiel).string());
    EXPECT_EQ(*named, std::string("renameat ") + kTemporaryOfZiel + " ziel");
  }
  // A directory sync must follow the naming, so that the new name itself survives a crash.
  EXPECT_NE(std::find(named, calls.end(), "fsync directory"), calls.end()) << Joined(calls);
}

TEST(ReplaceFile, WritingInPlaceIsSyncedAsWell) {
  test::TempDir dir, logs;
  const fs::path target = fs::canonical(dir.path()) / "ziel";
  WriteFileBytes(target, "alt");
  // The second name forces the write to happen in place.
  fs::create_hard_link(target, dir.path() / "zweiter Name");
  std::vector<std::string> calls = LoggedCalls([&] { return Replace(target, "neu"); }, logs.path() / "calls.log");
  EXPECT_EQ(ReadFileBytes(dir.path() / "zweiter Name"), "neu") << "written in place";
  std::erase_if(calls, [](const std::string& call) { return !call.starts_with("fsync "); });
  // There must be exactly one sync, of the target itself. Without a new name there is nothing in
  // the directory to sync.
  EXPECT_EQ(calls, std::vector<std::string>{"fsync file " + target.string()});
}

TEST_P(Kinds, StaleTemporaryGoesButOneInUseStays) {
  test::TempDir dir;
  const fs::path target = dir.path() / "ziel";
  const fs::path temporary = dir.path() / kTemporaryOfZiel;
  // exists tells whether ziel is present when the second output of the pass starts. On the first
  // pass it is removed before that output; on the second it stays.
  for (const bool exists : {false, true}) {
    // Left behind by a killed output: nobody holds it.
    WriteFileBytes(temporary, "Rest");
    ASSERT_TRUE(Replace(target, "eins", GetParam()));
    // Only ziel is left, so the stale temporary file was removed.
    EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"ziel", "eins"}})) << exists;

    // Another output is writing it right now.
    WriteFileBytes(temporary, "in Arbeit");
    // An exclusive flock on this descriptor marks the file as in use until the close below
    // releases it.
    const int held = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    if (!exists) fs::remove(target);
    // Must still succeed, leaving the locked file and its contents alone.
    ASSERT_TRUE(Replace(target, "zwei", GetParam()));
    ::close(held);
    EXPECT_EQ(Snapshot(dir.path()),
              (std::map<std::string, std::string>{{"ziel", "zwei"}, {kTemporaryOfZiel, "in Arbeit"}}))
        << exists;
    // Cleared so the next pass starts from the same state.
    fs::remove(temporary);
  }
}

// A child process writes the target again and again and is killed at a random moment: the
// target holds a complete old or new version every time. An unnamed temporary file leaves
// nothing behind, unless the kill fell between its two steps to the target's name; then,
// as a named one does, it leaves one temporary file, which the next output removes.
TEST_P(Kinds, KilledAtAnyMomentTheTargetIsOldOrNew) {
  const Temporary kind = GetParam();
  test::TempDir dir;
  const fs::path target = dir.path() / "ziel";
  // Versions of 4 MiB make each write last long enough for kills to land inside it.
  constexpr std::size_t kSize = 4 << 20;
  std::string version(kSize, 'A');
  ASSERT_TRUE(Replace(target, version, kind));

  int leftTemporary = 0;
  std::string previous = ReadFileBytes(target);
  // The seed differs by kind. The first lambda is the child's work for a round; the second
  // inspects the directory after the kill, given how many outputs completed in that round.
  const test::KillRounds rounds = test::KillAtAdaptiveMoments(
      {.seed = kind == Temporary::kNamed ? 12u : 11u},
      [&](int round) {
        // Round r writes the letter 'a' + r % 26, so round 27, for example, writes 4 MiB of 'b'.
        // Consecutive rounds therefore always differ.
        version.assign(kSize, static_cast<char>('a' + round % 26));
        return Replace(target, version, kind);
      },
      [&](int round, int completed) {
        const std::string now = ReadFileBytes(target);
        const std::string current(kSize, static_cast<char>('a' + round % 26));
        // Either the round's version is complete, or no output finished in this round and the
        // target still holds what the last check saw. A mix of letters or a short file fails.
        ASSERT_TRUE(now == current || (completed == 0 && now == previous))
            << "round " << round << ", " << completed << " complete: " << now.size() << " bytes";
        previous = now;
        for (const auto& [name, bytes] : Snapshot(dir.path())) {
          if (name == "ziel") continue;
          // The single temporary name is the only other entry allowed.
          ASSERT_EQ(name, kTemporaryOfZiel) << "round " << round;
          ++leftTemporary;
          if (kind != Temporary::kNamed) {
            // An unnamed temporary gets a name only once it is complete, so it must already hold
            // the whole version of the round.
            EXPECT_EQ(bytes, current) << "round " << round << ": an unnamed file before it was complete";
          }
        }
      },
      // A named temporary is left when a kill falls into an output under way.
      [&] { return kind != Temporary::kNamed || leftTemporary > 0; });
  ASSERT_FALSE(rounds.childFailed) << "a writing child failed";
  // Only kills on both sides of a complete output show that both outcomes were tried.
  EXPECT_TRUE(rounds.SawBoth()) << "kills before and after a complete output";
  if (kind == Temporary::kNamed) {
    EXPECT_GT(leftTemporary, 0);
  }
  // This output must remove whatever temporary file the kills left.
  ASSERT_TRUE(Replace(target, "zuletzt", kind));
  EXPECT_EQ(Snapshot(dir.path()), (std::map<std::string, std::string>{{"ziel", "zuletzt"}}));
}

// --- Reading -------------------------------------------------------------------------------

struct InputCase {
  const char* what;
  void (*prepare)(const fs::path& dir);
  const char* path;  // in the test directory, or absolute
  // Whether OpenRegularFile must return a descriptor for the path.
  bool opens;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class RegularInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(RegularInput, OnlyRegularFilesOpenAndNothingBlocks) {
  const InputCase& c = GetParam();
  test::TempDir dir;
  test::OpenToEveryone(dir.path());
  c.prepare(dir.path());
  // An absolute path such as /dev/zero is used as it stands.
  const fs::path path = c.path[0] == '/' ? fs::path(c.path) : dir.path() / c.path;
  const test::HangGuard guard;
  // As an ordinary user, for whom permissions hold.
  const int result = test::RunUnprivileged([&] {
    struct stat info {};
    // A negative descriptor means the path was refused; otherwise info describes the opened file.
    const int fd = OpenRegularFile(path, &info);
    if (fd < 0) return 0;
    char buffer[16];
    // A single read of at most 16 bytes must return the whole file, 6 bytes for "Inhalt". An
    // opened /dev/zero would instead fill the buffer and give 2.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // 1 means opened and read completely, 2 means opened but the read did not match the reported
    // size.
    return n == static_cast<ssize_t>(info.st_size) ? 1 : 2;
  });
  EXPECT_EQ(result, c.opens ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegularInput,
    ::testing::Values(
        InputCase{"RegularFile", [](const fs::path& d) { WriteFileBytes(d / "datei", "Inhalt"); }, "datei", true},
        InputCase{"LinkToARegularFile",
                  [](const fs::path& d) {
                    WriteFileBytes(d / "datei", "Inhalt");
                    fs::create_symlink("datei", d / "link");
                  },
                  "link", true},
        InputCase{"Missing", [](const fs::path&) {}, "fehlt", false},
        InputCase{"Unreadable",
                  [](const fs::path& d) {
                    WriteFileBytes(d / "datei", "Inhalt");
                    // Read permission is given to the owner only, and the unprivileged run must
                    // not be able to open the file.
                    test::SetRunnerPermissions(d / "datei", fs::perms::owner_read);
                  },
                  "datei", false},
        InputCase{"Directory", [](const fs::path& d) { fs::create_directory(d / "verz"); }, "verz", false},
        InputCase{"PipeWithoutWriter", [](const fs::path& d) { ::mkfifo((d / "fifo").c_str(), 0666); }, "fifo", false},
        InputCase{"LinkToAPipe",
                  [](const fs::path& d) {
                    ::mkfifo((d / "fifo").c_str(), 0666);
                    // A pipe reached through a link must also be refused, without waiting for a
                    // writer.
                    fs::create_symlink("fifo", d / "link");
                  },
                  "link", false},
        InputCase{"EndlessDevice", [](const fs::path&) {}, "/dev/zero", false}),
    test::ReadableCaseName());

}  // namespace
}  // namespace vlx

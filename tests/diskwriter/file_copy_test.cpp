// FileCopy: byte-exact copies, the result codes of every way it can fail, and a target
// that is the source itself.
#include "diskwriter/file_copy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/cp1252.h"
#include "platform/path.h"
#include "support/case_name.h"
#include "support/kill_child.h"
#include "support/patience.h"
#include "support/scoped_umask.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Builds a byte pattern that is cheap to compare. Without the i >> 11 term it would repeat every
// 256 bytes; with it, byte 2048 is (268288 + 1) & 0xFF = 1 where byte 0 is 0, so shifted or
// repeated 2 KiB blocks do not match.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + (i >> 11)) & 0xFF);
  return bytes;
}

class CopySizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CopySizes, TargetEqualsSource) {
  test::TempDir dir;
  const std::string source = dir.File("quelle.exe");
  const std::string target = dir.File("ziel.exe");
  const std::string bytes = Pattern(GetParam());
  test::WriteFileBytes(source, bytes);
  // The target starts out longer than every source up to 5000 bytes, so a copy that does not
  // truncate leaves a tail and fails the comparison.
  test::WriteFileBytes(target, Pattern(5000) + "longer than the source");  // is cut to length

  // A return of 1 is success; the failure tests below use -1 for the source, -2 for the target,
  // and kCopyTargetIsSource.
  EXPECT_EQ(FileCopy(source, target), 1);
  EXPECT_EQ(test::ReadFileBytes(target), bytes);
  EXPECT_EQ(test::ReadFileBytes(source), bytes);
}

// Around the old 2048-byte buffer and the current 1 MiB one.
INSTANTIATE_TEST_SUITE_P(Sizes, CopySizes,
                         ::testing::Values(0, 1, 2047, 2048, 2049, 4096, (1 << 20) - 1, (3 << 20) + 5),
                         test::ReadableCaseName());

TEST(FileCopy, CreatesAMissingTarget) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("q"), "abc");
  EXPECT_EQ(FileCopy(dir.File("q"), dir.File("neu")), 1);
  EXPECT_EQ(test::ReadFileBytes(dir.File("neu")), "abc");
}

TEST(FileCopy, NamesWithUmlautsAndBlanks) {
  test::TempDir dir;
  // FileCopy receives the path converted by Ansi, while direct file access in the test goes
  // through ToNativePath. The copy has to map both the umlauts and the blanks to the native name.
  const std::string source = dir.File("") + Ansi("Prüfprogramm für Kunden.exe");
  test::WriteFileBytes(ToNativePath(source), "ä");
  const std::string target = dir.File("") + Ansi("Größe.exe");
  EXPECT_EQ(FileCopy(source, target), 1);
  EXPECT_EQ(test::ReadFileBytes(ToNativePath(target)), "ä");
}

struct FailureCase {
  const char* what;
  // target follows the same rule: an absolute path is used as it is, and anything else is joined
  // to the test directory.
  const char* source;  // relative to the test directory; "" = a file "q" with contents
  const char* target;
  int result;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.what; }

class CopyFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CopyFailures, ResultCodeAndNothingCreated) {
  const FailureCase& c = GetParam();
  test::TempDir dir;
  test::WriteFileBytes(dir.File("q"), "Inhalt");
  fs::create_directory(dir.path() / "verz");
  // A pipe with no writer is the source in one case, so the test directory needs it for every
  // case.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // An absolute source such as /dev/zero is used as it is, a non-empty relative one is joined to
  // the directory, and "" selects the prepared file "q".
  const std::string source = c.source[0] == '/' ? c.source : *c.source ? dir.File(c.source) : dir.File("q");
  const std::string target = c.target[0] == '/' ? c.target : dir.File(c.target);

  {
    // Reading the pipe or /dev/zero would not return on its own, so the guard covers just the
    // FileCopy call.
    const test::HangGuard guard;
    EXPECT_EQ(FileCopy(source, target), c.result);
  }
  EXPECT_EQ(test::ReadFileBytes(dir.File("q")), "Inhalt");
  // Only source failures guarantee that no target appears; the -2 cases name targets that already
  // exist, such as "verz" or /dev/full.
  if (c.result == -1) {
    EXPECT_FALSE(fs::exists(target)) << "a target was created";
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, CopyFailures,
                         ::testing::Values(FailureCase{"missing source", "fehlt", "z", -1},
                                           FailureCase{"source is a directory", "verz", "z", -1},
                                           FailureCase{"source is a pipe", "fifo", "z", -1},
                                           FailureCase{"source is an endless device", "/dev/zero", "z", -1},
                                           FailureCase{"target directory missing", "", "nirgends/z", -2},
                                           FailureCase{"target is a directory", "", "verz", -2},
                                           FailureCase{"disk full after the target was opened", "", "/dev/full", -2}),
                         test::ReadableCaseName());

struct PermissionCase {
  const char* what;
  fs::perms sourceMode;
  bool targetExists;
  fs::perms targetMode;
  int result;
};

std::ostream& operator<<(std::ostream& os, const PermissionCase& c) { return os << c.what; }

class CopyPermissions : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(CopyPermissions, AsAnOrdinaryUser) {
  const PermissionCase& c = GetParam();
  test::TempDir dir;
  // The directory is opened to everyone so the unprivileged child can create or replace "z" in it,
  // and only the file modes decide each case.
  test::OpenToEveryone(dir.path());
  const std::string source = dir.File("q");
  const std::string target = dir.File("z");
  test::WriteFileBytes(source, "Inhalt");
  test::SetRunnerPermissions(source, c.sourceMode);
  if (c.targetExists) {
    test::WriteFileBytes(target, "alt");
    test::SetRunnerPermissions(target, c.targetMode);
  }

  // RunUnprivileged returns what the callback returns, so the result code crosses from the
  // unprivileged run to this check.
  EXPECT_EQ(test::RunUnprivileged([&] { return FileCopy(source, target); }), c.result);
  if (c.result == 1) {
    EXPECT_EQ(test::ReadFileBytes(target), "Inhalt");
  }
  // For a source failure, the target is neither created nor removed: it exists afterwards exactly
  // when it existed before.
  if (c.result == -1) {
    EXPECT_EQ(fs::exists(target), c.targetExists);
  }
  // Any failure must leave an existing target with its old contents "alt".
  if (c.result != 1 && c.targetExists) {
    EXPECT_EQ(test::ReadFileBytes(target), "alt");
  }
}

using P = fs::perms;
INSTANTIATE_TEST_SUITE_P(
    Modes, CopyPermissions,
    ::testing::Values(PermissionCase{"readable source, new target", P::owner_read | P::others_read, false, P::none, 1},
                      PermissionCase{"writable existing target", P::others_read, true, P::others_read | P::others_write,
                                     1},
                      PermissionCase{"unreadable source", P::none, false, P::none, -1},
                      PermissionCase{"read-only target", P::others_read, true, P::owner_read | P::others_read, -2}),
    test::ReadableCaseName());

// An existing target makes way only for a complete copy; where a new file would be
// noticed, it is written in place. Run as an ordinary user in a directory open to everyone.
struct TargetCase {
  // Names the case in test output through operator<<.
  const char* what;
  void (*prepare)(const fs::path& dir);  // the target is "z"
  const char* copied;                    // the file that holds the copy afterwards
  bool inPlace;                          // it keeps its inode, and its permissions; a new
                                         // file has the source's (0755)
};

std::ostream& operator<<(std::ostream& os, const TargetCase& c) { return os << c.what; }

class CopyOntoExistingTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CopyOntoExistingTargets, KeepLinksOwnerAndPermissions) {
  const TargetCase& c = GetParam();
  // Making files owned by root and by nobody needs chown, which only root may do.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to prepare files of other owners";
  test::TempDir dir;
  test::OpenToEveryone(dir.path());
  const fs::path sub = dir.path() / "sub";
  fs::create_directory(sub);
  test::OpenToEveryone(sub);
  const std::string source = dir.File("q");
  test::WriteFileBytes(source, Pattern(100000));
  fs::permissions(source, fs::perms(0755));
  // The umask is fixed at 022 so a newly created target gets exactly the source's 0755, and the
  // mode check does not depend on the runner's umask.
  const test::ScopedUmask mask(022);
  c.prepare(sub);
  struct stat before {};
  // The inode and mode are taken before the copy so the test can tell whether the same file was
  // rewritten or replaced.
  ASSERT_EQ(::stat((sub / c.copied).c_str(), &before), 0);

  EXPECT_EQ(test::RunUnprivileged([&] { return FileCopy(source, (sub / "z").string()); }), 1);

  EXPECT_EQ(test::ReadFileBytes(sub / c.copied), Pattern(100000));
  struct stat after {};
  ASSERT_EQ(::stat((sub / c.copied).c_str(), &after), 0);
  // An unchanged inode means the copy was written into the existing file; a new inode means the
  // file was replaced.
  EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
  EXPECT_EQ(after.st_mode, c.inPlace ? before.st_mode : S_IFREG | 0755);
  // Owner and group never change: a replaced file belongs to nobody, who runs the copy, and the
  // case prepares it that way.
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (fs::is_symlink(sub / "z")) {
    EXPECT_EQ(fs::canonical(sub / "z"), fs::canonical(sub / c.copied));
  }
  // Any leftover name that starts with a dot counts as an abandoned temporary file.
  for (const auto& entry : fs::directory_iterator(sub)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
  }
}

// Files of "nobody", the user the copy runs as, unless said otherwise.
void Own(const fs::path& file, uid_t owner = test::kNobody, gid_t group = test::kNobody) {
  // ASSERT inside a void helper returns from the helper only, but the failure is still recorded
  // for the test.
  ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyOntoExistingTargets,
                         ::testing::Values(TargetCase{"own file, replaced with the sources permissions",
                                                      [](const fs::path& d) {
                                                        test::WriteFileBytes(d / "z", "alt");
                                                        Own(d / "z");
                                                        // Replacing this file gives it a new inode and the
                                                        // source's 0755, not the prepared 0604.
                                                        fs::permissions(d / "z", fs::perms(0604));
                                                      },
                                                      "z", false},
                                           TargetCase{"hard link: both names get the copy",
                                                      [](const fs::path& d) {
                                                        test::WriteFileBytes(d / "z", "alt");
                                                        Own(d / "z");
                                                        // Writing in place keeps the inode shared by both
                                                        // names, so "zweiter Name" must hold the copy too.
                                                        fs::create_hard_link(d / "z", d / "zweiter Name");
                                                      },
                                                      "zweiter Name", true},
                                           TargetCase{"writable file of another owner keeps its owner",
                                                      [](const fs::path& d) {
                                                        test::WriteFileBytes(d / "z", "alt");
                                                        Own(d / "z", 0, 0);
                                                        // Root owns the file, and a replacement created by
                                                        // nobody would change its owner, so the copy must go
                                                        // into the file in place.
                                                        fs::permissions(d / "z", fs::perms(0666));
                                                      },
                                                      "z", true},
                                           TargetCase{"read-only directory",
                                                      [](const fs::path& d) {
                                                        test::WriteFileBytes(d / "z", "alt");
                                                        Own(d / "z");
                                                        // A new entry cannot be created in a read-only
                                                        // directory, so the only way to succeed is to write
                                                        // into "z" itself.
                                                        fs::permissions(d, fs::perms(0555));
                                                      },
                                                      "z", true}),
                         test::ReadableCaseName());

// The copy fails halfway, as on a full disk ("file too large" after 1 MiB): an existing
// target keeps its contents, a new one is not created, and no temporary file is left.
// The copy never writes through a link at its target's name: the link gives way to it,
// whatever it points to (an existing file elsewhere, a missing one, a directory).
TEST(FileCopy, ALinkAtTheTargetIsReplacedNotFollowed) {
  test::TempDir dir;
  const std::string source = dir.File("q");
  test::WriteFileBytes(source, Pattern(5000));
  fs::create_directories(dir.path() / "aussen" / "ordner");
  test::WriteFileBytes(dir.path() / "aussen" / "opfer", "alt");
  // The three links point at an existing file, a missing name and a directory; none of the three
  // may be written through.
  const std::pair<const char*, fs::path> links[] = {{"auf eine Datei", dir.path() / "aussen" / "opfer"},
                                                    {"ins Leere", dir.path() / "aussen" / "fehlt"},
                                                    {"auf ein Verzeichnis", dir.path() / "aussen" / "ordner"}};
  for (const auto& [what, to] : links) {
    SCOPED_TRACE(what);
    const fs::path target = dir.path() / "ziel";
    // The previous round leaves a regular file at "ziel", so it is removed before the next link is
    // made.
    fs::remove(target);
    fs::create_symlink(to, target);
    EXPECT_EQ(FileCopy(source, target.string()), 1);
    // The link itself is replaced by a regular file holding the copy.
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(test::ReadFileBytes(target), Pattern(5000));
  }
  // The file the first link pointed at keeps its contents, no file appears at the dangling name,
  // and the directory stays empty.
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "aussen" / "opfer"), "alt");
  EXPECT_FALSE(fs::exists(dir.path() / "aussen" / "fehlt"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "aussen" / "ordner"));
}

TEST(FileCopy, FailedCopyLeavesTheTargetAsItWas) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("q"), Pattern(3 << 20));
  test::WriteFileBytes(dir.File("alt"), "alter Inhalt");
  struct sigaction ignore {
  }, previousAction{};
  // Going past RLIMIT_FSIZE raises SIGXFSZ, which would kill the test process; ignored, the write
  // fails with an error, and FileCopy reports it.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previousAction);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // The 1 MiB limit is a third of the 3 MiB source, so both copies fail partway through.
  small.rlim_cur = 1 << 20;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int onExisting = FileCopy(dir.File("q"), dir.File("alt"));
  const int onNew = FileCopy(dir.File("q"), dir.File("neu"));
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::sigaction(SIGXFSZ, &previousAction, nullptr);

  EXPECT_EQ(onExisting, -2);
  EXPECT_EQ(onNew, -2);
  EXPECT_EQ(test::ReadFileBytes(dir.File("alt")), "alter Inhalt");
  // Two entries means the new target was not created and no partial or temporary file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "q and alt only";
}

// A copy killed at any moment leaves the old or the complete new target, and no temporary
// file once the next copy has run.
TEST(FileCopy, KilledAnywhereTheTargetIsOldOrNew) {
  test::TempDir dir;
  const std::string source = dir.File("q"), target = dir.File("z");
  // The old target is longer than the copy, so a truncated or mixed result is never equal to
  // either one.
  const std::string old = Pattern(3 << 20) + "alt", copy = Pattern(4 << 20);
  test::WriteFileBytes(source, copy);
  test::WriteFileBytes(target, old);
  const test::KillRounds rounds = test::KillAtAdaptiveMoments(
      {.seed = 5}, [&](int) { return FileCopy(source, target) == 1; },
      [&](int round, int completed) {
        const std::string now = test::ReadFileBytes(target);
        // A kill may happen before any copy has completed, which leaves the old target; once a
        // round has completed a copy, only the new contents are accepted.
        ASSERT_TRUE(now == copy || (completed == 0 && now == old))
            << "round " << round << ", " << completed << " complete: " << now.size() << " bytes";
        // Each complete copy is undone, so later rounds again start from the old target and test a
        // real replacement.
        if (now == copy) test::WriteFileBytes(target, old);
      });
  ASSERT_FALSE(rounds.childFailed) << "a copy failed";
  EXPECT_TRUE(rounds.SawBoth()) << "kills before and after a complete copy";
  // A final, uninterrupted copy must succeed. It must also leave only "q" and "z", so anything
  // left by a killed copy has been removed.
  ASSERT_EQ(FileCopy(source, target), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "q and z only";
}

// The target names the source itself: the source must survive, whatever the path.
struct SameFileCase {
  const char* what;
  // Each case builds a different path to the same file: the same path, one through "..", a hard
  // link, or a symbolic link.
  std::string (*target)(const test::TempDir& dir);
};

std::ostream& operator<<(std::ostream& os, const SameFileCase& c) { return os << c.what; }

class CopyOntoItself : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(CopyOntoItself, RefusedAndSourceUntouched) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "verz");
  const std::string source = dir.File("verz/master.exe");
  const std::string bytes = Pattern(10000);
  test::WriteFileBytes(source, bytes);
  fs::create_hard_link(source, dir.path() / "hart.exe");
  fs::create_symlink(source, dir.path() / "weich.exe");

  // Every path reaches the same inode, so the result must be kCopyTargetIsSource rather than a
  // copy that truncates the source.
  EXPECT_EQ(FileCopy(source, GetParam().target(dir)), kCopyTargetIsSource);
  EXPECT_EQ(test::ReadFileBytes(source), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CopyOntoItself,
    ::testing::Values(SameFileCase{"same path", [](const test::TempDir& d) { return d.File("verz/master.exe"); }},
                      SameFileCase{"through another directory path",
                                   [](const test::TempDir& d) { return d.File("verz/../verz/./master.exe"); }},
                      SameFileCase{"hard link", [](const test::TempDir& d) { return d.File("hart.exe"); }},
                      SameFileCase{"symbolic link", [](const test::TempDir& d) { return d.File("weich.exe"); }}),
    test::ReadableCaseName());

}  // namespace
}  // namespace vlx

// FileCopy: byte-exact copies, the result codes of every way it can fail, and a target
// that is the source itself.
#include "diskwriter/file_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/cp1252.h"
#include "platform/path.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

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
  test::WriteFileBytes(target, Pattern(5000) + "longer than the source");  // is cut to length

  EXPECT_EQ(FileCopy(source, target), 1);
  EXPECT_EQ(test::ReadFileBytes(target), bytes);
  EXPECT_EQ(test::ReadFileBytes(source), bytes);
}

// Around the old 2048-byte buffer and the current 1 MiB one.
INSTANTIATE_TEST_SUITE_P(Sizes, CopySizes,
                         ::testing::Values(0, 1, 2047, 2048, 2049, 4096, (1 << 20) - 1, (3 << 20) + 5));

TEST(FileCopy, CreatesAMissingTarget) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("q"), "abc");
  EXPECT_EQ(FileCopy(dir.File("q"), dir.File("neu")), 1);
  EXPECT_EQ(test::ReadFileBytes(dir.File("neu")), "abc");
}

TEST(FileCopy, NamesWithUmlautsAndBlanks) {
  test::TempDir dir;
  const std::string source = dir.File("") + Ansi("Prüfprogramm für Kunden.exe");
  test::WriteFileBytes(ToNativePath(source), "ä");
  const std::string target = dir.File("") + Ansi("Größe.exe");
  EXPECT_EQ(FileCopy(source, target), 1);
  EXPECT_EQ(test::ReadFileBytes(ToNativePath(target)), "ä");
}

struct FailureCase {
  const char* what;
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
  const std::string source = *c.source ? dir.File(c.source) : dir.File("q");
  const std::string target = c.target[0] == '/' ? c.target : dir.File(c.target);

  EXPECT_EQ(FileCopy(source, target), c.result);
  EXPECT_EQ(test::ReadFileBytes(dir.File("q")), "Inhalt");
  if (c.result == -1) {
    EXPECT_FALSE(fs::exists(target)) << "a target was created";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CopyFailures,
    ::testing::Values(FailureCase{"missing source", "fehlt", "z", -1},
                      FailureCase{"source is a directory", "verz", "z", -1},
                      FailureCase{"target directory missing", "", "nirgends/z", -2},
                      FailureCase{"target is a directory", "", "verz", -2},
                      FailureCase{"disk full after the target was opened", "", "/dev/full", -2}));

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
  test::OpenToEveryone(dir.path());
  const std::string source = dir.File("q");
  const std::string target = dir.File("z");
  test::WriteFileBytes(source, "Inhalt");
  fs::permissions(source, c.sourceMode);
  if (c.targetExists) {
    test::WriteFileBytes(target, "alt");
    fs::permissions(target, c.targetMode);
  }

  EXPECT_EQ(test::RunUnprivileged([&] { return FileCopy(source, target); }), c.result);
  if (c.result == 1) {
    EXPECT_EQ(test::ReadFileBytes(target), "Inhalt");
  }
  if (c.result == -1) {
    EXPECT_EQ(fs::exists(target), c.targetExists);
  }
  if (c.result != 1 && c.targetExists) {
    EXPECT_EQ(test::ReadFileBytes(target), "alt");
  }
}

using P = fs::perms;
INSTANTIATE_TEST_SUITE_P(
    Modes, CopyPermissions,
    ::testing::Values(
        PermissionCase{"readable source, new target", P::owner_read | P::others_read, false, P::none, 1},
        PermissionCase{"writable existing target", P::others_read, true, P::others_read | P::others_write, 1},
        PermissionCase{"unreadable source", P::none, false, P::none, -1},
        PermissionCase{"read-only target", P::others_read, true, P::owner_read | P::others_read, -2}));

// The target names the source itself: the source must survive, whatever the path.
struct SameFileCase {
  const char* what;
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

  EXPECT_EQ(FileCopy(source, GetParam().target(dir)), kCopyTargetIsSource);
  EXPECT_EQ(test::ReadFileBytes(source), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CopyOntoItself,
    ::testing::Values(SameFileCase{"same path", [](const test::TempDir& d) { return d.File("verz/master.exe"); }},
                      SameFileCase{"through another directory path",
                                   [](const test::TempDir& d) { return d.File("verz/../verz/./master.exe"); }},
                      SameFileCase{"hard link", [](const test::TempDir& d) { return d.File("hart.exe"); }},
                      SameFileCase{"symbolic link", [](const test::TempDir& d) { return d.File("weich.exe"); }}));

}  // namespace
}  // namespace vlx

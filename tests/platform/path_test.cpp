/*
 * Checks the path helpers on CP1252 strings. It covers SplitPath into directory, name and
 * extension, with JoinPath back, as well as DirectoryOf, FileNameOf and WithTrailingSlash. It also
 * covers conversion to and from native UTF-8 names, and AbsolutePath, which joins a relative name
 * to a base and folds "." and ".." segments.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace vlx {
namespace {

struct SplitCase {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.path; }

class SplitPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, SplitsAndJoinsBack) {
  const auto& c = GetParam();
  const PathParts parts = SplitPath(c.path);
  EXPECT_EQ(parts.directory, c.directory);
  EXPECT_EQ(parts.name, c.name);
  EXPECT_EQ(parts.extension, c.extension);
  // Joining the parts must give back the exact input, so splitting may neither drop nor add
  // anything.
  EXPECT_EQ(JoinPath(parts.directory, parts.name, parts.extension), c.path);
}

// The directory keeps its slash, and a dot in the directory is no extension. The extension starts
// at the last dot, and a name that starts with a dot has none.
INSTANTIATE_TEST_SUITE_P(Paths, SplitPathTest,
                         ::testing::Values(SplitCase{"/home/Anna/Brief.txt", "/home/Anna/", "Brief", ".txt"},
                                           SplitCase{"Brief.txt", "", "Brief", ".txt"},
                                           SplitCase{"/a.b/c", "/a.b/", "c", ""},
                                           SplitCase{"/x/archiv.tar.gz", "/x/", "archiv.tar", ".gz"},
                                           SplitCase{"/home/a/.profile", "/home/a/", ".profile", ""},
                                           SplitCase{"/ziel/", "/ziel/", "", ""}, SplitCase{"/", "/", "", ""},
                                           SplitCase{"/mit Leer/zei chen.vlx", "/mit Leer/", "zei chen", ".vlx"}),
                         test::ReadableCaseName());

TEST(Path, JoinAddsTheMissingSlash) {
  EXPECT_EQ(JoinPath("/home/Anna", "Brief", ".enc"), "/home/Anna/Brief.enc");
  // An empty directory adds no slash.
  EXPECT_EQ(JoinPath("", "Brief", ".enc"), "Brief.enc");
  EXPECT_EQ(DirectoryOf("/q/prog.exe"), "/q/");
  EXPECT_EQ(FileNameOf("/q/prog.exe"), "prog.exe");
  EXPECT_EQ(FileNameOf("prog.exe"), "prog.exe");
}

TEST(Path, TrailingSlashIsExactlyOne) {
  EXPECT_EQ(WithTrailingSlash("/"), "/");
  EXPECT_EQ(WithTrailingSlash("/home"), "/home/");
  // Repeated slashes fold to one, and an empty path becomes the root.
  EXPECT_EQ(WithTrailingSlash("/home//"), "/home/");
  EXPECT_EQ(WithTrailingSlash(""), "/");
}

TEST(Path, NativeNamesAreUtf8) {
  // The CP1252 byte 0xFC becomes the two-byte UTF-8 ü in the native name.
  EXPECT_EQ(ToNativePath("/tmp/M\xFCller.vlx").native(), "/tmp/Müller.vlx");
  EXPECT_EQ(FromNativePath("/tmp/Müller.vlx"), std::string("/tmp/M\xFCller.vlx"));
  // A native name the code page cannot hold gives nullopt rather than a lossy path.
  EXPECT_FALSE(FromNativePath("/tmp/日本.vlx").has_value());
  const std::string current = CurrentDirectory();
  ASSERT_FALSE(current.empty());
  // The working directory is returned with a trailing slash as well.
  EXPECT_EQ(current.back(), '/');
}

}  // namespace
}  // namespace vlx

namespace vlx {
namespace {

// A base works with or without a slash, and an absolute path ignores the base. ".." removes the
// segment before it, so "../b/./c.exe" in "/p/a/" gives /p/b/c.exe. Doubled slashes in the base
// fold, an empty base acts as the root, and a trailing slash and wildcards are kept.
TEST(Path, AbsolutePathJoinsRelativeNamesToTheBase) {
  const struct {
    const char* path;
    const char* base;
    const char* absolute;
  } cases[] = {
      {"demo/demo.vlx", "/home/anna/", "/home/anna/demo/demo.vlx"},
      {"demo.vlx", "/home/anna", "/home/anna/demo.vlx"},
      {"/etc/x.vlx", "/home/anna/", "/etc/x.vlx"},
      {"../b/./c.exe", "/p/a/", "/p/b/c.exe"},
      {"./Prog.EXE", "/p//a/", "/p/a/Prog.EXE"},
      {"x.vlx", "", "/x.vlx"},
      {"ziel/", "/p/", "/p/ziel/"},
      {"*.exe", "/p/", "/p/*.exe"},
      {"\xC4rger.vlx", "/p/", "/p/\xC4rger.vlx"},  // CP1252 bytes pass unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.path, c.base), c.absolute) << c.path << " in " << c.base;
}

}  // namespace
}  // namespace vlx

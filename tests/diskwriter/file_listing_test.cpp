#include "diskwriter/file_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/path.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// A small tree: files of several extensions and cases, a hidden file and directory,
// two subdirectories. The current directory is put back after each test.
class FileListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    root_ = WithTrailingSlash(*FromNativePath(dir_.path()));
    for (const char* name : {"b.vlx", "A.VLX", "c.txt", "readme", ".hidden.vlx", "Sub/inner.vlx", "alpha/x.txt",
                             ".git/config"}) {
      fs::create_directories((dir_.path() / name).parent_path());
      test::WriteFileBytes(dir_.path() / name, "x");
    }
  }
  void TearDown() override { fs::current_path(saved_); }

  static std::vector<std::string> Labels(const DirectoryListing& listing) {
    std::vector<std::string> labels;
    for (const auto& entry : listing.directories) labels.push_back(ShownText(entry));
    return labels;
  }
  static std::vector<std::string> Files(const DirectoryListing& listing) {
    std::vector<std::string> files;
    for (const auto& entry : listing.files) files.push_back(ShownText(entry));
    return files;
  }

  test::TempDir dir_;
  std::string root_;  // the tree's directory, trailing "/"
  fs::path saved_;
};

TEST_F(FileListingTest, ListsMatchingFilesSortedWithoutCaseAndMakesTheDirectoryCurrent) {
  const auto listing = ListDirectory(root_, "*.vlx");
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->directory, root_);
  EXPECT_EQ(Files(*listing), (std::vector<std::string>{"A.VLX", "b.vlx"}));
  EXPECT_EQ(fs::current_path(), fs::path(dir_.path()));

  const auto all = ListDirectory(root_, "*.*");
  ASSERT_TRUE(all);
  EXPECT_EQ(Files(*all), (std::vector<std::string>{"A.VLX", "b.vlx", "c.txt", "readme"}));
}

TEST_F(FileListingTest, DirectoryListHasParentSubdirectoriesThenRootAndHome) {
  const auto listing = ListDirectory(root_, "*.*");
  ASSERT_TRUE(listing);
  std::vector<std::string> expected{"[..]", "[alpha]", "[Sub]", "[-/-]"};
  if (std::getenv("HOME") && std::getenv("HOME")[0] == '/') expected.push_back("[-~-]");
  EXPECT_EQ(Labels(*listing), expected);
  EXPECT_EQ(listing->directories[0].directory, DirectoryOf(root_.substr(0, root_.size() - 1)));
  EXPECT_EQ(listing->directories[2].directory, root_ + "Sub/");
  EXPECT_EQ(listing->directories[3].directory, "/");

  const auto top = ListDirectory("/", "*.*");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->directory, "/");
  EXPECT_NE(top->directories.front().kind, DirEntryKind::Parent);
}

// Names CP1252 cannot hold are listed with their real name, sorted as if each such
// character were a "?" (which sorts before letters), and marked as not usable.
TEST_F(FileListingTest, NamesThatCp1252CannotHoldAreListedButNotUsable) {
  for (const char* name : {"Lied_日本.txt", "lied_x.txt", "Müller.txt", "\xff\xfe.txt", ".日本.txt", "日本/a.txt",
                           "Ärger/a.txt"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    test::WriteFileBytes(dir_.path() / name, "x");
  }
  const auto listing = ListDirectory(root_, "*.txt");
  ASSERT_TRUE(listing);

  struct Expected {
    std::string shown;   // UTF-8
    std::string name;    // CP1252, empty when not usable
    bool usable;
  };
  const Expected files[] = {
      {"\xff\xfe.txt", "", false},  // not even UTF-8: "??.txt"
      {"c.txt", "c.txt", true},
      {"Lied_日本.txt", "", false},
      {"lied_x.txt", "lied_x.txt", true},
      {"Müller.txt", "M\xfcller.txt", true},
  };
  ASSERT_EQ(listing->files.size(), std::size(files));
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const FileEntry& entry = listing->files[i];
    EXPECT_EQ(ShownText(entry), files[i].shown) << i;
    EXPECT_EQ(entry.name, files[i].name) << i;
    EXPECT_EQ(entry.usable, files[i].usable) << i;
    EXPECT_TRUE(fs::exists(dir_.path() / entry.nativeName)) << i;
  }

  const std::vector<std::string> labels = Labels(*listing);
  ASSERT_GE(labels.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 6),
            (std::vector<std::string>{"[..]", "[日本]", "[alpha]", "[Sub]", "[Ärger]", "[-/-]"}));
  const DirEntry& japanese = listing->directories[1];
  EXPECT_FALSE(japanese.usable);
  EXPECT_EQ(japanese.nativeName, "日本");
  EXPECT_TRUE(japanese.directory.empty());  // leads nowhere
  const DirEntry& umlaut = listing->directories[4];
  EXPECT_TRUE(umlaut.usable);
  EXPECT_EQ(umlaut.name, "\xc4rger");
  EXPECT_EQ(umlaut.directory, root_ + "\xc4rger/");

  // The pattern counts each character CP1252 cannot hold as one.
  struct PatternCase {
    const char* pattern;
    std::vector<std::string> shown;
  } patterns[] = {
      {"Lied_??.txt", {"Lied_日本.txt"}},
      {"lied_?.txt", {"lied_x.txt"}},
      {"L*", {"Lied_日本.txt", "lied_x.txt"}},
  };
  for (const auto& c : patterns) {
    const auto matched = ListDirectory(root_, c.pattern);
    ASSERT_TRUE(matched) << c.pattern;
    EXPECT_EQ(Files(*matched), c.shown) << c.pattern;
  }
}

TEST_F(FileListingTest, MissingDirectoryIsNotListedAndCurrentDirectoryStays) {
  fs::current_path(dir_.path() / "alpha");
  EXPECT_FALSE(ListDirectory(root_ + "nosuch/", "*.*"));
  EXPECT_EQ(fs::current_path(), dir_.path() / "alpha");
}

TEST_F(FileListingTest, StartPointComesFromTheBuffer) {
  fs::current_path(dir_.path());
  struct Case {
    std::string buffer, directory, pattern, fileName;
  } cases[] = {
      {"*.vlx", root_, "*.vlx", "*.vlx"},
      {root_ + "Sub/prog.exe", root_ + "Sub/", "*.exe", "prog.exe"},
      {root_ + "alpha/", root_ + "alpha/", "*.*", ""},
      {"Sub/../b.vlx", root_, "*.vlx", "b.vlx"},
      {"/", "/", "*.*", ""},
  };
  for (const auto& c : cases) {
    const StartPoint start = StartPointOf(c.buffer);
    EXPECT_EQ(start.directory, c.directory) << c.buffer;
    EXPECT_EQ(start.pattern, c.pattern) << c.buffer;
    EXPECT_EQ(start.fileName, c.fileName) << c.buffer;
  }
}

TEST_F(FileListingTest, OpeningFallsBackToAllFilesOfTheCurrentDirectory) {
  fs::current_path(dir_.path() / "alpha");
  const auto listing = OpeningListing(StartPointOf(root_ + "gone/x.vlx"));
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->directory, root_ + "alpha/");
  EXPECT_EQ(listing->pattern, "*.*");
  EXPECT_EQ(Files(*listing), std::vector<std::string>{"x.txt"});
}

TEST_F(FileListingTest, NameEditInputIsPatternDirectoryFileOrInvalid) {
  const auto current = ListDirectory(root_, "*.vlx");
  ASSERT_TRUE(current);
  using K = NameInput::Kind;
  struct Case {
    std::string text;
    K kind;
    std::string directory, pattern, path;
  } cases[] = {
      {"*.txt", K::ChangeListing, root_, "*.txt", ""},
      {"Sub", K::ChangeListing, root_ + "Sub/", "*.vlx", ""},
      {"Sub/*.c", K::ChangeListing, root_ + "Sub/", "*.c", ""},
      {"../", K::ChangeListing, DirectoryOf(root_.substr(0, root_.size() - 1)), "*.vlx", ""},
      {"/", K::ChangeListing, "/", "*.vlx", ""},
      {"new.vlx", K::Choose, "", "", root_ + "new.vlx"},
      {"Neu Datei.VLX", K::Choose, "", "", root_ + "Neu Datei.VLX"},
      {"Sub/../b.vlx", K::Choose, "", "", root_ + "b.vlx"},
      {root_ + "alpha/x.txt", K::Choose, "", "", root_ + "alpha/x.txt"},
      {"", K::Invalid, "", "", ""},
      {"nosuch/", K::Invalid, "", "", ""},
      {"nosuch/*.vlx", K::Invalid, "", "", ""},
      {"*/a.vlx", K::Invalid, "", "", ""},
      {std::string(256, 'n') + ".vlx", K::Invalid, "", "", ""},
  };
  for (const auto& c : cases) {
    const NameInput input = InterpretNameInput(c.text, *current);
    EXPECT_EQ(input.kind, c.kind) << c.text;
    if (c.kind == K::ChangeListing) {
      EXPECT_EQ(input.directory, c.directory) << c.text;
      EXPECT_EQ(input.pattern, c.pattern) << c.text;
    }
    if (c.kind == K::Choose) {
      EXPECT_EQ(input.path, c.path) << c.text;
    }
  }
}

TEST_F(FileListingTest, DirectoryEntryInTheNameEditLeadsToThatDirectory) {
  const auto current = ListDirectory(root_ + "Sub/", "*.vlx");
  ASSERT_TRUE(current);
  for (const auto& entry : current->directories) {
    const std::string text = NameEditTextFor(entry, "*.vlx");
    const NameInput input = InterpretNameInput(text, *current);
    EXPECT_EQ(input.kind, NameInput::ChangeListing) << text;
    EXPECT_EQ(input.directory, entry.directory) << text;
    EXPECT_EQ(input.pattern, "*.vlx") << text;
  }
  EXPECT_EQ(NameEditTextFor(current->directories.front(), "*.vlx"), "../*.vlx");
}

TEST(DirectoryTextTest, PathTextAndResultHaveOneTrailingSlashAtMost) {
  struct Case {
    std::string directory, pathText, result;
  } cases[] = {
      {"/", "/", "/"},
      {"/home/Anna/", "/home/Anna", "/home/Anna/"},
      {"/home/Anna", "/home/Anna", "/home/Anna/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathTextOf(c.directory), c.pathText) << c.directory;
    EXPECT_EQ(DirectoryResultOf(c.pathText), c.result) << c.directory;
  }
}

TEST(SelectedNamesTest, KeepsListOrderAndStopsAtFifty) {
  std::vector<std::string> listed;
  for (int i = 0; i < 60; ++i) listed.push_back("f" + std::to_string(100 + i));
  std::vector<bool> selected(60, false);
  for (int i = 5; i < 56; ++i) selected[i] = true;  // 51 selected
  const auto names = SelectedNamesInListOrder(listed, selected);
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names.front(), "f105");
  EXPECT_EQ(names.back(), "f154");

  std::vector<bool> some(60, false);
  some[40] = some[3] = some[59] = true;
  EXPECT_EQ(SelectedNamesInListOrder(listed, some), (std::vector<std::string>{"f103", "f140", "f159"}));
}

}  // namespace
}  // namespace vlx

/*
 * Tests the directory-listing and name-input functions against a real temporary tree: which
 * entries a listing holds and in what order, how CP1252-incompatible or otherwise unkeepable names
 * are marked, and how typed or selected text becomes a listing change, a chosen path or a refusal.
 * The fixture builds the tree once per test, and its root_ string is the base every expected path
 * is built from. Several tests set the process's current directory themselves, because
 * ListDirectory changes it and relative input is resolved against it. InterpretNameInput and
 * InterpretDirectoryChoice always take a listing that ListDirectory returned earlier.
 */
#include "diskwriter/file_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/path.h"
#include "support/current_path.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// A small tree: files of several extensions and cases, a hidden file and directory,
// two subdirectories. The current directory is put back after each test.
class FileListingTest : public ::testing::Test {
 protected:
  // Besides the visible files, SetUp creates a hidden file and a hidden directory, a file inside a
  // subdirectory, and a name without a dot, so the listing tests can show which of these a pattern
  // leaves out.
  void SetUp() override {
    // The result of FromNativePath is dereferenced without a check, so the temporary directory's
    // path must convert.
    root_ = WithTrailingSlash(*FromNativePath(dir_.path()));
    for (const char* name :
         {"b.vlx", "A.VLX", "c.txt", "readme", ".hidden.vlx", "Sub/inner.vlx", "alpha/x.txt", ".git/config"}) {
      // The parent directories are created first because some names include a subdirectory. For
      // top-level names the parent is the temporary directory itself, which already exists.
      fs::create_directories((dir_.path() / name).parent_path());
      test::WriteFileBytes(dir_.path() / name, "x");
    }
  }

  // The labels keep the listing's order, so each comparison against a vector checks the order as
  // well as the content.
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

  // Members are constructed in declaration order and destroyed in reverse, so cwd_ is destroyed
  // before dir_.
  test::TempDir dir_;
  std::string root_;  // the tree's directory, trailing "/"
  test::ScopedCurrentPath cwd_;
};

// "A.VLX" comes before "b.vlx", so both matching and sorting ignore case. ".hidden.vlx" and
// "Sub/inner.vlx" are absent, so hidden files and subdirectory contents are not listed.
TEST_F(FileListingTest, ListsMatchingFilesSortedWithoutCaseAndMakesTheDirectoryCurrent) {
  const auto listing = ListDirectory(root_, "*.vlx");
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->directory, root_);
  EXPECT_EQ(Files(*listing), (std::vector<std::string>{"A.VLX", "b.vlx"}));
  EXPECT_EQ(fs::current_path(), fs::path(dir_.path()));

  // "*.*" also matches "readme", which has no dot, so this pattern selects every non-hidden file.
  const auto all = ListDirectory(root_, "*.*");
  ASSERT_TRUE(all);
  EXPECT_EQ(Files(*all), (std::vector<std::string>{"A.VLX", "b.vlx", "c.txt", "readme"}));
}

// Subdirectories sort without case ("alpha" before "Sub"), and ".git" does not appear. The home
// entry is expected only when HOME is set to an absolute path.
TEST_F(FileListingTest, DirectoryListHasParentSubdirectoriesThenRootAndHome) {
  const auto listing = ListDirectory(root_, "*.*");
  ASSERT_TRUE(listing);
  std::vector<std::string> expected{"[..]", "[alpha]", "[Sub]", "[-/-]"};
  if (std::getenv("HOME") && std::getenv("HOME")[0] == '/') expected.push_back("[-~-]");
  EXPECT_EQ(Labels(*listing), expected);
  // The parent entry's target is derived here by dropping root_'s trailing slash and taking
  // DirectoryOf of the rest.
  EXPECT_EQ(listing->directories[0].directory, DirectoryOf(root_.substr(0, root_.size() - 1)));
  EXPECT_EQ(listing->directories[2].directory, root_ + "Sub/");
  EXPECT_EQ(listing->directories[3].directory, "/");

  const auto top = ListDirectory("/", "*.*");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->directory, "/");
  // At "/" there is no parent, so the first entry must be something other than a Parent entry.
  EXPECT_NE(top->directories.front().kind, DirEntryKind::Parent);
}

// Names CP1252 cannot hold are listed with their real name, sorted as if each such
// character were a "?" (which sorts before letters), and marked as not usable.
TEST_F(FileListingTest, NamesThatCp1252CannotHoldAreListedButNotUsable) {
  // "\xff\xfe.txt" is not valid UTF-8, the dot-prefixed name is hidden, and the last two names
  // only create directories.
  for (const char* name :
       {"Lied_日本.txt", "lied_x.txt", "Müller.txt", "\xff\xfe.txt", ".日本.txt", "日本/a.txt", "Ärger/a.txt"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    test::WriteFileBytes(dir_.path() / name, "x");
  }
  const auto listing = ListDirectory(root_, "*.txt");
  ASSERT_TRUE(listing);

  struct Expected {
    std::string shown;  // UTF-8
    std::string name;   // CP1252, empty when not usable
    bool usable;
  };
  const Expected files[] = {
      {"\xff\xfe.txt", "", false},  // not even UTF-8: "??.txt"
      {"c.txt", "c.txt", true},           {"Lied_日本.txt", "", false},
      {"lied_x.txt", "lied_x.txt", true}, {"Müller.txt", "M\xfcller.txt", true},
  };
  // There are five files: "c.txt" from SetUp plus four of the new ones. The hidden name and the
  // files in subdirectories are left out.
  ASSERT_EQ(listing->files.size(), std::size(files));
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const FileEntry& entry = listing->files[i];
    EXPECT_EQ(ShownText(entry), files[i].shown) << i;
    EXPECT_EQ(entry.name, files[i].name) << i;
    EXPECT_EQ(entry.usable(), files[i].usable) << i;
    EXPECT_EQ(entry.problem, files[i].usable ? NameProblem::None : NameProblem::NotCp1252) << i;
    // nativeName is the on-disk name in every case, so even an entry with an empty name still
    // reaches its file.
    EXPECT_TRUE(fs::exists(dir_.path() / entry.nativeName)) << i;
  }

  const std::vector<std::string> labels = Labels(*listing);
  ASSERT_GE(labels.size(), 6u);
  // Only the first six labels are compared, because the home entry may or may not follow.
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 6),
            (std::vector<std::string>{"[..]", "[日本]", "[alpha]", "[Ärger]", "[Sub]", "[-/-]"}));
  const DirEntry& japanese = listing->directories[1];
  EXPECT_FALSE(japanese.usable());
  EXPECT_EQ(japanese.nativeName, "日本");
  // An unusable directory gets an empty target, so choosing it cannot enter it.
  EXPECT_TRUE(japanese.directory.empty());  // leads nowhere
  const DirEntry& umlaut = listing->directories[3];
  EXPECT_TRUE(umlaut.usable());
  // The usable name is the CP1252 form, with \xc4 as a single byte, and the target directory is
  // built from that form.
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
  // Each non-CP1252 character counts as one character for "?", even though it takes several bytes
  // in UTF-8. "L*" matches both "Lied" names because matching ignores case.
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
    // A buffer holding a wildcard is taken as the pattern and also kept as fileName. A file name
    // gives "*." plus its extension, so "prog.exe" gives "*.exe". A directory gives "*.*" and no
    // file name. A relative buffer is resolved against the current directory and normalised, so
    // "Sub/../b.vlx" lands in root_.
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
  // Neither "gone/" nor "gone/x.vlx" exists, so the opening listing falls back to the current
  // directory ("alpha") with "*.*".
  const auto listing = OpeningListing(StartPointOf(root_ + "gone/x.vlx"));
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->directory, root_ + "alpha/");
  EXPECT_EQ(listing->pattern, "*.*");
  EXPECT_EQ(Files(*listing), std::vector<std::string>{"x.txt"});
}

TEST_F(FileListingTest, NameEditInputIsPatternDirectoryFileOrRefused) {
  const auto current = ListDirectory(root_, "*.vlx");
  ASSERT_TRUE(current);
  using K = NameInput::Kind;
  using R = NameInput::Reason;
  // 256 bytes is one more than the 255-byte name limit common on Linux file systems.
  const std::string longName(256, 'n');
  // This name is refused although it is only 128 characters long, so the name limit is counted in
  // bytes on disk rather than in characters.
  const std::string longUmlauts = [] {  // 128 characters, 256 bytes on disk
    std::string text;
    for (int i = 0; i < 128; ++i) text += "\xc3\xa4";
    return text;
  }();
  std::string longPath;
  while (longPath.size() < 4100) longPath += "/" + std::string(200, 'p');
  // The reason and subject defaults only matter for Refuse cases. The loop below checks only the
  // fields that belong to each case's kind.
  struct Case {
    std::string text;
    K kind;
    std::string directory, pattern, path;
    R reason = R::Empty;
    std::string subject = "";
  } cases[] = {
      {"*.txt", K::ChangeListing, root_, "*.txt", ""},
      {"Sub", K::ChangeListing, root_ + "Sub/", "*.vlx", ""},
      {"Sub/*.c", K::ChangeListing, root_ + "Sub/", "*.c", ""},
      {"../", K::ChangeListing, DirectoryOf(root_.substr(0, root_.size() - 1)), "*.vlx", ""},
      {"..", K::ChangeListing, DirectoryOf(root_.substr(0, root_.size() - 1)), "*.vlx", ""},
      {"/", K::ChangeListing, "/", "*.vlx", ""},
      {"new.vlx", K::Choose, "", "", root_ + "new.vlx"},
      {"Neu Datei.VLX", K::Choose, "", "", root_ + "Neu Datei.VLX"},
      {"Sub/../b.vlx", K::Choose, "", "", root_ + "b.vlx"},
      {root_ + "alpha/x.txt", K::Choose, "", "", root_ + "alpha/x.txt"},
      {"M\xc3\xbcller.vlx", K::Choose, "", "", root_ + "M\xfcller.vlx"},
      {"", K::Refuse, "", "", "", R::Empty},
      {"nosuch/", K::Refuse, "", "", "", R::NoSuchDirectory, "nosuch/"},
      {"nosuch/*.vlx", K::Refuse, "", "", "", R::NoSuchDirectory, "nosuch/"},
      {"Sub/nosuch/x.vlx", K::Choose, "", "", root_ + "Sub/nosuch/x.vlx"},  // written there, or a write error
      {"*/a.vlx", K::Refuse, "", "", "", R::PatternInDirectory, "*/"},
      {longName + ".vlx", K::Refuse, "", "", "", R::NameTooLong, longName + ".vlx"},
      {longUmlauts, K::Refuse, "", "", "", R::NameTooLong, longUmlauts},
      {"nosuch/" + longName + "/a.vlx", K::Refuse, "", "", "", R::NameTooLong, longName},
      {longPath, K::Refuse, "", "", "", R::PathTooLong, longPath},
      {" neu.vlx", K::Refuse, "", "", "", R::NotKept, " neu.vlx"},
      {"neu.vlx\t", K::Refuse, "", "", "", R::NotKept, "neu.vlx\t"},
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
    if (c.kind == K::Refuse) {
      EXPECT_EQ(input.reason, c.reason) << c.text;
      EXPECT_EQ(input.subject, c.subject) << c.text;
    }
  }
  // A whole path too long for the file system, in a directory that exists.
  std::string deep = root_;
  while (deep.size() < 3900) deep += std::string(200, 'd') + "/";
  fs::create_directories(deep);
  // root_ grows by 201-byte segments until it is at least 3900 bytes long. The 250-byte file name
  // then pushes the whole path past 4096 bytes, while every component stays under 255 bytes.
  const std::string file = deep + std::string(250, 'f');
  const NameInput tooLong = InterpretNameInput(file, *current);
  EXPECT_EQ(tooLong.kind, K::Refuse);
  EXPECT_EQ(tooLong.reason, R::PathTooLong);
  EXPECT_EQ(tooLong.subject, file);
}

// Names the parameter file cannot hold: listed, marked with their problem, shown with
// line breaks made visible; a directory may have blanks at its ends, a file may not.
TEST_F(FileListingTest, NamesTheProgramCannotKeepAreListedWithTheirProblem) {
  // The names contain a line feed, a carriage return, a leading blank, a trailing blank, a
  // trailing tab and an inner blank. The last two entries only create directories.
  for (const char* name : {"zeile\numbruch.txt", "wagen\rruck.txt", " vorn.txt", "hinten.txt ", "tab.txt\t",
                           "mitte leer.txt", "dir\nbreak/a.txt", " dir blank /a.txt"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    test::WriteFileBytes(dir_.path() / name, "x");
  }
  // The trailing "*" in the pattern lets "hinten.txt " and "tab.txt\t" match, since their
  // characters after ".txt" would defeat "*.txt".
  const auto listing = ListDirectory(root_, "*.txt*");
  ASSERT_TRUE(listing);
  struct Expected {
    std::string shown;
    NameProblem problem;
  };
  // " vorn.txt" sorts first because a blank sorts before letters. Both "\n" and "\r" are shown as
  // the same three-byte marker.
  const Expected files[] = {
      {" vorn.txt", NameProblem::EdgeBlank},
      {"c.txt", NameProblem::None},
      {"hinten.txt ", NameProblem::EdgeBlank},
      {"mitte leer.txt", NameProblem::None},
      {"tab.txt\t", NameProblem::EdgeBlank},
      {"wagen\xe2\x86\xb5ruck.txt", NameProblem::LineBreak},
      {"zeile\xe2\x86\xb5umbruch.txt", NameProblem::LineBreak},
  };
  ASSERT_EQ(listing->files.size(), std::size(files));
  for (std::size_t i = 0; i < std::size(files); ++i) {
    EXPECT_EQ(ShownText(listing->files[i]), files[i].shown) << i;
    EXPECT_EQ(listing->files[i].problem, files[i].problem) << i;
    // A name is left empty exactly when its entry has a problem.
    EXPECT_EQ(listing->files[i].name.empty(), files[i].problem != NameProblem::None) << i;
  }
  std::vector<std::pair<std::string, NameProblem>> directories;
  for (const auto& entry : listing->directories)
    if (entry.kind == DirEntryKind::Subdirectory) directories.emplace_back(ShownText(entry), entry.problem);
  // " dir blank " has no problem, because edge blanks are allowed in directory names, and it sorts
  // first because of its leading blank.
  EXPECT_EQ(directories, (std::vector<std::pair<std::string, NameProblem>>{{"[ dir blank ]", NameProblem::None},
                                                                           {"[alpha]", NameProblem::None},
                                                                           {"[dir\xe2\x86\xb5"
                                                                            "break]",
                                                                            NameProblem::LineBreak},
                                                                           {"[Sub]", NameProblem::None}}));
}

// What the dialogs put into the name edit or what the user types, with such names and
// with names holding "*" or "?" listed.
TEST_F(FileListingTest, ListedNamesWinOverPatternsAndUnkeptNamesAreRefused) {
  // These names hold "?" or "*" themselves, or carry a line break, an edge blank or a non-CP1252
  // character, in files and in directories.
  for (const char* name : {"we?rd.vlx", "weird.vlx", "st*r.vlx", "zeile\nx.vlx", " vorn.vlx", "Lied_\xe6\x97\xa5.vlx",
                           "d?r/in.vlx", "dir\nbreak/a.vlx", "\xe6\x97\xa5/a.vlx"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    test::WriteFileBytes(dir_.path() / name, "x");
  }
  const auto current = ListDirectory(root_, "*.vlx");
  ASSERT_TRUE(current);
  using K = NameInput::Kind;
  struct Case {
    std::string text;
    K kind;
    std::string result;  // Choose: the path; ChangeListing: directory and pattern; Refuse: the subject
    NameProblem problem = NameProblem::None;
    bool aboutDirectory = false;
  } cases[] = {
      {"we?rd.vlx", K::Choose, root_ + "we?rd.vlx"},
      {"st*r.vlx", K::Choose, root_ + "st*r.vlx"},
      {"w*.vlx", K::ChangeListing, root_ + " w*.vlx"},
      {"d?r", K::ChangeListing, root_ + "d?r/ *.vlx"},
      {"d?r/", K::ChangeListing, root_ + "d?r/ *.vlx"},
      {"d?r/*.txt", K::ChangeListing, root_ + "d?r/ *.txt"},
      {"./we?rd.vlx", K::ChangeListing, root_ + " we?rd.vlx"},  // not as listed: a pattern
      {"zeile\xe2\x86\xb5x.vlx", K::Refuse, "zeile\xe2\x86\xb5x.vlx", NameProblem::LineBreak},
      {" vorn.vlx", K::Refuse, " vorn.vlx", NameProblem::EdgeBlank},
      {"Lied_\xe6\x97\xa5.vlx", K::Refuse, "Lied_\xe6\x97\xa5.vlx", NameProblem::NotCp1252},
      {"dir\xe2\x86\xb5"
       "break/*.vlx",
       K::Refuse,
       "dir\xe2\x86\xb5"
       "break/*.vlx",
       NameProblem::LineBreak, true},
      {"\xe6\x97\xa5", K::Refuse, "\xe6\x97\xa5", NameProblem::NotCp1252, true},
      {"\xe6\x97\xa5/*.vlx", K::Refuse, "\xe6\x97\xa5/*.vlx", NameProblem::NotCp1252, true},
      {"neu_\xe6\x97\xa5.vlx", K::Refuse, "neu_\xe6\x97\xa5.vlx", NameProblem::NotCp1252},
  };
  for (const auto& c : cases) {
    const NameInput input = InterpretNameInput(c.text, *current);
    EXPECT_EQ(input.kind, c.kind) << c.text;
    if (c.kind == K::Choose) {
      EXPECT_EQ(input.path, c.result) << c.text;
    }
    if (c.kind == K::ChangeListing) {
      EXPECT_EQ(input.directory + " " + input.pattern, c.result) << c.text;
    }
    if (c.kind == K::Refuse) {
      // Every refusal in this test carries the NotKept reason; the problem field tells them apart.
      EXPECT_EQ(input.reason, NameInput::NotKept) << c.text;
      EXPECT_EQ(input.subject, c.result) << c.text;
      EXPECT_EQ(input.problem, c.problem) << c.text;
      EXPECT_EQ(input.aboutDirectory, c.aboutDirectory) << c.text;
    }
  }
}

TEST_F(FileListingTest, DirectoryChoiceRefusesASelectedDirectoryTheProgramCannotKeep) {
  fs::create_directories(dir_.path() / "dir\nbreak");
  const auto current = ListDirectory(root_, "*.*");
  ASSERT_TRUE(current);
  const DirEntry* broken = nullptr;
  const DirEntry* sub = nullptr;
  for (const auto& entry : current->directories) {
    if (entry.nativeName == "dir\nbreak") broken = &entry;
    if (entry.nativeName == "Sub") sub = &entry;
  }
  ASSERT_TRUE(broken && sub);
  // Selecting a directory whose name has a line break is refused. The subject shows the marker in
  // place of "\n".
  const NameInput refused = InterpretDirectoryChoice(*current, broken);
  EXPECT_EQ(refused.kind, NameInput::Refuse);
  EXPECT_EQ(refused.problem, NameProblem::LineBreak);
  EXPECT_TRUE(refused.aboutDirectory);
  EXPECT_EQ(refused.subject,
            "dir\xe2\x86\xb5"
            "break");
  // Selecting "Sub", or nothing at all, chooses the directory being listed, not the selected one.
  for (const DirEntry* selected : {sub, static_cast<const DirEntry*>(nullptr)}) {
    const NameInput chosen = InterpretDirectoryChoice(*current, selected);
    EXPECT_EQ(chosen.kind, NameInput::Choose);
    EXPECT_EQ(chosen.path, root_);  // the listed one: OK does not enter the selected one
  }
}

TEST_F(FileListingTest, DirectoryEntryInTheNameEditLeadsToThatDirectory) {
  const auto current = ListDirectory(root_ + "Sub/", "*.vlx");
  ASSERT_TRUE(current);
  // Every directory entry, including the parent, root and home entries, must make a round trip:
  // its name-edit text, interpreted against the same listing, leads back to that entry's directory
  // with the given pattern.
  for (const auto& entry : current->directories) {
    const std::string text = NameEditTextFor(entry, "*.vlx");
    const NameInput input = InterpretNameInput(text, *current);
    EXPECT_EQ(input.kind, NameInput::ChangeListing) << text;
    EXPECT_EQ(input.directory, entry.directory) << text;
    EXPECT_EQ(input.pattern, "*.vlx") << text;
  }
  EXPECT_EQ(NameEditTextFor(current->directories.front(), "*.vlx"), "../*.vlx");
}

// PathTextOf drops one trailing slash except from "/", and DirectoryResultOf adds one, so a
// directory given with or without its slash gives the same result.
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

TEST(ListOrderTest, NamesAreSortedAsAGermanReaderLooksThemUp) {
  // In the order expected; sorted from the reverse.
  const std::vector<std::string> ordered = {"1.txt",
                                            "10.txt",
                                            "2.txt",
                                            "Apfel",
                                            "arg",
                                            "\xC4rger",
                                            "Eclair",
                                            "\xE9"
                                            "clair",
                                            "ende",
                                            "\xF6l",
                                            "Ostern",
                                            "Strasse",
                                            "strasse",
                                            "Stra\xDF"
                                            "e",
                                            "Szene",
                                            "\xDC"
                                            "bersicht M\xE4rz.txt",
                                            "uhr.txt",
                                            "zufall.bin"};
  // The list is sorted starting from its reverse, so an order that is wrongly kept as it was given
  // would fail.
  std::vector<std::string> names(ordered.rbegin(), ordered.rend());
  std::sort(names.begin(), names.end(), ListOrderLess);
  EXPECT_EQ(names, ordered);
  // std::sort requires a strict weak ordering, so no name may compare less than itself.
  for (const std::string& name : ordered) EXPECT_FALSE(ListOrderLess(name, name)) << name;
}

TEST_F(FileListingTest, FilesAreListedInThatOrder) {
  for (const char* name : {"zufall.bin", "Übersicht März.txt", "ärger.txt", "Zeta.txt"})
    test::WriteFileBytes(dir_.path() / name, "x");
  const auto listing = ListDirectory(root_, "*.*");
  ASSERT_TRUE(listing);
  // Listing uses the same order: "ärger.txt" files between "A.VLX" and "b.vlx", and "Übersicht"
  // files under U.
  EXPECT_EQ(Files(*listing), (std::vector<std::string>{"A.VLX", "ärger.txt", "b.vlx", "c.txt", "readme",
                                                       "Übersicht März.txt", "Zeta.txt", "zufall.bin"}));
}

TEST(SelectedNamesTest, KeepsListOrderAndStopsAtFifty) {
  std::vector<std::string> listed;
  for (int i = 0; i < 60; ++i) listed.push_back("f" + std::to_string(100 + i));
  std::vector<bool> selected(60, false);
  // Indices 5 to 55 are selected, which is 51 names. Only the first 50 are kept, indices 5 to 54,
  // which gives "f105" to "f154".
  for (int i = 5; i < 56; ++i) selected[i] = true;  // 51 selected
  const auto names = SelectedNamesInListOrder(listed, selected);
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names.front(), "f105");
  EXPECT_EQ(names.back(), "f154");

  std::vector<bool> some(60, false);
  // The flags are set out of order, but the result follows list order.
  some[40] = some[3] = some[59] = true;
  EXPECT_EQ(SelectedNamesInListOrder(listed, some), (std::vector<std::string>{"f103", "f140", "f159"}));
}

}  // namespace
}  // namespace vlx

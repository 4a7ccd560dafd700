/*
 * Checks the desktop-entry side of finding a text editor. SplitExecLine cuts an Exec value into
 * words, and ExpandDesktopCommand fills the field codes with one file. FindTextEditor walks
 * mimeapps.list files, desktop entries and PATH, all read through an EnvironmentLookup instead of
 * the process environment. The FindTextEditorTest fixture builds home, configuration and data
 * directories inside a temporary directory and answers the lookup from a map. Each test can
 * therefore change a variable and search again.
 */
#include "platform/desktop_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

struct SplitCase {
  const char* name;
  const char* exec;
  std::optional<Words> words;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitExecLineTest : public ::testing::TestWithParam<SplitCase> {};

// A nullopt result, as for an unclosed quote, must compare equal too.
TEST_P(SplitExecLineTest, Words) { EXPECT_EQ(SplitExecLine(GetParam().exec), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(Cases, SplitExecLineTest,
                         ::testing::Values(SplitCase{"Plain", "gedit %U", Words{"gedit", "%U"}},
                                           SplitCase{"RunsOfBlanks", "  kate   -b  %U ", Words{"kate", "-b", "%U"}},
                                           SplitCase{"QuotedWithBlank", "\"/opt/my editor/bin/ed\" %f",
                                                     Words{"/opt/my editor/bin/ed", "%f"}},
                                           SplitCase{"EscapesInQuotes", R"(sh -c "echo \"\$x\" \\ \`" %f)",
                                                     Words{"sh", "-c", R"(echo "$x" \ `)", "%f"}},
                                           SplitCase{"EmptyQuotedWord", "ed \"\" %f", Words{"ed", "", "%f"}},
                                           SplitCase{"UnclosedQuote", "ed \"%f", std::nullopt}),
                         test::ReadableCaseName());

struct ExpandCase {
  const char* name;
  Words exec;
  const char* file;
  Words words;
};

void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

class ExpandDesktopCommandTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandDesktopCommandTest, Words) {
  const DesktopCommand command{GetParam().exec, "Texteditor", "accessories-text-editor",
                               "/usr/share/applications/ed.desktop"};
  EXPECT_EQ(ExpandDesktopCommand(command, GetParam().file), GetParam().words);
}

// %U, %F and %f take the file as one word, even with blanks, or vanish when there is none. A line
// without a file code gets the file appended. %i becomes two words, --icon and the icon. %c
// becomes the name, %k the entry path and %% a percent sign, while %d and %m are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandDesktopCommandTest,
    ::testing::Values(
        ExpandCase{"FileList", {"/usr/bin/gedit", "%U"}, "/t/a b.enc", {"/usr/bin/gedit", "/t/a b.enc"}},
        ExpandCase{
            "NoFileDropsTheCode", {"/usr/bin/gedit", "--new-window", "%F"}, "", {"/usr/bin/gedit", "--new-window"}},
        ExpandCase{"NoCodeAppendsTheFile", {"/usr/bin/mousepad"}, "/t/a.enc", {"/usr/bin/mousepad", "/t/a.enc"}},
        ExpandCase{"NoCodeNoFile", {"/usr/bin/mousepad"}, "", {"/usr/bin/mousepad"}},
        ExpandCase{"CodeInsideAWord", {"/usr/bin/ed", "--file=%f"}, "/t/a.enc", {"/usr/bin/ed", "--file=/t/a.enc"}},
        ExpandCase{"IconNameLocationPercent",
                   {"/usr/bin/ed", "%i", "--title=%c", "%k", "100%%", "%d", "%m"},
                   "/t/a.enc",
                   {"/usr/bin/ed", "--icon", "accessories-text-editor", "--title=Texteditor",
                    "/usr/share/applications/ed.desktop", "100%", "/t/a.enc"}}),
    test::ReadableCaseName());

// A desktop in a temporary directory: configuration and data directories, a bin
// directory on PATH, and the variables that point at them.
class FindTextEditorTest : public ::testing::Test {
 protected:
  // PATH starts with a directory that does not exist, so the search must step over it.
  // XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CURRENT_DESKTOP stay unset unless a test adds them.
  void SetUp() override {
    for (const char* sub : {"home/.config", "home/.local/share/applications", "etc/xdg", "share/applications", "bin"})
      fs::create_directories(Root() / sub);
    env_ = {{"HOME", (Root() / "home").string()},
            {"XDG_CONFIG_DIRS", (Root() / "etc/xdg").string()},
            {"XDG_DATA_DIRS", (Root() / "share").string()},
            {"PATH", "/nirgends:" + Bin()}};
  }

  fs::path Root() const { return dir_.path(); }
  std::string Bin() const { return (Root() / "bin").string(); }
  EnvironmentLookup Environment() const {
    // Captures a copy of env_, so each lookup sees the map as it was when made; Found asks for a
    // new one every time.
    return [env = env_](const std::string& name) -> std::optional<std::string> {
      const auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional(it->second);
    };
  }
  // Makes a shell script with owner read, write and execute, enough for a PATH search to accept
  // it.
  void Program(const std::string& name) {
    const fs::path path = Root() / "bin" / name;
    test::WriteFileBytes(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
  }
  void Desktop(const std::string& relative, const std::string& body) {
    const fs::path path = Root() / relative;
    fs::create_directories(path.parent_path());
    test::WriteFileBytes(path, body);
  }
  // A minimal application entry; the localized Name[de] lets a test check that the plain Name is
  // the one read.
  static std::string Entry(const std::string& exec, const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nExec=" + exec + "\n" + more;
  }
  std::optional<Words> Found() {
    const auto editor = FindTextEditor(Environment());
    if (!editor) return std::nullopt;
    return editor->exec;
  }

  test::TempDir dir_;
  std::map<std::string, std::string> env_;
};

TEST_F(FindTextEditorTest, TheUsersDefaultFromTheConfigurationDirectory) {
  Program("writer");
  // [Added Associations] and the text/html default must not count, and blanks around "=" plus a
  // trailing ";" must be tolerated.
  Desktop("home/.config/mimeapps.list",
          "[Added Associations]\ntext/plain=other.desktop\n[Default Applications]\ntext/html=x.desktop\n"
          "text/plain = writer.desktop;\n");
  Desktop("home/.local/share/applications/writer.desktop", Entry("writer --neu %F"));
  // The program is resolved to its full path on PATH, while the field code stays unexpanded.
  EXPECT_EQ(Found(), (Words{Bin() + "/writer", "--neu", "%F"}));
  const auto editor = FindTextEditor(Environment());
  EXPECT_EQ(editor->name, "Editor");
  EXPECT_EQ(editor->entryPath, (Root() / "home/.local/share/applications/writer.desktop").string());
}

TEST_F(FindTextEditorTest, TheDesktopsOwnListComesBeforeTheGeneralOne) {
  Program("eins");
  Program("zwei");
  Desktop("share/applications/eins.desktop", Entry("eins %f"));
  Desktop("share/applications/zwei.desktop", Entry("zwei %f"));
  Desktop("etc/xdg/mimeapps.list", "[Default Applications]\ntext/plain=eins.desktop\n");
  Desktop("etc/xdg/kde-mimeapps.list", "[Default Applications]\ntext/plain=zwei.desktop\n");
  EXPECT_EQ(Found(), (Words{Bin() + "/eins", "%f"}));
  // With KDE among the colon-separated desktops, kde-mimeapps.list outranks mimeapps.list in the
  // same directory.
  env_["XDG_CURRENT_DESKTOP"] = "ubuntu:KDE";
  EXPECT_EQ(Found(), (Words{Bin() + "/zwei", "%f"}));
}

TEST_F(FindTextEditorTest, UnusableEntriesArePassedOver) {
  Program("gut");
  Program("vim");
  // Each entry in the user's list fails in a different way. The cases are a terminal program, a
  // hidden entry, a program not on PATH, a missing TryExec, a link entry, an unclosed quote and an
  // entry file that does not exist.
  Desktop("share/applications/vim.desktop", Entry("vim %F", "Terminal=true\n"));
  Desktop("share/applications/weg.desktop", Entry("gut %F", "Hidden=true\n"));
  Desktop("share/applications/fehlt.desktop", Entry("fehlt %F"));
  Desktop("share/applications/probe.desktop", Entry("gut %F", "TryExec=fehlt\n"));
  Desktop("share/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=http://x/\nExec=gut\n");
  Desktop("share/applications/kaputt.desktop", Entry("gut \"%F"));
  Desktop("share/applications/vendor/gut.desktop", Entry("gut --id=vendor-gut.desktop %U"));
  Desktop("home/.config/mimeapps.list",
          "[Default Applications]\ntext/plain=vim.desktop;weg.desktop;fehlt.desktop;probe.desktop;"
          "link.desktop;kaputt.desktop;nicht-da.desktop\n");
  // This next list names vendor-gut.desktop, which is found as vendor/gut.desktop in the
  // applications directory.
  Desktop("share/applications/mimeapps.list", "[Default Applications]\ntext/plain=vendor-gut.desktop\n");
  EXPECT_EQ(Found(), (Words{Bin() + "/gut", "--id=vendor-gut.desktop", "%U"}));
}

TEST_F(FindTextEditorTest, WithoutADefaultTheFirstCommonEditorOnPath) {
  Program("mousepad");
  Program("kate");
  // A default for another type is no default. Of the two programs on PATH, kate wins although
  // mousepad was made first, so the fallback order decides.
  Desktop("share/applications/mimeapps.list", "[Default Applications]\ntext/html=kate.desktop\n");
  EXPECT_EQ(Found(), Words{Bin() + "/kate"});
}

TEST_F(FindTextEditorTest, NothingWhenNoEditorIsFound) {
  EXPECT_EQ(Found(), std::nullopt);
  // Not from the current directory, whatever PATH says.
  Program("gedit");
  // Relative and empty PATH entries would resolve against the working directory, which is set to
  // Root so that "bin" exists relative to it. They must still be skipped.
  env_["PATH"] = "bin:.:";
  const fs::path saved = fs::current_path();
  fs::current_path(Root());
  EXPECT_EQ(Found(), std::nullopt);
  fs::current_path(saved);
  // Nor a file that is not executable.
  env_["PATH"] = Bin();
  // With execute permission removed, the file is still on PATH but no longer qualifies.
  fs::permissions(Root() / "bin" / "gedit", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Found(), std::nullopt);
}

TEST_F(FindTextEditorTest, RelativeBaseDirectoriesAreIgnored) {
  Program("eins");
  Desktop("home/.config/mimeapps.list", "[Default Applications]\ntext/plain=eins.desktop\n");
  Desktop("home/.local/share/applications/eins.desktop", Entry("eins"));
  // Both relative values are ignored, and the defaults under HOME are used instead.
  env_["XDG_CONFIG_HOME"] = "relativ";
  env_["XDG_DATA_HOME"] = "relativ";
  EXPECT_EQ(Found(), Words{Bin() + "/eins"});
}

}  // namespace
}  // namespace vlx

/*
 * Runs the crypto menu commands in a started main window through a test harness. A `ModalScript`
 * queue answers each modal dialog the command opens, so every answer must be queued before the
 * command is posted. The tests cover choosing the cipher through its key dialog and menu check
 * marks, the progress window shown while encrypting, file error messages, and starting the desktop
 * text editor on the chosen file. Workspace state such as `CipherMethod`, `ParaSet` and
 * `KryptoFile` carries over from one command to the next within a test.
 */
#include "krypto/ui/krypto_commands_ui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "diskwriter/ui/selection_dialogs.h"
#include "krypto/cipher_choice.h"
#include "krypto/ui/key_dialogs.h"
#include "krypto/ui/progress_window.h"
#include "params/para_file.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "support/current_path.h"
#include "support/recording_feedback.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Records every progress window that is shown: its owner and text, and the window itself
// to see that it went.
class ProgressWindowWatch : public QObject {
 public:
  // Filtering on the application sees events of every object, so it also catches progress windows
  // created and destroyed inside a command.
  ProgressWindowWatch() { qApp->installEventFilter(this); }
  ~ProgressWindowWatch() override { qApp->removeEventFilter(this); }

  struct Shown {
    QWidget* owner;
    QString text;
    QPointer<TProgressWindow> window;
  };
  std::vector<Shown> shown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* window = qobject_cast<TProgressWindow*>(watched)) {
      // The record is taken at Show. The `QPointer` turns null once the window is destroyed, which
      // lets a test see that it went. Returning false lets every event continue.
      if (event->type() == QEvent::Show) shown.push_back({window->parentWidget(), window->Text(), window});
    }
    return false;
  }
};

class KryptoCommandsUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts the harness with the "/krypto" argument, then shows the main window and waits until
    // it is exposed.
    h_.Start({"/krypto"});
    h_.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h_.window.get()));
  }

  TMainWindow& W() { return *h_.window; }
  bool Checked(int command) { return W().MenuItem(MenuId::Crypto, command)->isChecked(); }

  // The next selection dialog: the path typed into its name edit, then OK.
  void Choose(const std::string& path) {
    // The path is CP1252 bytes and is converted to UTF-8 for the edit. If the dialog is still open
    // after OK, e.g. because it refused the name, it is rejected so the command's modal loop ends
    // instead of hanging.
    modals_.Then([path](QDialog& dialog) {
      ASSERT_NE(qobject_cast<TSingleFileDialog*>(&dialog), nullptr);
      dialog.findChild<QLineEdit*>("nameEdit")->setText(QString::fromStdString(Cp1252ToUtf8(path)));
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
      if (dialog.isVisible()) dialog.reject();
    });
  }
  void Cancel() {
    modals_.Then(
        [](QDialog& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton); });
  }
  // The next key dialog: checks its kind and owner, then presses `button`.
  template <class Dialog>
  void KeyDialog(const char* button) {
    // Captures `this` so the owner can be compared with the harness's main window.
    modals_.Then([this, button](QDialog& dialog) {
      EXPECT_NE(qobject_cast<Dialog*>(&dialog), nullptr);
      EXPECT_EQ(dialog.parentWidget(), h_.window.get());
      QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    });
  }

  // Members are built in this order and destroyed in reverse, so the modal script and harness go
  // before the current path and temporary directory are undone.
  test::TempDir dir_;
  test::ScopedCurrentPath cwd_;
  test::MainWindowHarness h_;
  test::ModalScript modals_;
};

TEST_F(KryptoCommandsUiTest, KeyDialogsChooseTheCipherAndItsCheckMark) {
  EXPECT_TRUE(Checked(cm::CipherShift)) << "after start-up";
  EXPECT_FALSE(Checked(cm::CipherCaesar));
  EXPECT_EQ(W().Workspace().CipherMethod, kCipherShiftRegister);

  // Abbruch after moving a bar changes nothing.
  const TParaSet fresh = W().Workspace().ParaSet();
  // The first key dialog moves bar 0 by a page and is then cancelled, so a moved but unconfirmed
  // bar must leave the parameters alone.
  modals_.Then([](QDialog& dialog) {
    auto* keys = qobject_cast<TCaesarDialog*>(&dialog);
    ASSERT_NE(keys, nullptr);
    keys->Bar(0)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
  });
  h_.Post(cm::CipherCaesar);
  EXPECT_EQ(W().Workspace().ParaSet(), fresh);
  EXPECT_EQ(W().Workspace().CipherMethod, kCipherShiftRegister);
  EXPECT_TRUE(Checked(cm::CipherShift));
  EXPECT_FALSE(Checked(cm::CipherCaesar));
  EXPECT_FALSE(W().Workspace().Modified());
  // An empty save field means the workspace holds no unsaved change.
  EXPECT_EQ(h_.SaveField(), "");

  // OK without moving a bar.
  KeyDialog<TCaesarDialog>("okButton");
  h_.Post(cm::CipherCaesar);
  EXPECT_TRUE(Checked(cm::CipherCaesar));
  EXPECT_FALSE(Checked(cm::CipherShift));
  EXPECT_EQ(W().Workspace().CipherMethod, kCipherCaesar);
  // Confirming even unchanged keys switches the cipher and marks the set as needing saving.
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");
  EXPECT_EQ(h_.MessageField(), " bereit");

  // Abbruch changes nothing, not even the marks the menu click would toggle.
  const TParaSet keys = W().Workspace().ParaSet();
  KeyDialog<TShiftDialog>("cancelButton");
  // Triggers the menu action directly and then runs the event loop, so the command and its
  // scripted dialog run before the checks.
  W().MenuItem(MenuId::Crypto, cm::CipherShift)->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Checked(cm::CipherCaesar));
  EXPECT_FALSE(Checked(cm::CipherShift));
  EXPECT_EQ(W().Workspace().CipherMethod, kCipherCaesar);
  EXPECT_EQ(W().Workspace().ParaSet(), keys);

  // Loading a parameter file keeps the cipher, with the keys of the file.
  TParaSet stored;
  // The file holds a reset set with `CaesarKey1` changed to -9. It is written, read back into the
  // workspace and applied, and the cipher chosen before stays Caesar.
  stored.Reset();
  stored.CaesarKey1 = -9;
  const std::string file = dir_.File("produkt.vlx");
  test::RecordingFeedback quiet;
  ASSERT_EQ(WriteParaFile(file, stored, quiet), kFileDone);
  W().Workspace().SetFileName(file);
  ASSERT_EQ(ReadParaFile(file, W().Workspace().ParaSet(), quiet), kFileDone);
  W().Workspace().ApplyLoadedParaSet(quiet);
  EXPECT_EQ(W().Workspace().CipherMethod, kCipherCaesar);
  EXPECT_TRUE(Checked(cm::CipherCaesar));
  EXPECT_EQ(W().Workspace().ParaSet().CaesarKey1, -9);

  // A new set goes back to the shift register.
  W().Workspace().InitNewParameters();
  EXPECT_TRUE(Checked(cm::CipherShift));
  EXPECT_FALSE(Checked(cm::CipherCaesar));
  EXPECT_EQ(W().Workspace().CipherMethod, kCipherShiftRegister);
}

TEST_F(KryptoCommandsUiTest, EncryptingShowsTheProgressWindowOverTheMainWindowAndLeavesTheOutput) {
  const std::string input = dir_.File("Brief.txt");
  // 100000 bytes give the job enough data to report progress. The output takes the input's name
  // with ".enc".
  test::WriteFileBytes(input, std::string(100000, 'x'));
  ProgressWindowWatch watch;
  Choose(input);
  h_.Post(cm::EncryptContinuous);

  const std::string output = dir_.File("Brief.enc");
  ASSERT_EQ(watch.shown.size(), 1u);
  EXPECT_EQ(watch.shown[0].owner, h_.window.get());
  EXPECT_EQ(watch.shown[0].text, QString::fromStdString(output));
  // The window was shown exactly once, over the main window, with the output path as its text, and
  // it was destroyed before the command returned.
  EXPECT_TRUE(watch.shown[0].window.isNull()) << "and it went";
  EXPECT_TRUE(fs::exists(output));
  EXPECT_EQ(W().Workspace().KryptoFile, output);
  EXPECT_TRUE(h_.boxes.boxes.empty());
  EXPECT_EQ(h_.MessageField(), " bereit");
  // No override cursor may remain after the run.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(KryptoCommandsUiTest, FileErrorsShowTheirMessageOwnedByTheMainWindow) {
  const std::string missing = dir_.File("fehlt.enc");
  Choose(missing);
  h_.Post(cm::DecryptContinuous);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].owner, h_.window.get());
  EXPECT_EQ(h_.boxes.boxes[0].caption, QString::fromUtf8("Datei durchgehend entschlüsseln"));
  EXPECT_EQ(h_.boxes.boxes[0].text, QString::fromUtf8("Dateifehler!\nPrüfen Sie, ob die Datei ") +
                                        QString::fromStdString(missing) +
                                        " existiert.\nSystemmeldung: Datei oder Verzeichnis nicht gefunden.");
  EXPECT_EQ(h_.boxes.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(W().Workspace().KryptoFile, missing);
  // The chosen name stays in `KryptoFile` even though decryption failed, and no output file is
  // created.
  EXPECT_FALSE(fs::exists(dir_.File("fehlt.dec")));
}

// The editor through the recording launcher, with a desktop of the test's own.
class EditorCommandTest : public KryptoCommandsUiTest {
 protected:
  // Saves the environment, then builds a private desktop in the temporary directory. Its
  // mimeapps.list maps text/plain to schreiber.desktop, whose Exec line names an executable script
  // on the new PATH. The system config and data dirs point to a nonexistent "leer" folder, and
  // `XDG_CURRENT_DESKTOP` is unset, so only these files decide the editor. This happens before the
  // base `SetUp`, so the harness starts under this environment.
  void SetUp() override {
    for (const char* name : {"HOME", "PATH", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                             "XDG_CURRENT_DESKTOP"})
      saved_env_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    const fs::path root = dir_.path() / "desktop";
    fs::create_directories(root / "config");
    fs::create_directories(root / "data/applications");
    fs::create_directories(root / "bin");
    test::WriteFileBytes(root / "config/mimeapps.list", "[Default Applications]\ntext/plain=schreiber.desktop\n");
    test::WriteFileBytes(root / "data/applications/schreiber.desktop",
                         "[Desktop Entry]\nType=Application\nName=Schreiber\nExec=schreiber %F\n");
    editor_ = (root / "bin/schreiber").string();
    test::WriteFileBytes(editor_, "#!/bin/sh\n");
    // Gives the script execute rights so the PATH lookup accepts it.
    fs::permissions(editor_, fs::perms::owner_all);
    qputenv("HOME", (root / "home").string().c_str());
    qputenv("PATH", (root / "bin").string().c_str());
    qputenv("XDG_CONFIG_HOME", (root / "config").string().c_str());
    qputenv("XDG_CONFIG_DIRS", (root / "leer").string().c_str());
    qputenv("XDG_DATA_HOME", (root / "data").string().c_str());
    qputenv("XDG_DATA_DIRS", (root / "leer").string().c_str());
    qunsetenv("XDG_CURRENT_DESKTOP");
    KryptoCommandsUiTest::SetUp();
  }
  void TearDown() override {
    // Restores each variable to its saved value, or unsets it if it was unset before.
    for (const auto& [name, value] : saved_env_) {
      if (value)
        qputenv(name.c_str(), *value);
      else
        qunsetenv(name.c_str());
    }
    KryptoCommandsUiTest::TearDown();
  }

  // The arguments of the one start since the last call.
  std::optional<QStringList> Started() {
    // Returns nullopt unless exactly one start was recorded. Clearing the list means the next call
    // sees only newer starts.
    if (h_.launcher.starts.size() != 1) return std::nullopt;
    const RecordingProgramLauncher::Start start = h_.launcher.starts.back();
    h_.launcher.starts.clear();
    EXPECT_EQ(start.program, QString::fromStdString(editor_));
    return start.arguments;
  }

  std::map<std::string, std::optional<QByteArray>> saved_env_;
  std::string editor_;
};

TEST_F(EditorCommandTest, StartsTheDesktopEditorOnKryptoFile) {
  h_.Post(cm::Editor);
  // With no file chosen, the editor is still started, but with no argument.
  EXPECT_EQ(Started(), QStringList()) << "nothing chosen yet";

  Cancel();
  h_.Post(cm::EncryptContinuous);
  // A cancelled choice leaves the pattern "*.txt" in `KryptoFile`, and the editor again gets no
  // file argument.
  ASSERT_EQ(W().Workspace().KryptoFile, "*.txt");
  h_.Post(cm::Editor);
  EXPECT_EQ(Started(), QStringList()) << "after a cancelled choice";

  const std::string input = dir_.File(Ansi("Grüße an Jörg.txt"));
  test::WriteFileBytes(ToNativePath(input), "Hallo\r\n");
  Choose(input);
  h_.Post(cm::EncryptLines);
  h_.Post(cm::Editor);
  // The argument is the encrypted file, its non-ASCII name converted from CP1252 to UTF-8.
  EXPECT_EQ(Started(), QStringList{QString::fromStdString(Cp1252ToUtf8(dir_.File(Ansi("Grüße an Jörg.enc"))))});
  EXPECT_EQ(h_.MessageField(), " bereit");

  // No editor: nothing is started, and the user is told so with the file's name.
  qputenv("PATH", "/nirgends");
  h_.Post(cm::Editor);
  EXPECT_TRUE(h_.launcher.starts.empty());
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].caption, QStringLiteral("Editor"));
  EXPECT_EQ(h_.boxes.boxes[0].text,
            QStringLiteral("Es wurde kein Texteditor gefunden.\nDie Datei %1 kann daher nicht angezeigt werden.\n"
                           "Richten Sie in Ihrer Arbeitsumgebung ein Programm für Textdateien ein.")
                .arg(QString::fromStdString(Cp1252ToUtf8(dir_.File(Ansi("Grüße an Jörg.enc"))))));
  EXPECT_EQ(h_.boxes.boxes[0].owner, &W());
}

}  // namespace
}  // namespace vlx

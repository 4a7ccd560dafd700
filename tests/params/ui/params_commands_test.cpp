/*
 * Drives the parameter-file commands New, Open, Save and Save As, and the close query, through a
 * real main window. File selection dialogs and message boxes are answered by scripts. Choose and
 * Abbruch queue a handler for the next modal dialog: it records the caption, help context and
 * preset name in opened_, then either types a name and presses OK, or presses Cancel. Message box
 * answers are set in advance on the harness, and the shown boxes are recorded in h_.boxes. Now
 * takes a Snapshot of the set, file name, flags, window caption and save field, so declined,
 * failed or cancelled commands can be checked to change none of them.
 */
#include "params/ui/params_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "diskwriter/ui/selection_dialogs.h"
#include "params/para_file.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/ui/qt_text.h"
#include "support/current_path.h"
#include "support/recording_feedback.h"
#include "support/saved_set.h"
#include "support/temp_dir.h"
#include "support/ui/main_window_harness.h"
#include "support/ui/modal_script.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// What the file selection dialog was opened with.
struct Opened {
  QString caption;
  int help = 0;
  QString nameEdit;
};

// The commands in a real main window; file selection dialogs and message boxes scripted.
class ParamsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Start();
    h_.window->show();
    // The window must be exposed before clicks and modal dialogs run against it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h_.window.get()));
  }

  TMainWindow& W() { return *h_.window; }

  // The next selection dialog: type `name` into its name edit and press OK.
  void Choose(const std::string& name) {
    modals_.Then([this, name](QDialog& dialog) {
      auto* single = qobject_cast<TSingleFileDialog*>(&dialog);
      // Only single-file selection dialogs are expected; any other dialog fails the test here.
      ASSERT_NE(single, nullptr);
      auto* edit = dialog.findChild<QLineEdit*>("nameEdit");
      opened_.push_back({dialog.windowTitle(), single->HelpContext(), edit->text()});
      edit->setText(ToQt(name));
      QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);
      EXPECT_FALSE(dialog.isVisible()) << name;
      // If OK did not close the dialog because the name was refused, it is rejected so the modal
      // loop ends and the test goes on.
      if (dialog.isVisible()) dialog.reject();
    });
  }
  void Abbruch() {
    modals_.Then([this](QDialog& dialog) {
      // A cancelled dialog records neither a help context nor a name.
      opened_.push_back({dialog.windowTitle(), 0, {}});
      QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
  }

  std::string WriteFile(const std::string& name, const std::string& sourceFile) {
    TParaSet set;
    set.Reset();
    set.SourceFile = sourceFile;
    // ShiftFeedback2 differs from the overview's default of 6, so a set read from this file can be
    // told apart from a reset one.
    set.ShiftFeedback2 = 5;
    const std::string path = dir_.File(name);
    test::RecordingFeedback quiet;
    EXPECT_EQ(WriteParaFile(path, set, quiet), kFileDone);
    return path;
  }
  TParaSet ReadBack(const std::string& path) { return test::SavedSet(path); }
  // The set, the name and the flags as they are now, for "nothing changed" checks.
  struct Snapshot {
    TParaSet set;
    std::string fileName;
    bool untitled, modified;
    QString caption;
    std::string saveField;
    // The defaulted comparison covers every member, so any change to set, name, flags, caption or
    // save field fails the check.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Now() {
    return {W().Workspace().ParaSet(),
            W().Workspace().FileName(),
            W().Workspace().Untitled(),
            W().Workspace().Modified(),
            h_.Caption(),
            h_.SaveField()};
  }
  bool SaveEnabled() { return W().MenuItem(MenuId::Main, cm::ParaSave)->isEnabled(); }
  // A titled set with an unsaved change.
  void LoadedAndChanged(const std::string& path) {
    Choose(path);
    h_.Post(cm::ParaOpen);
    ASSERT_EQ(W().Workspace().FileName(), path);
    W().Workspace().ParaSet().TargetDir = "/ziel/";
    // Marking the change makes the next Open or New ask first.
    W().Workspace().MarkModified();
    // Boxes and dialogs from loading are cleared, so each test counts only its own.
    h_.boxes.boxes.clear();
    opened_.clear();
  }

  test::TempDir dir_;
  test::ScopedCurrentPath cwd_;
  test::MainWindowHarness h_;
  test::ModalScript modals_;
  std::vector<Opened> opened_;
};

TEST_F(ParamsCommandsTest, NewSetIsSavedUnderANameAndThenByItsName) {
  EXPECT_FALSE(SaveEnabled());
  W().Workspace().ParaSet().TargetDir = "/ziel/";
  W().Workspace().MarkModified();
  // "SPEICHERN" in the save field shows unsaved changes even while Save itself stays disabled.
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");
  EXPECT_FALSE(SaveEnabled());  // still untitled

  const std::string path = dir_.File("Eins.vlx");
  Choose("Eins.vlx");  // relative to the directory listed: make that ours
  fs::current_path(dir_.path());
  h_.Post(cm::ParaSave);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(opened_[0].help, 1004);
  // For an untitled set the name edit is preset with the *.vlx wildcard.
  EXPECT_EQ(opened_[0].nameEdit, "*.vlx");
  EXPECT_EQ(W().Workspace().FileName(), path);
  EXPECT_EQ(h_.Caption(), ToQt("Vendolux: " + path));
  EXPECT_EQ(h_.SaveField(), "");
  EXPECT_FALSE(SaveEnabled());
  EXPECT_EQ(ReadBack(path), W().Workspace().ParaSet());
  EXPECT_EQ(h_.MessageField(), " bereit");

  W().Workspace().ParaSet().TargetDir = "/anders/";
  W().Workspace().MarkModified();
  EXPECT_TRUE(SaveEnabled());
  h_.Post(cm::ParaSave);
  EXPECT_EQ(opened_.size(), 1u) << "a titled set is saved without asking";
  EXPECT_EQ(ReadBack(path).TargetDir, "/anders/");
  EXPECT_EQ(h_.SaveField(), "");
  // A successful save by name shows no message box.
  EXPECT_TRUE(h_.boxes.boxes.empty());
}

TEST_F(ParamsCommandsTest, OpenAsksAboutChangesNamingTheFileAndNoKeepsEverything) {
  const std::string first = WriteFile("Erste.VLX", "/p/erste.exe");
  const std::string second = WriteFile("zweite.vlx", "/p/zweite.exe");
  LoadedAndChanged(first);
  const Snapshot before = Now();

  h_.boxes.Answer(MessageAnswer::No);
  // Answering No to the unsaved-changes question ends Open before any selection dialog, so opened_
  // stays empty and the snapshot is unchanged.
  h_.Post(cm::ParaOpen);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  const auto& box = h_.boxes.boxes[0];
  EXPECT_EQ(box.caption, QString::fromUtf8("Parameterdatei öffnen"));
  EXPECT_EQ(box.text,
            ToQt(Ansi("Die letzten Änderungen an ") + first + Ansi(" sind nicht gesichert!\nTrotzdem fortfahren?")));
  EXPECT_EQ(box.icon, MessageIcon::Stop);
  EXPECT_EQ(box.buttons, MessageButtons::YesNo);
  EXPECT_EQ(box.defaultButton, MessageAnswer::No);
  EXPECT_EQ(box.owner, &W());
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");

  bool chartClosed = false;
  // A registered closer stands for an open chart window, which Open must close once it goes ahead.
  W().Workspace().SetChartWindowCloser([&] { chartClosed = true; });
  h_.boxes.Answer(MessageAnswer::Yes);
  Choose(second);
  h_.Post(cm::ParaOpen);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].caption, QString::fromUtf8("Parameterdatei öffnen"));
  EXPECT_EQ(opened_[0].help, 1002);
  EXPECT_TRUE(chartClosed);
  EXPECT_EQ(W().Workspace().FileName(), second);
  EXPECT_EQ(W().Workspace().ParaSet(), ReadBack(second));
  EXPECT_EQ(h_.Caption(), ToQt("Vendolux: " + second));
  EXPECT_FALSE(W().Workspace().Modified());
  EXPECT_EQ(h_.SaveField(), "");
}

TEST_F(ParamsCommandsTest, OpenFailuresShowTheMessageAndLeaveTheOldSet) {
  const std::string first = WriteFile("erste.vlx", "/p/erste.exe");
  // kaputt.vlx starts like a parameter file but cannot be read through, while fehlt.vlx does not
  // exist. These are two different failures with the same outcome.
  test::WriteFileBytes(dir_.path() / "kaputt.vlx", "1\r\n1\r\n1\r\n0\r\n/p/x.exe\r\n/z/\r\nviele\r\n");
  const std::string cases[] = {dir_.File("fehlt.vlx"), dir_.File("kaputt.vlx")};
  LoadedAndChanged(first);
  for (const auto& path : cases) {
    const Snapshot before = Now();
    h_.boxes.boxes.clear();
    h_.boxes.Answer(MessageAnswer::Yes);
    Choose(path);
    h_.Post(cm::ParaOpen);
    // The first box is the unsaved-changes question answered Yes; the second reports the read
    // error and names the path.
    ASSERT_EQ(h_.boxes.boxes.size(), 2u) << path;  // the question, then the file error
    EXPECT_EQ(h_.boxes.boxes[1].caption, QString::fromUtf8("Parameterdatei öffnen")) << path;
    EXPECT_EQ(h_.boxes.boxes[1].icon, MessageIcon::Exclamation) << path;
    EXPECT_TRUE(h_.boxes.boxes[1].text.contains(ToQt(path))) << path;
    EXPECT_EQ(Now(), before) << path;
    EXPECT_EQ(h_.MessageField(), " bereit") << path;
  }
}

TEST_F(ParamsCommandsTest, FailedSaveAsStaysTitledAndALaterSaveWritesThere) {
  W().Workspace().ParaSet().TargetDir = "/ziel/";
  W().Workspace().MarkModified();
  const std::string target = dir_.File("neu/Kunde.vlx");  // its directory does not exist yet
  Choose(target);
  h_.Post(cm::ParaSaveAs);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(h_.boxes.boxes[0].icon, MessageIcon::Exclamation);
  // Save As adopts the chosen name even though the write failed. The set becomes titled but stays
  // modified, so plain Save is enabled and will retry there.
  EXPECT_EQ(W().Workspace().FileName(), target);
  EXPECT_FALSE(W().Workspace().Untitled());
  EXPECT_TRUE(W().Workspace().Modified());
  EXPECT_EQ(h_.Caption(), ToQt("Vendolux: " + target));
  EXPECT_EQ(h_.SaveField(), "SPEICHERN");
  EXPECT_TRUE(SaveEnabled());

  fs::create_directory(dir_.path() / "neu");
  // Once the directory exists, Save writes to the adopted name without opening another selection
  // dialog.
  h_.Post(cm::ParaSave);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_EQ(ReadBack(target), W().Workspace().ParaSet());
  EXPECT_FALSE(W().Workspace().Modified());
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(ParamsCommandsTest, CancelledSelectionChangesNothing) {
  const std::string first = WriteFile("erste.vlx", "/p/erste.exe");
  LoadedAndChanged(first);
  const Snapshot before = Now();
  bool chartClosed = false;
  W().Workspace().SetChartWindowCloser([&] { chartClosed = true; });
  for (int command : {cm::ParaSaveAs, cm::ParaOpen}) {
    // Open asks first, so Yes is needed to reach the selection dialog that is then cancelled. Save
    // As goes straight to its dialog.
    if (command == cm::ParaOpen) h_.boxes.Answer(MessageAnswer::Yes);
    Abbruch();
    h_.Post(command);
    EXPECT_EQ(Now(), before) << command;
  }
  EXPECT_EQ(opened_.size(), 2u);
  // Cancelling the selection in Open leaves the chart window alone.
  EXPECT_FALSE(chartClosed);
  // The file on disk still holds the reset target directory, because the unsaved change was never
  // written.
  EXPECT_EQ(ReadBack(first).TargetDir, "*.exe");
}

TEST_F(ParamsCommandsTest, NewAsksOnlyWithUnsavedChanges) {
  const std::string first = WriteFile("erste.vlx", "/p/erste.exe");
  LoadedAndChanged(first);
  const Snapshot before = Now();
  h_.boxes.Answer(MessageAnswer::No);
  h_.Post(cm::ParaNew);
  ASSERT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_EQ(h_.boxes.boxes[0].caption, "neue Parameterdatei");
  EXPECT_EQ(h_.boxes.boxes[0].text, QString::fromUtf8("Die letzten Änderungen an ") + ToQt(first) +
                                        QString::fromUtf8(" sind nicht gesichert!\nTrotzdem fortfahren?"));
  EXPECT_EQ(h_.boxes.boxes[0].icon, MessageIcon::Stop);
  EXPECT_EQ(h_.boxes.boxes[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(Now(), before);

  h_.boxes.Answer(MessageAnswer::Yes);
  h_.Post(cm::ParaNew);
  EXPECT_EQ(h_.boxes.boxes.size(), 2u);
  // New gives an untitled, unmodified set with the default source file.
  EXPECT_EQ(h_.Caption(), "Vendolux: (unbenannt)");
  EXPECT_TRUE(W().Workspace().Untitled());
  EXPECT_FALSE(W().Workspace().Modified());
  EXPECT_EQ(W().Workspace().ParaSet().SourceFile, "*.exe");

  W().Workspace().MarkModified();  // new and changed: the question names no file
  h_.boxes.Answer(MessageAnswer::Yes);
  h_.Post(cm::ParaNew);
  ASSERT_EQ(h_.boxes.boxes.size(), 3u);
  EXPECT_EQ(h_.boxes.boxes[2].text,
            QString::fromUtf8("Die letzten Änderungen sind nicht gesichert!\nTrotzdem fortfahren?"));
  // Answered Yes, New discards the changes and starts unmodified again.
  EXPECT_FALSE(W().Workspace().Modified());

  h_.Post(cm::ParaNew);  // nothing unsaved: no question
  EXPECT_EQ(h_.boxes.boxes.size(), 3u);
}

TEST_F(ParamsCommandsTest, CloseQueryYesOnAnUntitledSetSavesUnderAChosenName) {
  W().Workspace().MarkModified();
  h_.boxes.Answer(MessageAnswer::Yes);
  Choose(dir_.File("beim Beenden.vlx"));
  // CanClose asks about the unsaved set. Answered Yes, an untitled set opens the selection dialog,
  // and saving under the chosen name lets the window close.
  EXPECT_TRUE(W().CanClose());
  EXPECT_EQ(h_.boxes.boxes.size(), 1u);
  EXPECT_TRUE(fs::exists(dir_.path() / "beim Beenden.vlx"));
  EXPECT_FALSE(W().Workspace().Modified());
}

}  // namespace
}  // namespace vlx

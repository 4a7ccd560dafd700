#include "diskwriter/ui/selection_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/message_box.h"
#include "platform/ui/path_label.h"
#include "support/current_path.h"
#include "support/temp_dir.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QStringList SelectedTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) texts << list->item(i)->text();
  return texts;
}

std::vector<std::string> Names(const TStringArray& array) { return {array.begin(), array.end()}; }

// A tree of program files, parameter files and a subdirectory, with the current
// directory and the message and help services put back after each test.
class SelectionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = WithTrailingSlash(*FromNativePath(dir_.path()));
    for (const char* name :
         {"prog.exe", "a.exe", "Zeta.EXE", "notes.txt", "kunde.vlx", "Sub/inner.vlx", "Sub/deep/x.txt"}) {
      fs::create_directories((dir_.path() / name).parent_path());
      test::WriteFileBytes(dir_.path() / name, "x");
    }
    fs::current_path(dir_.path());
  }

  // Shows the dialog as the caller's exec() would, without blocking.
  static void Open(QDialog& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  template <class T>
  static T* Child(QDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static void Click(QDialog& dialog, const char* button) {
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
  }
  static void DoubleClick(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QPoint at = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  static void TypeName(QDialog& dialog, const QString& text) {
    auto* edit = Child<QLineEdit>(dialog, "nameEdit");
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  QString Dir(std::string_view sub = {}) const { return QString::fromStdString(PathTextOf(root_ + std::string(sub))); }

  test::TempDir dir_;
  std::string root_;
  test::ScopedCurrentPath cwd_;
  RecordingHelpOpener help_;
  ScopedHelpOpener helpScope_{help_};
  ScriptedMessageBoxService boxes_;
  ScopedMessageBoxService boxScope_{boxes_};
};

TEST_F(SelectionDialogTest, SingleFileOnAProgramListsItsExtensionWithItSelected) {
  std::string buffer = root_ + "prog.exe";
  TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Quelldatei", buffer, 1101);
  Open(dialog);
  auto* files = Child<QListWidget>(dialog, "fileList");
  EXPECT_EQ(Texts(files), (QStringList{"a.exe", "prog.exe", "Zeta.EXE"}));
  EXPECT_EQ(SelectedTexts(files), QStringList{"prog.exe"});
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir());
  EXPECT_EQ(Texts(Child<QListWidget>(dialog, "directoryList")).mid(0, 2), (QStringList{"[..]", "[Sub]"}));
  EXPECT_EQ(Child<QLineEdit>(dialog, "nameEdit")->text(), "prog.exe");
  EXPECT_EQ(dialog.windowTitle(), "Quelldatei");

  Click(dialog, "okButton");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(buffer, root_ + "prog.exe");
}

// The dialog opens with the focus on its proposal, selected: what the user types replaces
// it ("neu.exe", not "prog.exeneu.exe"), also where the list selects the stored file.
TEST_F(SelectionDialogTest, TypingReplacesTheProposedName) {
  const struct {
    std::string buffer;
    QString proposed;
  } cases[] = {{root_ + "prog.exe", "prog.exe"}, {"*.vlx", "*.vlx"}, {root_ + "Sub/", "*.*"}};
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    std::string buffer = c.buffer;
    TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Quelldatei", buffer, 1101);
    Open(dialog);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* edit = Child<QLineEdit>(dialog, "nameEdit");
    ASSERT_EQ(QApplication::focusWidget(), edit) << c.buffer;
    EXPECT_EQ(edit->selectedText(), c.proposed) << c.buffer;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("neu.exe"));
    EXPECT_EQ(edit->text(), QStringLiteral("neu.exe")) << c.buffer;
    Click(dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.buffer;
    EXPECT_EQ(buffer, WithTrailingSlash(*FromNativePath(fs::current_path())) + "neu.exe") << c.buffer;
  }
}

TEST_F(SelectionDialogTest, SingleFileStartsFromPatternOrDirectory) {
  struct Case {
    std::string buffer;
    QStringList files;
    QString path;
    QString edit;
  } cases[] = {
      {"*.vlx", {"kunde.vlx"}, Dir(), "*.vlx"},
      {root_ + "Sub/", {"inner.vlx"}, Dir("Sub/"), "*.*"},
      {root_ + "gone/x.exe", {"a.exe", "kunde.vlx", "notes.txt", "prog.exe", "Zeta.EXE"}, Dir(), "x.exe"},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    std::string buffer = c.buffer;
    TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei öffnen", buffer, 1002);
    Open(dialog);
    EXPECT_EQ(Texts(Child<QListWidget>(dialog, "fileList")), c.files) << c.buffer;
    EXPECT_TRUE(SelectedTexts(Child<QListWidget>(dialog, "fileList")).isEmpty()) << c.buffer;
    EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), c.path) << c.buffer;
    EXPECT_EQ(Child<QLineEdit>(dialog, "nameEdit")->text(), c.edit) << c.buffer;
    dialog.reject();
  }
}

TEST_F(SelectionDialogTest, SingleFileNameEditChangesPatternAndDirectoryAndTakesNewNames) {
  std::string buffer = "*.vlx";
  TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei speichern", buffer, 1004);
  Open(dialog);
  auto* files = Child<QListWidget>(dialog, "fileList");
  auto* ok = Child<QPushButton>(dialog, "okButton");

  TypeName(dialog, "");
  EXPECT_FALSE(ok->isEnabled());

  TypeName(dialog, "*.txt");
  Click(dialog, "okButton");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Texts(files), QStringList{"notes.txt"});

  TypeName(dialog, "nosuch/");
  Click(dialog, "okButton");
  EXPECT_TRUE(dialog.isVisible());

  TypeName(dialog, "Sub");
  Click(dialog, "okButton");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir("Sub/"));
  EXPECT_EQ(Texts(files), QStringList{});  // still "*.txt"
  EXPECT_EQ(fs::current_path(), dir_.path() / "Sub");
  EXPECT_EQ(buffer, "*.vlx");

  TypeName(dialog, "Neu.vlx");
  Click(dialog, "okButton");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(buffer, root_ + "Sub/Neu.vlx");
  EXPECT_FALSE(fs::exists(dir_.path() / "Sub/Neu.vlx"));
}

TEST_F(SelectionDialogTest, SingleFileDirectoryListAndFileDoubleClick) {
  std::string buffer = "*.vlx";
  TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei öffnen", buffer, 1002);
  Open(dialog);
  auto* dirs = Child<QListWidget>(dialog, "directoryList");
  auto* files = Child<QListWidget>(dialog, "fileList");

  QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {},
                    dirs->visualItemRect(dirs->findItems("[Sub]", Qt::MatchExactly).front()).center());
  EXPECT_EQ(Child<QLineEdit>(dialog, "nameEdit")->text(), "Sub/*.vlx");

  DoubleClick(dirs, "[Sub]");
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir("Sub/"));
  EXPECT_EQ(Texts(files), QStringList{"inner.vlx"});
  EXPECT_EQ(Texts(dirs).mid(0, 2), (QStringList{"[..]", "[deep]"}));

  DoubleClick(files, "inner.vlx");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(buffer, root_ + "Sub/inner.vlx");
}

TEST_F(SelectionDialogTest, NameThatCannotBeStoredIsRefusedWithAMessage) {
  std::string buffer = "*.vlx";
  TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei speichern", buffer, 1004);
  Open(dialog);
  // The euro sign is in CP1252, the infinity sign is not.
  Child<QLineEdit>(dialog, "nameEdit")->setText(QString::fromUtf8("\xe2\x82\xac\xe2\x88\x9e.vlx"));
  Click(dialog, "okButton");
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "Parameterdatei speichern");
  EXPECT_EQ(boxes_.boxes[0].text, QString::fromUtf8("Der Name \xe2\x82\xac\xe2\x88\x9e.vlx enthält Zeichen, die "
                                                    "Vendolux nicht speichern kann.\nBitte wählen Sie eine Datei "
                                                    "mit einem anderen Namen."));
  EXPECT_EQ(buffer, "*.vlx");
}

// Beside the tree: a file and a directory whose names CP1252 cannot hold.
class UnusableNameTest : public SelectionDialogTest {
 protected:
  void SetUp() override {
    SelectionDialogTest::SetUp();
    for (const char* name : {"Lied_日本.txt", "日本/drin.txt"}) {
      fs::create_directories((dir_.path() / name).parent_path());
      test::WriteFileBytes(dir_.path() / name, "x");
    }
  }
  static void Click(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.front()).center());
  }
  using SelectionDialogTest::Click;

  static QString FileRefusal(const QString& name) {
    return "Der Name " + name +
           " enthält Zeichen, die Vendolux nicht speichern kann.\nBitte wählen Sie eine Datei mit einem anderen Namen.";
  }
  static QString DirectoryRefusal(const QString& name) {
    return "Der Name " + name +
           " enthält Zeichen, die Vendolux nicht speichern kann.\nBitte wählen Sie ein Verzeichnis mit einem "
           "anderen Namen.";
  }
};

TEST_F(UnusableNameTest, AreListedWithTheirRealNames) {
  TStringArray names;
  std::string buffer = root_;
  const QStringList allFiles{"a.exe", "kunde.vlx", "Lied_日本.txt", "notes.txt", "prog.exe", "Zeta.EXE"};
  const QStringList firstDirectories{"[..]", "[日本]", "[Sub]"};
  TSingleFileDialog single(nullptr, kSingleFileTemplate, "Quelldatei", buffer, 1101);
  Open(single);
  EXPECT_EQ(Texts(Child<QListWidget>(single, "fileList")), allFiles);
  EXPECT_EQ(Texts(Child<QListWidget>(single, "directoryList")).mid(0, 3), firstDirectories);
  EXPECT_EQ(Child<QListWidget>(single, "directoryList")->item(1)->toolTip(), Dir() + "/日本");

  TMultiFileDialog multi(nullptr, kMultiFileTemplate, "weitere Dateien", buffer, 1102, names);
  Open(multi);
  EXPECT_EQ(Texts(Child<QListWidget>(multi, "fileList")), allFiles);

  TDirectoryDialog directory(nullptr, kDirectoryTemplate, "Zielverzeichnis", buffer, 1103);
  Open(directory);
  EXPECT_EQ(Texts(Child<QListWidget>(directory, "directoryList")).mid(0, 3), firstDirectories);
}

TEST_F(UnusableNameTest, ChoosingOrEnteringIsRefusedAndTheDialogStaysAsItWas) {
  struct Case {
    const char* what;
    bool directoryDialog;
    std::function<void(QDialog&)> act;
    QString text;
  } cases[] = {
      {"file selected, OK", false,
       [](QDialog& d) {
         Click(Child<QListWidget>(d, "fileList"), "Lied_日本.txt");
         Click(d, "okButton");
       },
       FileRefusal("Lied_日本.txt")},
      {"file double-clicked", false,
       [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "fileList"), "Lied_日本.txt"); },
       FileRefusal("Lied_日本.txt")},
      {"file name typed", false,
       [](QDialog& d) {
         Child<QLineEdit>(d, "nameEdit")->setText("Lied_日本.txt");
         Click(d, "okButton");
       },
       FileRefusal("Lied_日本.txt")},
      {"directory double-clicked", false,
       [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "directoryList"), "[日本]"); }, DirectoryRefusal("日本")},
      {"directory selected, OK", false,
       [](QDialog& d) {
         Click(Child<QListWidget>(d, "directoryList"), "[日本]");
         EXPECT_EQ(Child<QLineEdit>(d, "nameEdit")->text(), "日本/*.*");
         Click(d, "okButton");
       },
       DirectoryRefusal("日本/*.*")},
      {"directory dialog: double-clicked", true,
       [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "directoryList"), "[日本]"); }, DirectoryRefusal("日本")},
      {"directory dialog: selected, OK", true,
       [](QDialog& d) {
         Click(Child<QListWidget>(d, "directoryList"), "[日本]");
         Click(d, "okButton");
       },
       DirectoryRefusal("日本")},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    boxes_.boxes.clear();
    std::string buffer = root_;
    std::unique_ptr<QDialog> dialog;
    if (c.directoryDialog)
      dialog = std::make_unique<TDirectoryDialog>(nullptr, kDirectoryTemplate, "Zielverzeichnis", buffer, 1103);
    else
      dialog = std::make_unique<TSingleFileDialog>(nullptr, kSingleFileTemplate, "Quelldatei", buffer, 1101);
    Open(*dialog);
    auto* dirs = Child<QListWidget>(*dialog, "directoryList");
    const QStringList directoriesBefore = Texts(dirs);

    c.act(*dialog);
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    const auto& box = boxes_.boxes[0];
    EXPECT_EQ(box.caption, c.directoryDialog ? "Zielverzeichnis" : "Quelldatei") << c.what;
    EXPECT_EQ(box.text, c.text) << c.what;
    EXPECT_EQ(box.icon, MessageIcon::Exclamation) << c.what;
    EXPECT_EQ(box.buttons, MessageButtons::Ok) << c.what;
    EXPECT_EQ(box.owner, dialog.get()) << c.what;

    EXPECT_TRUE(dialog->isVisible()) << c.what;
    EXPECT_EQ(buffer, root_) << c.what;
    EXPECT_EQ(Child<QLabel>(*dialog, "pathText")->text(), Dir()) << c.what;
    EXPECT_EQ(Texts(dirs), directoriesBefore) << c.what;
    EXPECT_EQ(fs::current_path(), dir_.path()) << c.what;

    // Still usable afterwards.
    DoubleClick(dirs, "[Sub]");
    EXPECT_EQ(Child<QLabel>(*dialog, "pathText")->text(), Dir("Sub/")) << c.what;
    dialog->reject();
  }
}

TEST_F(UnusableNameTest, MultiFileDropsThemAndSaysSoOnce) {
  const QString tail =
      " enthalten Zeichen, die Vendolux nicht speichern kann.\nBitte wählen Sie Dateien mit anderen Namen.";
  const std::vector<std::string> allUsable{"a.exe", "kunde.vlx", "notes.txt", "prog.exe", "Zeta.EXE"};
  struct Case {
    const char* what;
    std::vector<const char*> moreUnusable;  // beside "Lied_日本.txt"
    std::function<void(QListWidget*)> select;
    bool okAtOnce;  // OK before the message had its turn
    QString text;
    std::vector<std::string> names;
  } cases[] = {
      {"ctrl-click",
       {},
       [](QListWidget* l) { Click(l, "Lied_日本.txt", Qt::ControlModifier); },
       false,
       FileRefusal("Lied_日本.txt"),
       {"prog.exe"}},
      {"all, two of them",
       {"Ωmega.txt"},
       [](QListWidget* l) { l->selectAll(); },
       false,
       "Die Namen Ωmega.txt, Lied_日本.txt" + tail,
       allUsable},
      {"all, OK at once", {}, [](QListWidget* l) { l->selectAll(); }, true, FileRefusal("Lied_日本.txt"), allUsable},
      {"all, seven of them",
       {"Ω1.txt", "Ω2.txt", "Ω3.txt", "Ω4.txt", "Ω5.txt", "Ω6.txt"},
       [](QListWidget* l) { l->selectAll(); },
       false,
       "Die Namen Ω1.txt, Ω2.txt, Ω3.txt, Ω4.txt, Ω5.txt, …" + tail,
       allUsable},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    boxes_.boxes.clear();
    test::TempDir extra;  // the names only for this case live here, beside copies of the tree's files
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), extra.path() / entry.path().filename());
    for (const char* name : c.moreUnusable) test::WriteFileBytes(extra.path() / name, "x");
    const std::string folder = WithTrailingSlash(*FromNativePath(extra.path()));

    std::string buffer = folder;
    TStringArray names;
    names.Add("prog.exe");
    TMultiFileDialog dialog(nullptr, kMultiFileTemplate, "weitere Dateien", buffer, 1102, names);
    Open(dialog);
    auto* files = Child<QListWidget>(dialog, "fileList");
    c.select(files);
    for (int i = 0; i < files->count(); ++i) {
      const QString text = files->item(i)->text();
      if (text.contains("日本") || text.startsWith("Ω")) {
        EXPECT_FALSE(files->item(i)->isSelected()) << c.what;
      }
    }
    if (!c.okAtOnce) {
      QCoreApplication::processEvents();
      ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
      EXPECT_TRUE(dialog.isVisible()) << c.what;
      EXPECT_EQ(Names(names), std::vector<std::string>{"prog.exe"}) << c.what;
    }
    Click(dialog, "okButton");
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;  // by now: the caller's exec() may end the dialog next
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.boxes[0].caption, "weitere Dateien") << c.what;
    EXPECT_EQ(boxes_.boxes[0].text, c.text) << c.what;
    EXPECT_EQ(boxes_.boxes[0].icon, MessageIcon::Exclamation) << c.what;
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
    EXPECT_EQ(Names(names), c.names) << c.what;
    EXPECT_EQ(buffer, folder) << c.what;
  }
}

TEST_F(SelectionDialogTest, MultiFilePreselectsStoredNamesThatArePresent) {
  std::string buffer = root_;
  TStringArray names;
  for (const char* name : {"prog.exe", "gone.dll", "notes.txt"}) names.Add(name);
  TMultiFileDialog dialog(nullptr, kMultiFileTemplate, "weitere Dateien", buffer, 1102, names);
  Open(dialog);
  auto* files = Child<QListWidget>(dialog, "fileList");
  EXPECT_EQ(dialog.findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(dialog.findChild<QListWidget*>("directoryList"), nullptr);
  EXPECT_EQ(SelectedTexts(files), (QStringList{"notes.txt", "prog.exe"}));

  files->item(files->row(files->findItems("a.exe", Qt::MatchExactly).front()))->setSelected(true);
  Click(dialog, "okButton");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"a.exe", "notes.txt", "prog.exe"}));
  EXPECT_EQ(buffer, root_);
}

TEST_F(SelectionDialogTest, MultiFileStoresTheFirstFiftyOfFiftyOneInListOrder) {
  fs::create_directories(dir_.path() / "many");
  for (int i = 50; i >= 0; --i) test::WriteFileBytes(dir_.path() / "many" / ("f" + std::to_string(100 + i)), "");
  std::string buffer = root_ + "many/";
  TStringArray names;
  names.Add("old");
  TMultiFileDialog dialog(nullptr, kMultiFileTemplate, "weitere Dateien", buffer, 1102, names);
  Open(dialog);
  auto* files = Child<QListWidget>(dialog, "fileList");
  ASSERT_EQ(files->count(), 51);
  files->selectAll();
  Click(dialog, "okButton");
  ASSERT_EQ(names.Count(), 50);
  EXPECT_EQ(names.TextAt(0), "f100");
  EXPECT_EQ(names.TextAt(49), "f149");
  EXPECT_EQ(buffer, root_ + "many/");
}

TEST_F(SelectionDialogTest, DirectoryDialogAtTheRootAndInASubdirectory) {
  struct Case {
    std::string buffer;
    QString pathText;
    std::string result;
  } cases[] = {
      {"/", "/", "/"},
      {root_ + "Sub/", Dir("Sub/"), root_ + "Sub/"},
      {root_ + "Sub/deep/x.txt", Dir("Sub/deep/"), root_ + "Sub/deep/"},
      {"*.exe", Dir(), root_},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    std::string buffer = c.buffer;
    TDirectoryDialog dialog(nullptr, kDirectoryTemplate, "Zielverzeichnis", buffer, 1103);
    Open(dialog);
    EXPECT_EQ(dialog.findChild<QListWidget*>("fileList"), nullptr);
    EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), c.pathText) << c.buffer;
    Click(dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.buffer;
    EXPECT_EQ(buffer, c.result) << c.buffer;
  }
}

TEST_F(SelectionDialogTest, DirectoryDialogMovesByDoubleClick) {
  std::string buffer = root_ + "Sub/";
  TDirectoryDialog dialog(nullptr, kDirectoryTemplate, "Zielverzeichnis", buffer, 1103);
  Open(dialog);
  auto* dirs = Child<QListWidget>(dialog, "directoryList");
  DoubleClick(dirs, "[deep]");
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir("Sub/deep/"));
  DoubleClick(dirs, "[..]");
  DoubleClick(dirs, "[..]");
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir());
  DoubleClick(dirs, "[-/-]");
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), "/");
  EXPECT_FALSE(Texts(dirs).contains("[..]"));  // no parent at the root
  EXPECT_EQ(buffer, root_ + "Sub/");
  Click(dialog, "okButton");
  EXPECT_EQ(buffer, "/");
}

TEST_F(SelectionDialogTest, AbbruchLeavesBufferAndArrayAndHilfeOpensTheCallersTopic) {
  TStringArray names;
  std::string buffer;
  struct Case {
    std::function<std::unique_ptr<QDialog>()> make;
    int context;
    std::function<void(QDialog&)> work;  // what the user does before Abbruch
  } cases[] = {
      {[&] { return std::make_unique<TSingleFileDialog>(nullptr, kSingleFileTemplate, "Archiv wählen", buffer, 1601); },
       1601, [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "directoryList"), "[Sub]"); }},
      {[&] {
         return std::make_unique<TMultiFileDialog>(nullptr, kMultiFileTemplate, "weitere Dateien", buffer, 1102, names);
       },
       1102, [](QDialog& d) { Child<QListWidget>(d, "fileList")->selectAll(); }},
      {[&] {
         return std::make_unique<TDirectoryDialog>(nullptr, kDirectoryTemplate, "Wohin extrahieren?", buffer, 1604);
       },
       1604, [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "directoryList"), "[Sub]"); }},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    buffer = root_ + "a.exe";
    names.Clear();
    names.Add("prog.exe");
    auto dialog = c.make();
    Open(*dialog);
    c.work(*dialog);
    help_.requests.clear();
    Click(*dialog, "helpButton");
    ASSERT_EQ(help_.requests.size(), 1u);
    EXPECT_EQ(help_.requests[0].context, c.context);
    EXPECT_EQ(help_.requests[0].owner, dialog.get());

    Click(*dialog, "cancelButton");
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << c.context;
    EXPECT_EQ(buffer, root_ + "a.exe") << c.context;
    EXPECT_EQ(Names(names), std::vector<std::string>{"prog.exe"}) << c.context;
  }
}

// Every input OK cannot take keeps the dialog as it was and says why.
TEST_F(SelectionDialogTest, RefusalsSayWhy) {
  const std::string longName = std::string(256, 'n') + ".vlx";
  struct Case {
    const char* what;
    std::function<void(SelectionDialogTest&, QDialog&)> act;
    QString text;
  } cases[] = {
      {"pattern in a missing directory", [](auto&, QDialog& d) { TypeName(d, "nosuch/*.vlx"), Click(d, "okButton"); },
       "Das Verzeichnis nosuch gibt es nicht."},
      {"missing directory", [](auto&, QDialog& d) { TypeName(d, "Sub/nosuch/"), Click(d, "okButton"); },
       "Das Verzeichnis Sub/nosuch gibt es nicht."},
      {"pattern in the directory part", [](auto&, QDialog& d) { TypeName(d, "*/a.vlx"), Click(d, "okButton"); },
       "Das Verzeichnis * gibt es nicht.\nMuster mit * oder ? gelten nur für Dateinamen."},
      {"name too long",
       [&](auto&, QDialog& d) {
         Child<QLineEdit>(d, "nameEdit")->setText(QString::fromStdString(longName));
         Click(d, "okButton");
       },
       "Der Name " + QString(29, 'n') + "…" + QString(25, 'n') +
           ".vlx ist zu lang: Ein Datei- oder Verzeichnisname hat höchstens 255 Byte."},
      {"blank at the start", [](auto&, QDialog& d) { TypeName(d, " neu.vlx"), Click(d, "okButton"); },
       "Der Name „ neu.vlx“ beginnt oder endet mit einem Leerzeichen, das Vendolux nicht speichern kann.\n"
       "Bitte wählen Sie eine Datei mit einem anderen Namen."},
      {"directory gone since it was listed",
       [this](auto&, QDialog& d) {
         fs::remove_all(dir_.path() / "Sub");
         DoubleClick(Child<QListWidget>(d, "directoryList"), "[Sub]");
       },
       "Das Verzeichnis " + Dir("Sub/") + " kann nicht gelesen werden."},
  };
  for (const auto& c : cases) {
    fs::create_directories(dir_.path() / "Sub");
    fs::current_path(dir_.path());
    boxes_.boxes.clear();
    std::string buffer = "*.vlx";
    TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei speichern", buffer, 1004);
    Open(dialog);
    c.act(*this, dialog);
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.boxes[0].text, c.text) << c.what;
    EXPECT_EQ(boxes_.boxes[0].caption, "Parameterdatei speichern") << c.what;
    EXPECT_EQ(boxes_.boxes[0].icon, MessageIcon::Exclamation) << c.what;
    EXPECT_EQ(boxes_.boxes[0].owner, &dialog) << c.what;
    EXPECT_TRUE(dialog.isVisible()) << c.what;
    EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir()) << c.what;
    EXPECT_EQ(buffer, "*.vlx") << c.what;
    dialog.reject();
  }
}

// Names with "*" or "?" are legal here: a listed one is chosen or entered as it is.
TEST_F(SelectionDialogTest, ListedNamesWithPatternCharactersAreTakenAsNames) {
  for (const char* name : {"we?rd.vlx", "weird.vlx", "st*r.vlx", "d?r/in.vlx"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    test::WriteFileBytes(dir_.path() / name, "x");
  }
  struct Case {
    const char* what;
    std::function<void(QDialog&)> act;
    std::string chosen;  // empty: the dialog stays open
    QStringList files;   // then: the files it lists
  } cases[] = {
      {"double-click",
       [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "fileList"), "we?rd.vlx"); },
       root_ + "we?rd.vlx",
       {}},
      {"selected, OK",
       [](QDialog& d) {
         auto* files = Child<QListWidget>(d, "fileList");
         files->setCurrentItem(files->findItems("st*r.vlx", Qt::MatchExactly).front());
         Click(d, "okButton");
       },
       root_ + "st*r.vlx",
       {}},
      {"directory selected, OK",
       [](QDialog& d) {
         auto* dirs = Child<QListWidget>(d, "directoryList");
         dirs->setCurrentItem(dirs->findItems("[d?r]", Qt::MatchExactly).front());
         Click(d, "okButton");
       },
       "",
       {"in.vlx"}},
      {"typed pattern",
       [](QDialog& d) { TypeName(d, "w*.vlx"), Click(d, "okButton"); },
       "",
       {"we?rd.vlx", "weird.vlx"}},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    std::string buffer = "*.vlx";
    TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei öffnen", buffer, 1002);
    Open(dialog);
    c.act(dialog);
    if (!c.chosen.empty()) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
      EXPECT_EQ(buffer, c.chosen) << c.what;
    } else {
      EXPECT_TRUE(dialog.isVisible()) << c.what;
      EXPECT_EQ(Texts(Child<QListWidget>(dialog, "fileList")), c.files) << c.what;
      dialog.reject();
    }
    EXPECT_TRUE(boxes_.boxes.empty()) << c.what;
  }
}

// Names the parameter file cannot hold: a line break anywhere, blanks at a file name's
// ends. Listed (line breaks shown as "↵"), refused when chosen.
TEST_F(SelectionDialogTest, NamesWithLineBreaksOrEdgeBlanksAreRefused) {
  for (const char* name : {"zeile\nx.txt", " vorn.txt", "dir\nbreak/a.txt"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    test::WriteFileBytes(dir_.path() / name, "x");
  }
  const QString lineBreak = "Der Name zeile↵x.txt enthält einen Zeilenumbruch, den Vendolux nicht speichern kann.";
  const QString blank =
      "Der Name „ vorn.txt“ beginnt oder endet mit einem Leerzeichen, das Vendolux nicht speichern kann.";
  struct Case {
    const char* what;
    int dialog;  // 0 single, 1 multiple files, 2 directory
    std::function<void(QDialog&)> act;
    QString text;
  } cases[] = {
      {"double-click, line break", 0, [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "fileList"), "zeile↵x.txt"); },
       lineBreak + "\nBitte wählen Sie eine Datei mit einem anderen Namen."},
      {"double-click, blank", 0, [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "fileList"), " vorn.txt"); },
       blank + "\nBitte wählen Sie eine Datei mit einem anderen Namen."},
      {"directory double-clicked", 0,
       [](QDialog& d) { DoubleClick(Child<QListWidget>(d, "directoryList"), "[dir↵break]"); },
       "Der Name dir↵break enthält einen Zeilenumbruch, den Vendolux nicht speichern kann.\n"
       "Bitte wählen Sie ein Verzeichnis mit einem anderen Namen."},
      {"directory dialog: selected, OK", 2,
       [](QDialog& d) {
         auto* dirs = Child<QListWidget>(d, "directoryList");
         dirs->setCurrentItem(dirs->findItems("[dir↵break]", Qt::MatchExactly).front());
         Click(d, "okButton");
       },
       "Der Name dir↵break enthält einen Zeilenumbruch, den Vendolux nicht speichern kann.\n"
       "Bitte wählen Sie ein Verzeichnis mit einem anderen Namen."},
      {"multiple: both", 1,
       [](QDialog& d) {
         Child<QListWidget>(d, "fileList")->selectAll();
         Click(d, "okButton");
       },
       lineBreak + "\n" + blank + "\nBitte wählen Sie Dateien mit anderen Namen."},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_.path());
    boxes_.boxes.clear();
    std::string buffer = root_ + "*.txt";
    TStringArray names;
    std::unique_ptr<QDialog> dialog;
    if (c.dialog == 0)
      dialog = std::make_unique<TSingleFileDialog>(nullptr, kSingleFileTemplate, "Quelldatei", buffer, 1101);
    else if (c.dialog == 1)
      dialog = std::make_unique<TMultiFileDialog>(nullptr, kMultiFileTemplate, "weitere Dateien", buffer, 1102, names);
    else
      dialog = std::make_unique<TDirectoryDialog>(nullptr, kDirectoryTemplate, "Zielverzeichnis", buffer, 1103);
    Open(*dialog);
    c.act(*dialog);
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.boxes[0].text, c.text) << c.what;
    EXPECT_EQ(Child<QLabel>(*dialog, "pathText")->text(), Dir()) << c.what;
    if (c.dialog == 1) {
      EXPECT_EQ(Names(names), (std::vector<std::string>{"notes.txt"})) << c.what;
    } else {
      EXPECT_TRUE(dialog->isVisible()) << c.what;
      EXPECT_EQ(buffer, root_ + "*.txt") << c.what;
      dialog->reject();
    }
  }
}

TEST_F(SelectionDialogTest, LongPathShowsItsStartAndItsLastDirectory) {
  std::string deep = root_;
  for (int i = 0; i < 6; ++i) deep += "Verzeichnis-mit-langem-Namen-" + std::to_string(i) + "/";
  deep += "Ziel/";
  fs::create_directories(deep);
  std::string buffer = deep;
  TDirectoryDialog dialog(nullptr, kDirectoryTemplate, "Zielverzeichnis", buffer, 1103);
  Open(dialog);
  auto* path = dialog.findChild<TPathLabel*>("pathText");
  ASSERT_NE(path, nullptr);
  const QString full = QString::fromStdString(PathTextOf(deep));
  EXPECT_EQ(path->text(), full);
  EXPECT_EQ(path->toolTip(), full);
  EXPECT_NE(path->ShownText(), full);
  EXPECT_TRUE(path->ShownText().startsWith(full.left(4))) << path->ShownText().toStdString();
  EXPECT_TRUE(path->ShownText().endsWith("…/Ziel")) << path->ShownText().toStdString();
}

// The keyboard: Tab into a list shows where the focus is, Down selects the only entry,
// and a list filled anew while it has the focus keeps a current entry.
TEST_F(SelectionDialogTest, KeyboardInTheLists) {
  fs::create_directories(dir_.path() / "one");
  test::WriteFileBytes(dir_.path() / "one" / "einzig.vlx", "x");
  std::string buffer = root_ + "one/*.vlx";
  TSingleFileDialog dialog(nullptr, kSingleFileTemplate, "Parameterdatei öffnen", buffer, 1002);
  Open(dialog);
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* files = Child<QListWidget>(dialog, "fileList");
  auto* dirs = Child<QListWidget>(dialog, "directoryList");
  auto* edit = Child<QLineEdit>(dialog, "nameEdit");
  // Typing replaces the proposed pattern, also after OK has listed a directory.
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "Sub");
  EXPECT_EQ(edit->text(), "Sub");
  edit->setText("../");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir());
  QTest::keyClicks(edit, "one");
  EXPECT_EQ(edit->text(), "one");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir("one/"));

  const QColor highlight = files->palette().color(QPalette::Highlight);
  auto frame = [](QListWidget* list) { return QColor(list->grab().toImage().pixel(0, list->height() / 2)); };
  EXPECT_NE(frame(files), highlight);

  files->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(files->hasFocus());
  EXPECT_EQ(frame(files), highlight);
  ASSERT_NE(files->currentItem(), nullptr);
  EXPECT_TRUE(files->selectedItems().isEmpty());
  QTest::keyClick(files, Qt::Key_Down);
  EXPECT_EQ(SelectedTexts(files), QStringList{"einzig.vlx"});
  EXPECT_EQ(Child<QLineEdit>(dialog, "nameEdit")->text(), "einzig.vlx");

  dirs->setFocus(Qt::TabFocusReason);
  EXPECT_NE(frame(files), highlight);
  QTest::keyClick(dirs, Qt::Key_Down);  // "[..]"
  EXPECT_EQ(Child<QLineEdit>(dialog, "nameEdit")->text(), "../*.vlx");
  QTest::keyClick(dirs, Qt::Key_Return);  // OK: into that directory, the list filled anew
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Child<QLabel>(dialog, "pathText")->text(), Dir());
  ASSERT_TRUE(dirs->hasFocus());
  ASSERT_NE(dirs->currentItem(), nullptr);
  EXPECT_EQ(dirs->currentItem()->text(), "[..]");
}

}  // namespace
}  // namespace vlx

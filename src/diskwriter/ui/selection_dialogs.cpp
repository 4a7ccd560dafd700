/*
 * A modal file-and-directory chooser with one base dialog and three variants: one file by name,
 * several files from one directory, or one directory. The template id decides which of the name
 * edit, file list and directory list exist, and each handler checks for the absent ones. The
 * current DirectoryListing is the shared state: list items point back into it by index or carry
 * the stored name, and each re-listing replaces it and refills the lists with signals blocked.
 * Setup waits for the first show, and the caller's path buffer is written only when a variant's Ok
 * accepts.
 */
#include "diskwriter/ui/selection_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/cp1252.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/message_box.h"
#include "platform/ui/path_label.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

using RefusedName = TFileSelectionDialog::RefusedName;

// The stored byte name, not the shown text, is what comparisons and results use.
constexpr int kNameRole = Qt::UserRole;         // file item: CP1252 name
// An index is valid only for the listing that filled the list; each re-listing rebuilds the items.
constexpr int kEntryRole = Qt::UserRole + 1;    // directory item: index into the listing
constexpr int kProblemRole = Qt::UserRole + 2;  // file item: the NameProblem of its name

// Names one sentence of a refusal lists at most.
constexpr qsizetype kMaxRefusedNamesShown = 5;
// Characters of a name a message shows at most.
constexpr qsizetype kMaxSubjectShown = 60;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

QString Quoted(const QString& name) { return QStringLiteral("„") + name + QStringLiteral("“"); }

// A very long name with its middle left out, so that the box stays readable.
QString Shortened(const QString& text) {
  if (text.size() <= kMaxSubjectShown) return text;
  // With 60 allowed, half is 29, so a long name shows its first 29 characters, an ellipsis and its
  // last 29, 59 in all.
  const qsizetype half = (kMaxSubjectShown - 1) / 2;
  return text.left(half) + QChar(0x2026) + text.right(half);
}

// Names are put together, not through QString::arg, so a "%1" in a name stays as it is.
QString ProblemSentence(QStringList names, NameProblem problem) {
  const bool one = names.size() == 1;
  // Only leading or trailing blanks get quotes, so that the user can see them.
  if (problem == NameProblem::EdgeBlank)
    for (QString& name : names) name = Quoted(name);
  QString list = names.mid(0, kMaxRefusedNamesShown).join(QStringLiteral(", "));
  // At most five names are listed; seven names, for example, become the first five followed by an
  // ellipsis.
  if (names.size() > kMaxRefusedNamesShown) list += QStringLiteral(", …");
  const QString subject = (one ? QStringLiteral("Der Name ") : QStringLiteral("Die Namen ")) + list;
  switch (problem) {
    case NameProblem::LineBreak:
      return subject + (one ? QStringLiteral(" enthält einen Zeilenumbruch, den Vendolux nicht speichern kann.")
                            : QStringLiteral(" enthalten Zeilenumbrüche, die Vendolux nicht speichern kann."));
    case NameProblem::EdgeBlank:
      return subject + (one ? QStringLiteral(" beginnt oder endet mit einem Leerzeichen, das Vendolux nicht "
                                             "speichern kann.")
                            : QStringLiteral(" beginnen oder enden mit Leerzeichen, die Vendolux nicht speichern "
                                             "kann."));
    case NameProblem::NotCp1252:
    // Characters outside CP1252 and the catch-all case share the generic sentence below.
    case NameProblem::None:
      break;
  }
  return subject + (one ? QStringLiteral(" enthält") : QStringLiteral(" enthalten")) +
         QStringLiteral(" Zeichen, die Vendolux nicht speichern kann.");
}

// One sentence per kind of problem, then what to do.
QString RefusalText(const std::vector<RefusedName>& refused, bool directory) {
  QString text;
  // Sentences come in this fixed order. Names with no problem fall into no group and are not
  // shown.
  for (NameProblem problem : {NameProblem::NotCp1252, NameProblem::LineBreak, NameProblem::EdgeBlank}) {
    QStringList names;
    for (const RefusedName& name : refused)
      if (name.problem == problem) names << name.shown;
    if (!names.isEmpty()) text += ProblemSentence(names, problem) + QLatin1Char('\n');
  }
  // Exactly one refused name takes the singular closing request; any other count takes the plural.
  if (refused.size() == 1)
    return text + (directory ? QStringLiteral("Bitte wählen Sie ein Verzeichnis mit einem anderen Namen.")
                             : QStringLiteral("Bitte wählen Sie eine Datei mit einem anderen Namen."));
  return text + (directory ? QStringLiteral("Bitte wählen Sie Verzeichnisse mit anderen Namen.")
                           : QStringLiteral("Bitte wählen Sie Dateien mit anderen Namen."));
}

// A directory as the user typed or sees it: without a trailing "/", except the root.
QString DirectoryText(const QString& directory) {
  // For example, "/tmp/" becomes "/tmp", while "/" stays as it is.
  return directory.size() > 1 && directory.endsWith(QLatin1Char('/')) ? directory.chopped(1) : directory;
}

struct TemplateControls {
  // Which controls the template has, whether files may be multi-selected, and the dialog's
  // starting size.
  bool nameEdit, files, directories, multiple;
  QSize size;
};

TemplateControls ControlsOf(int templateId) {
  switch (templateId) {
    case kSingleFileTemplate:
      return {true, true, true, false, {470, 330}};
    case kMultiFileTemplate:
      return {false, true, false, true, {360, 320}};
    case kDirectoryTemplate:
      return {false, false, true, false, {360, 320}};
    case kLhaAddTemplate:
      return {false, true, true, true, {470, 300}};
    // Unknown ids get the single-file layout.
    default:
      return {true, true, true, false, {470, 330}};
  }
}

// A list of the dialog. With the focus it shows a highlighted frame, and its current
// entry (the first, unless the user moved) carries the focus mark; Down or Up with
// nothing selected selects that entry, also in a list of one.
class TSelectionList : public QListWidget {
 public:
  // After the list was filled anew: a current entry again, where the focus mark can show.
  void MarkFirstIfFocused() {
    // NoUpdate makes the row current without selecting it, so no selection handler proposes a
    // name.
    if (hasFocus() && count() > 0 && !currentItem()) setCurrentRow(0, QItemSelectionModel::NoUpdate);
  }

 protected:
  bool event(QEvent* event) override {
    const bool done = QListWidget::event(event);
    // The frame is drawn after the list has painted itself, so the 2-pixel frame lies on top.
    if (event->type() == QEvent::Paint && hasFocus()) {
      QPainter painter(this);
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    return done;
  }
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    MarkFirstIfFocused();
    // Repaints so that the focus frame appears or disappears at once.
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QListWidget::focusOutEvent(event);
    update();
  }
  void keyPressEvent(QKeyEvent* event) override {
    const bool step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    // Only a plain first step with nothing selected is taken over here. In a one-entry list, for
    // example, Down would not move and so would never select.
    if (step && event->modifiers() == Qt::NoModifier && count() > 0 && selectedItems().isEmpty()) {
      QListWidgetItem* item = currentItem() ? currentItem() : this->item(0);
      // Selects the current entry, or the first one, instead of moving past it.
      setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
      scrollToItem(item);
      return;
    }
    QListWidget::keyPressEvent(event);
  }
};

QListWidget* MakeList(const char* objectName, bool multiple) {
  auto* list = new TSelectionList;
  list->setObjectName(QLatin1String(objectName));
  // Extended selection allows Ctrl and Shift ranges; otherwise only one entry can be selected at a
  // time.
  list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list->setMinimumWidth(130);
  return list;
}

QVBoxLayout* Labelled(const QString& label, QWidget* control) {
  auto* box = new QVBoxLayout;
  auto* text = new QLabel(label);
  // The buddy lets the label's mnemonic move the focus to the control.
  text->setBuddy(control);
  box->addWidget(text);
  box->addWidget(control, 1);
  return box;
}

}  // namespace

TFileSelectionDialog::TFileSelectionDialog(QWidget* owner, int templateId, const std::string& caption,
                                           std::string& pathBuffer, int helpContext)
    : QDialog(owner), templateId_(templateId), helpContext_(helpContext), caption_(caption), buffer_(pathBuffer) {
  // Controls the template lacks are never created here; every later use checks the pointer first.
  const TemplateControls controls = ControlsOf(templateId);
  setWindowTitle(ToQt(caption));
  setModal(true);

  auto* fields = new QVBoxLayout;
  if (controls.nameEdit) {
    nameEdit_ = new QLineEdit;
    nameEdit_->setObjectName(QStringLiteral("nameEdit"));
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Name:"));
    label->setBuddy(nameEdit_);
    row->addWidget(label);
    row->addWidget(nameEdit_, 1);
    fields->addLayout(row);
    // OK follows the edit: with an empty name, it is disabled.
    connect(nameEdit_, &QLineEdit::textChanged, this, &TFileSelectionDialog::UpdateOkButton);
  }
  pathText_ = new TPathLabel;
  pathText_->setObjectName(QStringLiteral("pathText"));
  pathText_->setMinimumWidth(100);
  pathText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Pfad:")));
    row->addWidget(pathText_, 1);
    fields->addLayout(row);
  }

  auto* lists = new QHBoxLayout;
  if (controls.files) {
    fileList_ = MakeList("fileList", controls.multiple);
    lists->addLayout(Labelled(QStringLiteral("&Dateien:"), fileList_), 1);
    connect(fileList_, &QListWidget::itemSelectionChanged, this, &TFileSelectionDialog::OnFileSelected);
    connect(fileList_, &QListWidget::itemDoubleClicked, this, &TFileSelectionDialog::OnFileActivated);
  }
  if (controls.directories) {
    dirList_ = MakeList("directoryList", false);
    lists->addLayout(Labelled(QStringLiteral("&Verzeichnisse:"), dirList_), 1);
    connect(dirList_, &QListWidget::itemSelectionChanged, this, &TFileSelectionDialog::OnDirectorySelected);
    connect(dirList_, &QListWidget::itemDoubleClicked, this, &TFileSelectionDialog::OnDirectoryActivated);
  }
  fields->addLayout(lists, 1);
  extraControls_ = new QVBoxLayout;
  fields->addLayout(extraControls_);

  auto* buttons = new QVBoxLayout;
  okButton_ = MakeDialogButton(DialogButton::Ok);
  okButton_->setDefault(true);
  QPushButton* cancel = MakeDialogButton(DialogButton::Cancel);
  QPushButton* help = MakeDialogButton(DialogButton::Help);
  for (QPushButton* button : {okButton_, cancel, help}) buttons->addWidget(button);
  buttons->addStretch(1);
  connect(okButton_, &QPushButton::clicked, this, [this] { Ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, helpContext_); });

  auto* top = new QHBoxLayout(this);
  top->addLayout(fields, 1);
  top->addLayout(buttons);
  resize(controls.size);
}

void TFileSelectionDialog::showEvent(QShowEvent* event) {
  // Set up once, on the first show rather than in the constructor, so that the variants'
  // SetupWindow takes effect.
  if (!setUp_) {
    setUp_ = true;
    SetupWindow();
  }
  QDialog::showEvent(event);
}

void TFileSelectionDialog::SetupWindow() {
  OpenAt(StartPointOf(buffer_));
  // The edit gets the start's file name, or the listing's pattern when there is none.
  if (nameEdit_) Propose(ToQt(start_.fileName.empty() ? listing_.pattern : start_.fileName));
  UpdateOkButton();
}

void TFileSelectionDialog::OpenAt(const StartPoint& start) {
  start_ = start;
  // If the start cannot be listed, an empty listing with the start's directory and pattern is
  // kept, and ListAndShow tries that directory once more.
  if (auto listing = OpeningListing(start_)) {
    listing_ = std::move(*listing);
  } else {
    listing_ = DirectoryListing{};
    listing_.directory = start_.directory;
    listing_.pattern = start_.pattern;
  }
  ListAndShow(listing_.directory, listing_.pattern);
}

bool TFileSelectionDialog::ListAndShow(const std::string& directory, const std::string& pattern) {
  auto listing = ListDirectory(directory, pattern);
  // On failure nothing changes: the listing and the lists still show the previous directory, and
  // the caller tells the user.
  if (!listing) return false;
  listing_ = std::move(*listing);
  SetPathText(PathTextOf(listing_.directory));
  if (fileList_) {
    ClearFileList();
    for (const auto& entry : listing_.files) AddFileItem(entry);
    static_cast<TSelectionList*>(fileList_)->MarkFirstIfFocused();
  }
  if (dirList_) {
    // Blocked so that clearing and refilling fire no selection handler that would propose a name.
    const QSignalBlocker blocker(dirList_);
    dirList_->clear();
    for (std::size_t i = 0; i < listing_.directories.size(); ++i) {
      const DirEntry& entry = listing_.directories[i];
      auto* item = new QListWidgetItem(Utf8(ShownText(entry)), dirList_);
      // An index into listing_.directories, read back by SelectedDirEntry and
      // OnDirectoryActivated.
      item->setData(kEntryRole, static_cast<int>(i));
      // Where the entry leads; "[-/-]" and "[-~-]" say it only in short.
      item->setToolTip(entry.usable() ? ToQt(PathTextOf(entry.directory))
                                      : ToQt(listing_.directory) + Utf8(ShownName(entry.nativeName)));
    }
    static_cast<TSelectionList*>(dirList_)->MarkFirstIfFocused();
  }
  return true;
}

void TFileSelectionDialog::SetPathText(const std::string& text) { pathText_->SetPath(ToQt(text)); }

void TFileSelectionDialog::ClearFileList() {
  if (!fileList_) return;
  const QSignalBlocker blocker(fileList_);
  fileList_->clear();
}

QListWidgetItem* TFileSelectionDialog::AddFileItem(const FileEntry& entry) {
  auto* item = new QListWidgetItem(Utf8(ShownText(entry)), fileList_);
  // The QByteArray keeps the CP1252 bytes unchanged, and FileItemName reads them back.
  item->setData(kNameRole, QByteArray::fromStdString(entry.name));
  item->setData(kProblemRole, static_cast<int>(entry.problem));
  return item;
}

std::string TFileSelectionDialog::FileItemName(const QListWidgetItem* item) {
  return item->data(kNameRole).toByteArray().toStdString();
}

NameProblem TFileSelectionDialog::FileItemProblem(const QListWidgetItem* item) {
  return static_cast<NameProblem>(item->data(kProblemRole).toInt());
}

bool TFileSelectionDialog::FileItemUsable(const QListWidgetItem* item) {
  // Only items without a name problem may be chosen or kept selected.
  return FileItemProblem(item) == NameProblem::None;
}

const DirEntry* TFileSelectionDialog::SelectedDirEntry() const {
  if (!dirList_) return nullptr;
  const auto selected = dirList_->selectedItems();
  // No selection or several selected items count as no choice.
  if (selected.size() != 1) return nullptr;
  const auto index = static_cast<std::size_t>(selected.front()->data(kEntryRole).toInt());
  // The index is checked against the current listing, so a stale one yields null.
  return index < listing_.directories.size() ? &listing_.directories[index] : nullptr;
}

void TFileSelectionDialog::RefuseNames(const std::vector<RefusedName>& names, bool directory) {
  Tell(RefusalText(names, directory));
}

void TFileSelectionDialog::Refuse(const NameInput& input) {
  const QString subject = Utf8(input.subject);
  switch (input.reason) {
    case NameInput::Empty:
      // An empty input only beeps, with no message box.
      QApplication::beep();
      return;
    case NameInput::NotKept:
      RefuseNames({{subject, input.problem}}, input.aboutDirectory);
      return;
    case NameInput::NoSuchDirectory:
      Tell(QStringLiteral("Das Verzeichnis ") + DirectoryText(subject) + QStringLiteral(" gibt es nicht."));
      return;
    case NameInput::PatternInDirectory:
      Tell(QStringLiteral("Das Verzeichnis ") + DirectoryText(subject) +
           QStringLiteral(" gibt es nicht.\nMuster mit * oder ? gelten nur für Dateinamen."));
      return;
    case NameInput::NameTooLong:
      // The name is joined outside arg, so only the limit fills %1, even if the name contains one.
      Tell(QStringLiteral("Der Name ") + Shortened(subject) +
           QStringLiteral(" ist zu lang: Ein Datei- oder Verzeichnisname hat höchstens %1 Byte.").arg(kMaxNameLength));
      return;
    case NameInput::PathTooLong:
      Tell(QStringLiteral("Der Pfad ") + Shortened(subject) +
           QStringLiteral(" ist zu lang: Ein Pfad hat höchstens %1 Byte.").arg(kMaxPathLength));
      return;
  }
}

void TFileSelectionDialog::RefuseUnreadable(const std::string& directory) {
  Tell(QStringLiteral("Das Verzeichnis ") + ToQt(PathTextOf(directory)) +
       QStringLiteral(" kann nicht gelesen werden."));
}

void TFileSelectionDialog::Tell(const QString& text) {
  // Every refusal beeps and shows an exclamation box under the dialog's caption.
  QApplication::beep();
  MessageBoxes().Show(this, ToQt(caption_), text, MessageIcon::Exclamation, MessageButtons::Ok);
}

void TFileSelectionDialog::Ok() { accept(); }

void TFileSelectionDialog::OnFileSelected() {
  if (!nameEdit_) return;
  const auto selected = fileList_->selectedItems();
  // When several items are selected, the proposal stays as it was.
  if (selected.size() == 1) Propose(selected.front()->text());
}

void TFileSelectionDialog::Propose(const QString& name) {
  nameEdit_->setText(name);
  // What the user types replaces the proposal rather than being added to it.
  nameEdit_->selectAll();
}

void TFileSelectionDialog::OnFileActivated(QListWidgetItem* item) {
  if (nameEdit_) Propose(item->text());
  // A double click chooses at once through Ok; with a name edit, the item's text is put there
  // first.
  Ok();
}

void TFileSelectionDialog::OnDirectorySelected() {
  if (!nameEdit_) return;
  const DirEntry* entry = SelectedDirEntry();
  // With nothing or several selected, the edit stays as it is.
  if (!entry) return;
  // A name that cannot be used goes into the edit as it is shown; OK then refuses it.
  Propose(entry->usable() ? ToQt(NameEditTextFor(*entry, listing_.pattern))
                          : Utf8(ShownName(entry->nativeName)) + QLatin1Char('/') + ToQt(listing_.pattern));
}

void TFileSelectionDialog::OnDirectoryActivated(QListWidgetItem* item) {
  const auto index = static_cast<std::size_t>(item->data(kEntryRole).toInt());
  if (index >= listing_.directories.size()) return;
  const DirEntry& entry = listing_.directories[index];
  // An unusable directory is refused at once rather than entered.
  if (!entry.usable()) {
    RefuseNames({{Utf8(ShownName(entry.nativeName)), entry.problem}}, true);
    return;
  }
  const std::string target = entry.directory;
  if (!ListAndShow(target, listing_.pattern)) {
    RefuseUnreadable(target);
    return;
  }
  // The pattern carries over to the new directory and is proposed again as the name.
  if (nameEdit_) Propose(ToQt(listing_.pattern));
}

void TFileSelectionDialog::UpdateOkButton() {
  // In variants without a name edit, nothing here disables OK.
  if (nameEdit_) okButton_->setEnabled(!nameEdit_->text().isEmpty());
}

// ---------------------------------------------------------------------------

TSingleFileDialog::TSingleFileDialog(QWidget* owner, int templateId, const std::string& caption,
                                     std::string& pathBuffer, int helpContext)
    : TFileSelectionDialog(owner, templateId, caption, pathBuffer, helpContext) {}

void TSingleFileDialog::SetupWindow() {
  TFileSelectionDialog::SetupWindow();
  // Selects and scrolls to the entry whose stored name matches the start's file name, if it is
  // listed.
  if (!FileList()) return;
  const std::string wanted = Start().fileName;
  for (int i = 0; i < FileList()->count(); ++i) {
    QListWidgetItem* item = FileList()->item(i);
    // Stored bytes are compared, not the shown text, so a name shown differently still matches.
    if (!wanted.empty() && FileItemName(item) == wanted) {
      FileList()->setCurrentItem(item);
      FileList()->scrollToItem(item);
      return;
    }
  }
}

void TSingleFileDialog::Ok() {
  // This variant works only from the edit; without one, OK does nothing.
  if (!NameEdit()) return;
  const NameInput input = InterpretNameInput(NameEdit()->text().toStdString(), Listing());
  switch (input.kind) {
    case NameInput::Refuse:
      Refuse(input);
      return;
    case NameInput::ChangeListing:
      // A directory or pattern typed into the edit re-lists instead of closing the dialog, and the
      // pattern then becomes the proposal.
      if (!ListAndShow(input.directory, input.pattern)) {
        RefuseUnreadable(input.directory);
        return;
      }
      Propose(ToQt(Listing().pattern));
      return;
    case NameInput::Choose:
      // Only a chosen path reaches the caller's buffer, and only then is the dialog accepted.
      PathBuffer() = input.path;
      accept();
      return;
  }
}

// ---------------------------------------------------------------------------

TMultiFileDialog::TMultiFileDialog(QWidget* owner, int templateId, const std::string& caption, std::string& pathBuffer,
                                   int helpContext, TStringArray& names)
    : TFileSelectionDialog(owner, templateId, caption, pathBuffer, helpContext), names_(names) {
  // A second handler on the same signal, beside the base class's OnFileSelected, which returns at
  // once when there is no name edit.
  if (FileList()) connect(FileList(), &QListWidget::itemSelectionChanged, this, &TMultiFileDialog::OnSelectionChanged);
}

void TMultiFileDialog::SetupWindow() {
  TFileSelectionDialog::SetupWindow();
  if (!FileList()) return;
  // Blocked so that the preselection does not run OnSelectionChanged.
  const QSignalBlocker blocker(FileList());
  for (int i = 0; i < FileList()->count(); ++i) {
    QListWidgetItem* item = FileList()->item(i);
    // Stored names whose items cannot be used are not selected again.
    if (!FileItemUsable(item)) continue;
    const std::string name = FileItemName(item);
    for (const auto& stored : names_) {
      if (stored == name) {
        item->setSelected(true);
        break;
      }
    }
  }
}

void TMultiFileDialog::OnSelectionChanged() {
  const QSignalBlocker blocker(FileList());
  for (int i = 0; i < FileList()->count(); ++i) {
    QListWidgetItem* item = FileList()->item(i);
    // Only unusable items that became selected are deselected and remembered.
    if (!item->isSelected() || FileItemUsable(item)) continue;
    item->setSelected(false);
    const bool known = std::any_of(refused_.begin(), refused_.end(),
                                   [item](const RefusedName& name) { return name.shown == item->text(); });
    // Each shown name is collected once, however often it is selected.
    if (!known) refused_.push_back({item->text(), FileItemProblem(item)});
  }
  // Not from inside the list's mouse handling: a modal box there would leave it mid-click.
  if (!refused_.empty() && !tellPending_) {
    // The flag keeps further selection changes from queuing a second call before the first one
    // runs.
    tellPending_ = true;
    QMetaObject::invokeMethod(this, &TMultiFileDialog::TellRefused, Qt::QueuedConnection);
  }
}

void TMultiFileDialog::TellRefused() {
  tellPending_ = false;
  if (refused_.empty()) return;
  // The list is taken out before the modal box opens, so selections made during the box start a
  // fresh list.
  RefuseNames(std::exchange(refused_, {}), false);
}

void TMultiFileDialog::Ok() {
  // Pending refusals are shown before closing; the queued call then finds none.
  TellRefused();
  // The buffer gets the listed directory; the chosen names go into names_.
  PathBuffer() = Listing().directory;
  std::vector<std::string> listed;
  std::vector<bool> selected;
  if (FileList()) {
    for (int i = 0; i < FileList()->count(); ++i) {
      const QListWidgetItem* item = FileList()->item(i);
      if (!FileItemUsable(item)) continue;
      listed.push_back(FileItemName(item));
      selected.push_back(item->isSelected());
    }
  }
  // The stored names are replaced entirely, so an empty selection leaves them empty.
  names_.Clear();
  // The two parallel vectors pair each usable name with its selection state for
  // SelectedNamesInListOrder.
  for (auto& name : SelectedNamesInListOrder(listed, selected)) names_.Add(std::move(name));
  accept();
}

// ---------------------------------------------------------------------------

TDirectoryDialog::TDirectoryDialog(QWidget* owner, int templateId, const std::string& caption,
                                   std::string& directoryBuffer, int helpContext)
    : TFileSelectionDialog(owner, templateId, caption, directoryBuffer, helpContext) {}

void TDirectoryDialog::SetupWindow() {
  // Only the buffer's directory counts; its file name, if any, is ignored.
  StartPoint start = StartPointOf(PathBuffer());
  // All entries are listed with *.*. The base setup is not run, so no name is proposed.
  start.pattern = "*.*";
  start.fileName.clear();
  OpenAt(start);
}

void TDirectoryDialog::Ok() {
  // OK with a subdirectory selected that cannot be used means to enter it: refused.
  const NameInput input = InterpretDirectoryChoice(Listing(), SelectedDirEntry());
  // Anything other than a choice is refused with the same messages used for typed names.
  if (input.kind != NameInput::Choose) {
    Refuse(input);
    return;
  }
  // The text form of the chosen path is what DirectoryResultOf turns into the buffer's value.
  PathBuffer() = DirectoryResultOf(PathTextOf(input.path));
  accept();
}

}  // namespace vlx

/*
 * Shows the workspace's address records a page at a time, with a header line and the sum of all
 * payments. TAddressListModel only reads the shared TAddressArray and makes each line's text on
 * demand from the current page range and view. TAddressListState holds the page, the view and the
 * remembered line, and decides which buttons are enabled. Rebuild passes its range to the model,
 * then restores the selection and the button states. The buttons hand the selected array indexes
 * to the address commands and then refresh the lines, the total and the selection. A modeless find
 * dialog calls back through StartSearch, ShowMatch, ClearSelection and FindDialogClosed.
 */
#include "addresses/ui/address_list_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "addresses/address_list_commands.h"
#include "addresses/address_print.h"
#include "addresses/ui/address_printer.h"
#include "addresses/ui/find_dialog.h"
#include "platform/cp1252.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"

namespace vlx {
namespace {

// Characters of a line the list shows without widening the dialog: view 0 whole.
constexpr int kVisibleCharacters = 74;
// The list's minimum height is this many lines.
constexpr int kVisibleLines = 20;
// Lines kept visible after a selected line, where the page has them.
constexpr int kLinesAfterSelection = 19;

}  // namespace

// The same fallback as the input dialog's font: any fixed-pitch font keeps the columns aligned.
QFont AddressListFont() {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(10);
  return font;
}

// --- The model ---------------------------------------------------------------------------

TAddressListModel::TAddressListModel(const TAddressArray& addresses, QObject* parent)
    : QAbstractListModel(parent), addresses_(addresses) {}

// Resets the whole model, so the view drops its rows and selection and asks for rowCount and data
// again; this is why Rebuild restores the selection afterwards.
void TAddressListModel::Show(AddressPageRange range, int view) {
  beginResetModel();
  range_ = range;
  view_ = view;
  endResetModel();
}

// After one record changes, only its line is redrawn, for the display role only.
void TAddressListModel::LineChanged(int row) {
  const QModelIndex i = index(row);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

// A flat list: only the invisible root has rows, as many as the page range holds.
int TAddressListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : range_.size(); }

QVariant TAddressListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // The row's offset is added to the page's first index; on a page starting at 880, row 5 is
  // record 885.
  const int record = range_.first + index.row();
  // The card may have lost records since the last rebuild.
  if (record >= addresses_.Count()) return {};
  return ToQt(ListLine(addresses_.At(record), view_));
}

// --- The dialog ----------------------------------------------------------------------------

TAddressListDialog::TAddressListDialog(QWidget* owner, TWorkspace& workspace, UserDialogs& dialogs)
    : QDialog(owner), workspace_(workspace), dialogs_(dialogs) {
  // The records' total is computed once here. It is then passed to ChangeAddress and
  // DeleteAddresses, and ShowTotal displays it again after each of them.
  setWindowTitle(ToQt(AddressListCaption()));
  setModal(true);
  totalCents_ = TotalCents(Addresses());
  // Each opening of the list starts with an empty search text.
  workspace_.FindText.clear();

  const QFont fixed = AddressListFont();
  const QFontMetrics fixedMetrics(fixed);

  list_ = new QListView;
  list_->setObjectName(QStringLiteral("addressList"));
  list_->setFont(fixed);
  // Uniform row sizes let the view skip measuring each line, which matters on long pages.
  list_->setUniformItemSizes(true);
  // Several lines can be selected with Shift and Ctrl. Delete, copy and print take all of them;
  // change takes only the first.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Lines wider than the list are cut, not scrolled or elided. The other columns are reached by
  // changing the view.
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setTextElideMode(Qt::ElideNone);
  list_->setWordWrap(false);
  model_ = new TAddressListModel(Addresses(), this);
  list_->setModel(model_);
  // A line's text starts this far inside the list's frame; the header starts there too.
  const int textMargin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  const int frame = list_->frameWidth();
  const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  // The minimum width is 74 digit widths plus frame and text margin on both sides plus the scroll
  // bar. The minimum height is 20 line heights plus the top and bottom frame.
  list_->setMinimumSize(fixedMetrics.horizontalAdvance(QString(kVisibleCharacters, QLatin1Char('0'))) +
                            2 * (frame + textMargin) + scrollBar,
                        fixedMetrics.height() * kVisibleLines + 2 * frame);

  header_ = new QLabel;
  header_->setObjectName(QStringLiteral("header"));
  header_->setFont(fixed);
  header_->setTextFormat(Qt::PlainText);
  header_->setWordWrap(false);
  header_->setIndent(0);
  header_->setMinimumWidth(1);
  // The Ignored horizontal policy keeps a long header from widening the dialog; the header is cut
  // at its frame instead.
  header_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The black frame around the header; what of the header does not fit is cut at it.
  auto* headerFrame = new QFrame;
  headerFrame->setFrameShape(QFrame::Box);
  auto* headerLine = new QHBoxLayout(headerFrame);
  // The left margin subtracts the box's own frame, so the header text starts at the same x as the
  // list's text and its columns line up with the list's.
  headerLine->setContentsMargins(frame + textMargin - headerFrame->frameWidth(), 1, 1, 1);
  headerLine->addWidget(header_);

  auto* cardFrame = new QFrame;
  cardFrame->setFrameShape(QFrame::StyledPanel);
  cardFrame->setFrameShadow(QFrame::Sunken);
  auto* card = new QVBoxLayout(cardFrame);
  card->addWidget(headerFrame);
  card->addWidget(list_, 1);

  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  QPushButton* ok = MakeDialogButton(DialogButton::Ok);
  ok->setDefault(true);
  QPushButton* help = MakeDialogButton(DialogButton::Help);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(help, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, kHelpContextAddressList); });

  using namespace listbutton;
  // Each button's id, its label (also used as tooltip and accessible name), its icon's resource
  // suffix, and its tool-button style.
  const struct {
    int id;
    const char* text;
    const char* face;
    int style;
  } specs[] = {
      {ViewLeft, "<", "left", Qt::ToolButtonIconOnly},
      {ViewRight, ">", "right", Qt::ToolButtonIconOnly},
      {FirstView, "<<", "first", Qt::ToolButtonIconOnly},
      {LastView, ">>", "last", Qt::ToolButtonIconOnly},
      {PageUp, "^", "up", Qt::ToolButtonIconOnly},
      {PageDown, "v", "down", Qt::ToolButtonIconOnly},
      {FirstPage, "^^", "top", Qt::ToolButtonIconOnly},
      {LastPage, "vv", "bottom", Qt::ToolButtonIconOnly},
      {Change, "Ändern", "change", Qt::ToolButtonTextUnderIcon},
      {Delete, "Löschen", "delete", Qt::ToolButtonTextUnderIcon},
      {Find, "Suchen", "find", Qt::ToolButtonTextUnderIcon},
      {Copy, "Ablage", "copy", Qt::ToolButtonTextBesideIcon},
      {Print, "Drucken", "print", Qt::ToolButtonTextBesideIcon},
  };
  for (const auto& s : specs)
    buttons_[s.id] = MakeButton(s.id, QString::fromUtf8(s.text), QString::fromLatin1(s.face), s.style);

  // The work of each button, connected by id after all buttons exist.
  const struct {
    int id;
    std::function<void()> work;
  } actions[] = {
      {ViewLeft, [this] { MoveView(ViewMove::Left); }},
      {ViewRight, [this] { MoveView(ViewMove::Right); }},
      {FirstView, [this] { MoveView(ViewMove::First); }},
      {LastView, [this] { MoveView(ViewMove::Last); }},
      {PageUp, [this] { MovePage(PageMove::Up); }},
      {PageDown, [this] { MovePage(PageMove::Down); }},
      {FirstPage, [this] { MovePage(PageMove::First); }},
      {LastPage, [this] { MovePage(PageMove::Last); }},
      {Change, [this] { ChangeSelected(); }},
      {Delete, [this] { DeleteSelected(); }},
      {Find, [this] { OpenFindDialog(); }},
      {Copy, [this] { CopySelected(); }},
      {Print, [this] { PrintSelected(); }},
  };
  for (const auto& a : actions) connect(buttons_[a.id], &QToolButton::clicked, this, a.work);

  auto* arrowFrame = new QFrame;
  arrowFrame->setFrameShape(QFrame::StyledPanel);
  arrowFrame->setFrameShadow(QFrame::Sunken);
  auto* arrows = new QGridLayout(arrowFrame);
  arrows->setContentsMargins(2, 2, 2, 2);
  arrows->setSpacing(1);
  // View moves are on the top row and page moves on the bottom row.
  const int arrowIds[2][4] = {{ViewLeft, ViewRight, FirstView, LastView}, {PageUp, PageDown, FirstPage, LastPage}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 4; ++column) arrows->addWidget(buttons_[arrowIds[row][column]], row, column);

  total_ = new QLabel;
  total_->setObjectName(QStringLiteral("total"));
  total_->setFont(fixed);
  total_->setTextFormat(Qt::PlainText);
  total_->setAlignment(Qt::AlignCenter);
  total_->setFrameShape(QFrame::Box);
  total_->setMargin(2);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ok);
  bottom->addWidget(help);
  bottom->addSpacing(6);
  bottom->addWidget(arrowFrame);
  bottom->addSpacing(6);
  for (int id : {Change, Delete, Find}) bottom->addWidget(buttons_[id]);
  bottom->addSpacing(6);
  for (int id : {Copy, Print}) bottom->addWidget(buttons_[id]);
  bottom->addStretch(1);
  bottom->addWidget(total_);

  auto* top = new QVBoxLayout(this);
  top->addWidget(cardFrame, 1);
  top->addWidget(rule);
  top->addLayout(bottom);

  // Each selection change recomputes which record buttons apply.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TAddressListDialog::UpdateRecordButtons);
  connect(list_, &QListView::doubleClicked, this, [this] { ChangeSelected(); });

  // Order matters: the header for the current view, then Rebuild fills the first page and sets the
  // buttons, then the total.
  ShowHeader();
  Rebuild();
  ShowTotal();
  list_->setFocus();
}

TAddressListDialog::~TAddressListDialog() = default;

// The object name is built from the control id, for example button1111. The icon comes from the
// resource file. When it has sizes, it is shown at its first size; otherwise the default icon size
// is kept.
QToolButton* TAddressListDialog::MakeButton(int id, const QString& text, const QString& face, int style) {
  auto* button = new QToolButton;
  button->setObjectName(QStringLiteral("button%1").arg(id));
  button->setText(text);
  button->setToolTip(text);
  button->setAccessibleName(text);
  button->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(style));
  button->setFocusPolicy(Qt::StrongFocus);
  const QIcon icon(QStringLiteral(":/images/addresslist_%1.png").arg(face));
  button->setIcon(icon);
  const QList<QSize> sizes = icon.availableSizes();
  if (!sizes.isEmpty()) button->setIconSize(sizes.first());
  return button;
}

// The QPointer becomes null once the find dialog is deleted, so this returns null after it closes.
TFindDialog* TAddressListDialog::FindDialog() const { return findDialog_.data(); }

QString TAddressListDialog::HeaderText() const { return header_->text(); }
QString TAddressListDialog::TotalText() const { return total_->text(); }

// Returns nullptr for an id that has no button.
QAbstractButton* TAddressListDialog::Button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

// Page rows are turned into array indexes and sorted, because selectedRows follows the order of
// selection. With a first index of 880, rows 3 and 1 give 881 and 883.
std::vector<int> TAddressListDialog::SelectedIndexes() const {
  std::vector<int> indexes;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    indexes.push_back(model_->FirstIndex() + index.row());
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

void TAddressListDialog::ShowHeader() { header_->setText(ToQt(ListHeader(state_.View()))); }

void TAddressListDialog::ShowTotal() { total_->setText(ToQt(vlx::TotalText(totalCents_))); }

// Shows the wait cursor while the state computes the page range for the current record count and
// the model is reset.
void TAddressListDialog::Rebuild() {
  WaitCursor wait;
  model_->Show(state_.Rebuild(Addresses().Count()), state_.View());
  // A page filled anew shows its top, unless a remembered line is scrolled into view.
  list_->scrollToTop();
  UpdatePageButtons();
  // The restore must follow the reset, which cleared the selection; the record buttons are then
  // set for the restored selection.
  RestoreSelection();
  UpdateRecordButtons();
}

// Stores the first selected line relative to the page, or -1 when nothing is selected.
void TAddressListDialog::RememberSelection() {
  const std::vector<int> selected = SelectedIndexes();
  state_.SetRememberedLine(selected.empty() ? -1 : selected.front() - model_->FirstIndex());
}

void TAddressListDialog::RestoreSelection() {
  QItemSelectionModel* selection = list_->selectionModel();
  const int line = state_.RememberedLine();
  const int lines = model_->rowCount();
  if (line < 0 || line >= lines) {
    selection->clearSelection();
    return;
  }
  // Up to 19 lines after it in view, then the line itself.
  list_->scrollTo(model_->index(std::min(lines - 1, line + kLinesAfterSelection)));
  const QModelIndex index = model_->index(line);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  list_->scrollTo(index);
}

void TAddressListDialog::UpdatePageButtons() {
  using namespace listbutton;
  // Only the view and page flags are read here, from a call with a selection count of zero.
  const AddressListButtons b = state_.Buttons(0);
  buttons_[ViewLeft]->setEnabled(b.viewLeft);
  buttons_[ViewRight]->setEnabled(b.viewRight);
  buttons_[FirstView]->setEnabled(b.firstView);
  buttons_[LastView]->setEnabled(b.lastView);
  buttons_[PageUp]->setEnabled(b.pageUp);
  buttons_[PageDown]->setEnabled(b.pageDown);
  buttons_[FirstPage]->setEnabled(b.firstPage);
  buttons_[LastPage]->setEnabled(b.lastPage);
}

void TAddressListDialog::UpdateRecordButtons() {
  using namespace listbutton;
  // The record buttons depend on how many lines are selected.
  const AddressListButtons b = state_.Buttons(static_cast<int>(list_->selectionModel()->selectedRows().size()));
  buttons_[Change]->setEnabled(b.change);
  buttons_[Delete]->setEnabled(b.remove);
  buttons_[Copy]->setEnabled(b.copy);
  buttons_[Print]->setEnabled(b.print);
}

// The selection is remembered before the move, so the same line of the page is selected again in
// the new view. If the state refuses the move, nothing is redrawn.
void TAddressListDialog::MoveView(ViewMove move) {
  RememberSelection();
  if (!state_.MoveView(move)) return;
  ShowHeader();
  Rebuild();
}

// If the state refuses the move, nothing is rebuilt.
void TAddressListDialog::MovePage(PageMove move) {
  if (!state_.MovePage(move)) return;
  Rebuild();
}

// Changes only the first selected record. Its row is taken before the change; on success, only
// that line is redrawn and it is selected alone again.
void TAddressListDialog::ChangeSelected() {
  const std::vector<int> indexes = SelectedIndexes();
  if (indexes.empty()) return;
  const int row = indexes.front() - model_->FirstIndex();
  if (!ChangeAddress(workspace_, dialogs_, indexes.front(), totalCents_)) return;
  model_->LineChanged(row);
  list_->selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
  ShowTotal();
}

// Deletes all selected records. Deleting shifts the records, so the page is rebuilt.
void TAddressListDialog::DeleteSelected() {
  const std::vector<int> indexes = SelectedIndexes();
  if (indexes.empty()) return;
  if (!DeleteAddresses(workspace_, dialogs_, indexes, totalCents_)) return;
  // The line remembered before now holds another record: nothing is selected.
  state_.SetRememberedLine(-1);
  Rebuild();
  ShowTotal();
}

// Only one find dialog exists at a time; a click while it is open does nothing.
void TAddressListDialog::OpenFindDialog() {
  if (findDialog_) return;
  findDialog_ = new TFindDialog(*this, workspace_, dialogs_);
  findDialog_->ShowBeside(this);
}

// The clipboard callback receives both the plain text and the CSV form of the selected records.
void TAddressListDialog::CopySelected() {
  const std::vector<int> indexes = SelectedIndexes();
  if (indexes.empty()) return;
  CopyAddresses(Addresses(), dialogs_, indexes,
                [](const std::string& text, const std::string& csv) { PutTextOnClipboard(text, csv); });
}

// The printer object lives only for this call; PrintAddresses drives it from start to end.
void TAddressListDialog::PrintSelected() {
  const std::vector<int> indexes = SelectedIndexes();
  if (indexes.empty()) return;
  TQtAddressPrinter printer;
  PrintAddresses(Addresses(), dialogs_, indexes, printer);
}

void TAddressListDialog::ClearSelection() {
  state_.SetRememberedLine(-1);
  RestoreSelection();
}

// MovePage rebuilds only when the list is not already on the first page. The view is scrolled to
// the top in either case.
void TAddressListDialog::StartSearch() {
  ClearSelection();
  if (state_.Page() != 0) MovePage(PageMove::First);
  list_->scrollToTop();
  UpdateRecordButtons();
}

void TAddressListDialog::ShowMatch(int index) {
  const int page = state_.Page();
  state_.ShowPageOf(index, Addresses().Count());
  state_.SetRememberedLine(index - AddressPage(state_.Page(), Addresses().Count()).first);
  if (state_.Page() != page) {
    Rebuild();
  } else {
    RestoreSelection();
  }
}

// Enables Suchen again and refreshes the record buttons for the current selection.
void TAddressListDialog::FindDialogClosed() {
  buttons_[listbutton::Find]->setEnabled(true);
  UpdateRecordButtons();
}

// The find dialog is closed with the list, whether the list ends by OK, Escape or any other way.
void TAddressListDialog::done(int result) {
  if (findDialog_) findDialog_->close();
  QDialog::done(result);
}

}  // namespace vlx

/*
 * Drives the program's one main window: a tiled client area carrying the tool bar and status bar,
 * one menu set per mode, and a table of command handlers. Menus and tool buttons post commands.
 * RunCommand shows the command's help text in the message field, calls its handler and restores
 * the idle text. As the workspace's listener, the window updates item states, the caption and the
 * save mark for each WorkspaceChange. Menu help in the status bar follows hovering and is cleared
 * from a zero-delay timer once no menu is open.
 */
#include "app/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

#include "addresses/address_command_rules.h"
#include "app/close_query.h"
#include "app/ui/status_bar.h"
#include "app/ui/tool_bar.h"
#include "params/para_file.h"
#include "params/para_file_commands.h"
#include "platform/command_ids.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/repaint.h"

namespace vlx {
namespace {

// Tiles are square, 120 px on a side. The tool bar height is also the fallback when the client
// area has no main window.
constexpr int kTileSize = 120;
constexpr int kToolBarHeight = 40;

// The MenuId value is used directly as the index into menus_.
std::size_t ModeIndex(MenuId menu) { return static_cast<std::size_t>(menu); }

// 230 follows the customers and the chart window; the main menu checks it while the
// window is open.
void ApplyAnalysisCommandState(TMainWindow& window, const TWorkspace& workspace) {
  // Whether Analysis is enabled depends on the customer count and on whether the chart window is
  // open. The main-menu item is checkable only while the window is open, so a closed window shows
  // no mark box.
  const bool open = workspace.ChartWindowOpen();
  window.EnableCommand(cm::Analysis, AnalysisCommandEnabled(workspace.ParaSet().Addresses.Count(), open));
  if (QAction* item = window.MenuItem(MenuId::Main, cm::Analysis)) {
    item->setCheckable(open);
    item->setChecked(open);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Client area

TClientArea::TClientArea(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Example: width 550, height 350, tool bar 40, status bar 19. That gives 4 columns and
// (350-40-19)/120 = 2 rows. x starts at 70/2-120 = -85, so 6 columns sit at -85 through 515 and 3
// rows at y 40, 160 and 280. The last column and row reach past the edges.
std::vector<QPoint> TClientArea::TilePositions(int width, int height, int toolBarHeight, int statusBarHeight) {
  // Centred columns with one spare column at each side; rows from below the tool bar,
  // one more than fits, so a small area still shows one row.
  const int columns = width / kTileSize;
  const int rows = (height - toolBarHeight - statusBarHeight) / kTileSize;
  std::vector<QPoint> positions;
  // The negative start puts the left spare column partly off-screen, and the centring offset
  // splits the leftover width evenly.
  int x = (width % kTileSize) / 2 - kTileSize;
  for (int c = 0; c < columns + 2; ++c, x += kTileSize) {
    int y = toolBarHeight;
    for (int r = 0; r < rows + 1; ++r, y += kTileSize) positions.emplace_back(x, y);
  }
  return positions;
}

void TClientArea::paintEvent(QPaintEvent*) {
  // WA_OpaquePaintEvent is set, so Qt erases nothing beforehand, and the fill below must cover the
  // whole rect.
  QPainter painter(this);
  const auto* window = qobject_cast<const TMainWindow*>(this->window());
  // If the widget is not inside a TMainWindow, fixed heights of 40 and 19 stand in for the bars.
  const int toolBarHeight = window ? window->ToolBar()->GetHeight() : kToolBarHeight;
  const int statusBarHeight = window ? window->StatusBar()->GetHeight() : 19;
  // Whatever the tiles leave (only below the last row) stays face grey.
  painter.fillRect(rect(), QColor(192, 192, 192));
  // Without a tile, the area stays plain grey.
  if (tile_.isNull()) return;
  for (const QPoint& at : TilePositions(width(), height(), toolBarHeight, statusBarHeight))
    painter.drawPixmap(at, tile_);
}

// ---------------------------------------------------------------------------------------
// Main window

TMainWindow::TMainWindow(TWorkspace& workspace, QWidget* parent) : QMainWindow(parent), workspace_(workspace) {
  // The destructor clears this listener again, so the workspace keeps no pointer to a destroyed
  // window.
  workspace_.SetListener(this);
  QIcon icon(LoadBitmapResource(QStringLiteral("VENDOLUX")));
  // The PNGs of several sizes are added to the resource bitmap, so the desktop can choose a
  // fitting size.
  for (int size : {16, 32, 48, 128, 256}) icon.addFile(QStringLiteral(":/images/vendolux-%1.png").arg(size));
  setWindowIcon(icon);
  clientArea_ = new TClientArea(this);
  clientArea_->SetTile(LoadBitmapResource(QStringLiteral("TILE")));
  setCentralWidget(clientArea_);
  // The tool bar and status bar are children of the client area, not QMainWindow's own bars. The
  // tiles start below the tool bar's height.
  toolBar_ = new TToolBar(clientArea_, kToolBarHeight, false);
  statusBar_ = new TStatusBar(clientArea_);
  // Keeping the menu bar inside the window lets the event filter installed next see its leave,
  // focus and key events.
  menuBar()->setNativeMenuBar(false);
  menuBar()->installEventFilter(this);

  connect(toolBar_, &TToolBar::HelpTextRequested, this, [this](int command, bool on) { ShowHelpText(command, on); });
  connect(toolBar_, &TToolBar::CommandPosted, this, [this](int command) { RunCommand(command); });
  // Hovering off every entry gives a null action. The flag is still set, so MenuHelpMaybeOver can
  // clear the help later.
  connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* action) {
    if (action) ShowHelpText(action->data().toInt(), true);
    menuHelpOn_ = true;
  });

  // F10 opens the first menu, as elsewhere on the desktop.
  auto* openMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
  connect(openMenu, &QShortcut::activated, this, [this] {
    const QList<QAction*> entries = menuBar()->actions();
    // Making the first bar entry active opens its popup.
    if (!entries.isEmpty()) menuBar()->setActiveAction(entries.front());
  });

  // F1 opens the help contents, as it opens each dialog's page.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] { RunCommand(cm::HelpContents); });

  // Starts at 550 by 350, placed at 50,50, and cannot shrink below 540 by 210.
  move(50, 50);
  resize(550, 350);
  setMinimumSize(540, 210);
}

TMainWindow::~TMainWindow() {
  // Closing without the close query (the program ends) still takes the chart window along.
  workspace_.CloseChartWindow();
  // Cleared last, so the workspace no longer calls back into this window.
  workspace_.SetListener(nullptr);
}

void TMainWindow::SetUp(const StartOptions& options) {
  statusBar_->SetFieldPos(kSaveField, -3);
  statusBar_->SetFieldPos(kMessageField, 65);
  idleText_ = " bereit";
  statusBar_->SetFieldText(kMessageField, idleText_);
  // A fresh parameter set comes first, so a failed load leaves a new set under the untitled name.
  workspace_.InitNewParameters();

  workspace_.StartDirectory = MakeStartDirectory(CurrentDirectory());
  workspace_.StartMode = options.startMode;
  if (options.paraFile) {
    // Absolute, so a later change of the current directory cannot redirect a save.
    workspace_.SetFileName(AbsolutePath(*options.paraFile));
    // If loading fails, the name falls back to kUntitledFileName while the fresh set stays.
    if (!LoadParaFile(workspace_, dialogs_)) workspace_.SetFileName(kUntitledFileName);
  }
  // When started straight into the archive manager or Krypto, that menu loses its Back item, so
  // that mode is the only one offered.
  switch (workspace_.StartMode) {
    case kStartLha:
      RemoveMenuItem(MenuId::Lha, cm::Back);
      EnterLhaMode();
      break;
    case kStartKrypto:
      RemoveMenuItem(MenuId::Crypto, cm::Back);
      EnterKryptoMode();
      break;
    default:
      EnterMainMode();
      break;
  }
  // The idle text is set again because loading and the mode switch may have written to the message
  // field.
  statusBar_->SetFieldText(kMessageField, idleText_);
}

// --- Following the workspace ----------------------------------------------------------------

void TMainWindow::WorkspaceChanged(WorkspaceChange change) {
  switch (change) {
    // Rebuilding every menu returns each item to its resource state, including a Back item that
    // SetUp removed. It then shows the main mode with no save mark.
    case WorkspaceChange::SetReplaced:
      // Every item back to its initial state.
      LoadMenus();
      EnterMainMode();
      statusBar_->ClearFieldText(kSaveField);
      statusBar_->Redraw();
      break;
    case WorkspaceChange::Titled:
      // Unlike MainModeCaption, this uses the name as it is, even one with a wildcard.
      SetCaption("Vendolux: " + workspace_.FileName());
      break;
    case WorkspaceChange::Unsaved:
      if (workspace_.Modified())
        statusBar_->SetFieldText(kSaveField, "SPEICHERN");
      else
        statusBar_->ClearFieldText(kSaveField);
      EnableCommand(cm::ParaSave, workspace_.SaveEnabled());
      break;
    case WorkspaceChange::DiskSettings:
      EnableCommand(cm::FurtherFiles, workspace_.FurtherFilesEnabled());
      EnableCommand(cm::Run, workspace_.RunEnabled());
      EnableCommand(cm::RunOrders, workspace_.OrdersEnabled());
      break;
    case WorkspaceChange::ArchiveCommands: {
      // The delete, extract and list commands share one state, while add and the self-extracting
      // command each have their own.
      const ArchiveCommandStates states = workspace_.ArchiveCommands();
      EnableCommand(cm::ArchiveAdd, states.add);
      for (int command : {cm::ArchiveDelete, cm::ArchiveExtract, cm::ArchiveList})
        EnableCommand(command, states.change);
      EnableCommand(cm::ArchiveSelfExtracting, states.selfExtracting);
      break;
    }
    case WorkspaceChange::Customers:
      // Analysis also depends on the customer count, so it is updated here as well.
      EnableCommand(cm::AddressList, workspace_.CustomerCommandsEnabled());
      ApplyAnalysisCommandState(*this, workspace_);
      break;
    case WorkspaceChange::ChartWindow:
      ApplyAnalysisCommandState(*this, workspace_);
      break;
  }
}

// --- Menus ---------------------------------------------------------------------------------

void TMainWindow::DestroyMenus() {
  // Deleted from the event loop: a new set may be started from inside a menu's signal.
  menuBar()->clear();
  // Bar entries parented to this window are plain bar items and are deleted here. Items inside
  // popups belong to their popup and go with it.
  for (ModeMenu& menu : menus_) {
    for (QAction* entry : menu.barEntries)
      if (entry->parent() == this) entry->deleteLater();
    for (QMenu* popup : menu.popups) popup->deleteLater();
    // Resetting the slot empties its bar entries, popups and item table before LoadMenus refills
    // them.
    menu = ModeMenu();
  }
}

void TMainWindow::LoadMenus() {
  DestroyMenus();
  // All four mode menus are built every time, and SetMenu then shows only the current mode's set.
  for (MenuId id : {MenuId::Main, MenuId::Address, MenuId::Lha, MenuId::Crypto}) {
    ModeMenu& menu = menus_[ModeIndex(id)];
    for (const MenuEntry& entry : MenuResource(id)) {
      if (entry.kind == MenuEntry::kPopup) {
        // A popup appears on the bar through its menuAction. That action belongs to the popup, not
        // to this window.
        menu.barEntries.push_back(BuildPopup(menu, entry)->menuAction());
      } else if (entry.kind == MenuEntry::kItem) {
        menu.barEntries.push_back(BuildItem(menu, this, entry));
      }
    }
  }
  SetMenu(mode_);
}

QMenu* TMainWindow::BuildPopup(ModeMenu& menu, const MenuEntry& popup) {
  auto* qmenu = new QMenu(ToQt(popup.text), this);
  menu.popups.push_back(qmenu);
  // The popup's help id is stored in its bar action, so hovering the bar entry shows the same help
  // as opening it.
  const int helpId = PopupHelpId(popup);
  qmenu->menuAction()->setData(helpId);
  for (const MenuEntry& entry : popup.entries) {
    if (entry.kind == MenuEntry::kSeparator) {
      qmenu->addSeparator();
    } else if (entry.kind == MenuEntry::kItem) {
      qmenu->addAction(BuildItem(menu, qmenu, entry));
    }
  }
  connect(qmenu, &QMenu::aboutToShow, this, [this, helpId] {
    ShowHelpText(helpId, true);
    menuHelpOn_ = true;
  });
  connect(qmenu, &QMenu::hovered, this, [this](QAction* action) {
    ShowHelpText(action->data().toInt(), true);
    menuHelpOn_ = true;
  });
  // Greyed items get no hover signal; the mouse over them still shows their help.
  qmenu->installEventFilter(this);
  // The check is deferred because another popup may open right after this one hides.
  // MenuHelpMaybeOver leaves the help in place while any popup is active.
  connect(qmenu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &TMainWindow::MenuHelpMaybeOver); });
  return qmenu;
}

QAction* TMainWindow::BuildItem(ModeMenu& menu, QWidget* owner, const MenuEntry& entry) {
  auto* action = new QAction(ToQt(entry.text), owner);
  action->setData(entry.id);
  action->setEnabled(!entry.grey);
  // Only the two cipher items are made checkable here. CheckCommand can make others checkable
  // later.
  if (entry.id == cm::CipherCaesar || entry.id == cm::CipherShift) {
    action->setCheckable(true);
    action->setChecked(entry.checked);
  }
  const int command = entry.id;
  // Posting rather than calling lets the handler run only after the menu has closed and the
  // trigger has returned.
  connect(action, &QAction::triggered, this, [this, action, command] {
    // A checkable item keeps its mark until the command itself changes it.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    PostCommand(command);
  });
  // EnableCommand, CheckCommand and RemoveMenuItem find items by command through equal_range on
  // this table.
  menu.items.emplace(entry.id, action);
  return action;
}

void TMainWindow::SetMenu(MenuId menu) {
  // clear only takes the entries off the bar. The actions stay alive in menus_.
  menuBar()->clear();
  for (QAction* entry : menus_[ModeIndex(menu)].barEntries) menuBar()->addAction(entry);
}

// Returns nullptr when that mode's menu has no item for the command.
QAction* TMainWindow::MenuItem(MenuId menu, int command) const {
  const auto& items = menus_[ModeIndex(menu)].items;
  auto it = items.find(command);
  return it == items.end() ? nullptr : it->second;
}

const std::vector<QAction*>& TMainWindow::MenuBarEntries(MenuId menu) const {
  return menus_[ModeIndex(menu)].barEntries;
}

// Each matching action is taken out of the bar list, off the live bar if its mode is shown, and
// out of every popup. It is deleted later, and then its table entries are erased.
void TMainWindow::RemoveMenuItem(MenuId menuId, int command) {
  ModeMenu& menu = menus_[ModeIndex(menuId)];
  auto range = menu.items.equal_range(command);
  for (auto it = range.first; it != range.second; ++it) {
    QAction* action = it->second;
    std::erase(menu.barEntries, action);
    if (mode_ == menuId) menuBar()->removeAction(action);
    for (QMenu* popup : menu.popups) popup->removeAction(action);
    action->deleteLater();
  }
  menu.items.erase(range.first, range.second);
}

// Covers all four mode menus, not only the shown one, so a mode entered later already has the
// right state. EnterToolMode builds its buttons from these items.
void TMainWindow::EnableCommand(int command, bool enabled) {
  for (ModeMenu& menu : menus_) {
    auto range = menu.items.equal_range(command);
    for (auto it = range.first; it != range.second; ++it) it->second->setEnabled(enabled);
  }
  toolBar_->EnableItem(command, enabled);
}

// Makes any item checkable first, so a mark can be shown on an item the resource did not mark.
void TMainWindow::CheckCommand(int command, bool checked) {
  for (ModeMenu& menu : menus_) {
    auto range = menu.items.equal_range(command);
    for (auto it = range.first; it != range.second; ++it) {
      it->second->setCheckable(true);
      it->second->setChecked(checked);
    }
  }
}

// --- Menu help -------------------------------------------------------------------------------

void TMainWindow::ShowHelpText(int id, bool on) {
  // Simple mode lets the status bar's single help text replace the fields until it is switched
  // off.
  if (on) {
    statusBar_->SetSimpleText(HelpText(id));
    statusBar_->SetSimpleMode(true);
  } else {
    statusBar_->ClearSimpleText();
    statusBar_->SetSimpleMode(false);
  }
}

void TMainWindow::MenuHelpMaybeOver() {
  // The help is cleared only if it was on and neither a popup nor a bar entry is still active.
  if (!menuHelpOn_) return;
  if (QApplication::activePopupWidget() || menuBar()->activeAction()) return;
  menuHelpOn_ = false;
  ShowHelpText(0, false);
}

// A mouse move over a greyed popup item shows its help here, because Qt sends no hover for it.
bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    if (auto* popup = qobject_cast<QMenu*>(watched)) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      QAction* action = popup->actionAt(at);
      if (action && !action->isSeparator() && !action->isEnabled()) {
        ShowHelpText(action->data().toInt(), true);
        menuHelpOn_ = true;
      }
    }
  }
  // Leaving, losing focus, releasing a key or hiding the bar schedules the same deferred check as
  // a popup closing.
  if (watched == menuBar()) {
    switch (event->type()) {
      case QEvent::Leave:
      case QEvent::FocusOut:
      case QEvent::KeyRelease:
      case QEvent::Hide:
        QTimer::singleShot(0, this, &TMainWindow::MenuHelpMaybeOver);
        break;
      default:
        break;
    }
  }
  // The filter never consumes an event, so menus and the bar still act on all of them.
  return QMainWindow::eventFilter(watched, event);
}

// --- Modes -----------------------------------------------------------------------------------

void TMainWindow::SetCaption(const std::string& caption) { setWindowTitle(ToQt(caption)); }

void TMainWindow::EnterMainMode() {
  // The main mode has no tool bar, so it is hidden and emptied.
  SetCaption(MainModeCaption(workspace_.FileName()));
  mode_ = MenuId::Main;
  SetMenu(mode_);
  toolBar_->Hide();
  toolBar_->ClearItems();
}

void TMainWindow::EnterToolMode(MenuId menu, const char* caption) {
  SetCaption(Ansi(caption));
  mode_ = menu;
  SetMenu(mode_);
  toolBar_->ClearItems();
  // Each button takes its enabled state from that mode's menu item. A command without an item
  // gives a disabled button.
  for (const ToolButtonSpec& button : ToolButtons(menu)) {
    QAction* item = MenuItem(menu, button.command);
    toolBar_->AddItem(button.command, button.x, QString::fromLatin1(button.face), item && item->isEnabled());
  }
  toolBar_->Show();
}

void TMainWindow::EnterAddressMode() { EnterToolMode(MenuId::Address, "Vendolux - Adreßkartei"); }
void TMainWindow::EnterLhaMode() { EnterToolMode(MenuId::Lha, "Vendolux - LHA-Manager"); }
void TMainWindow::EnterKryptoMode() { EnterToolMode(MenuId::Crypto, "Vendolux - Krypto"); }

// --- Commands --------------------------------------------------------------------------------

void TMainWindow::SetCommandHandler(int command, CommandHandler handler) { handlers_[command] = std::move(handler); }

// Exit skips the handler table and goes through close(), so closeEvent runs the close query.
void TMainWindow::RunCommand(int command) {
  if (command == cm::Exit) {
    close();
    return;
  }
  // While the command runs, the message field shows its help text. A command without a handler
  // only flashes that text and then the idle text.
  statusBar_->SetFieldText(kMessageField, HelpText(command));
  auto it = handlers_.find(command);
  if (it != handlers_.end() && it->second) {
    // A copy: the handler may replace its own registration.
    CommandHandler handler = it->second;
    handler();
  }
  statusBar_->SetFieldText(kMessageField, idleText_);
}

void TMainWindow::PostCommand(int command) {
  // The queued call runs RunCommand after the current event has been handled.
  QMetaObject::invokeMethod(
      this, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
}

// Repaints the window and the tool bar at once.
void TMainWindow::RepaintAtOnce() { RepaintNow({this, toolBar_}); }

// --- Closing ---------------------------------------------------------------------------------

bool TMainWindow::CanClose() { return QueryClose(workspace_, dialogs_); }

// The window closes only if the close query allows it. Otherwise the event is ignored and the
// window stays open.
void TMainWindow::closeEvent(QCloseEvent* event) {
  if (CanClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// --- Status ------------------------------------------------------------------------------------

void TMainWindow::ShowStatus(const std::string& text) {
  // Redraws at once, so the text appears even while a long command keeps the event loop busy.
  statusBar_->SetFieldText(kMessageField, text);
  statusBar_->Redraw();
}

}  // namespace vlx

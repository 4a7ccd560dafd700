#pragma once
// The main window: four mode menus, the tool bar, the status bar, the tiled client area,
// the command table with its command frame, the menu help and the close query. It hosts
// the commands of every subsystem and follows the workspace: caption, menus, tool bar and
// the "SPEICHERN" field show its state.
#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/menus.h"
#include "app/start_up.h"
#include "app/ui/app_dialogs.h"
#include "params/workspace.h"
#include "platform/ui/command_host.h"

class QAction;
class QMenu;

namespace vlx {

class TToolBar;
class TStatusBar;

// The client area below the menu bar: the 120 x 120 tile repeated from below the tool bar.
class TClientArea : public QWidget {
  Q_OBJECT

 public:
  explicit TClientArea(QWidget* parent);
  void SetTile(QPixmap tile) { tile_ = std::move(tile); }
  // The places where tiles are drawn for a client area of this size.
  static std::vector<QPoint> TilePositions(int width, int height, int toolBarHeight, int statusBarHeight);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap tile_;
};

class TMainWindow : public QMainWindow, public CommandHost, public WorkspaceListener {
  Q_OBJECT

 public:
  static constexpr int kSaveField = 0;     // status field of "SPEICHERN"
  static constexpr int kMessageField = 1;  // status field of help, progress and idle texts

  // The window listens to `workspace`, which must outlive it.
  explicit TMainWindow(TWorkspace& workspace, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // Runs once after construction: status fields, idle text, a new parameter set, then the
  // command line (start directory, start mode, loading its parameter file) and the start mode.
  void SetUp(const StartOptions& options);

  TWorkspace& Workspace() { return workspace_; }
  TToolBar* ToolBar() const { return toolBar_; }
  TStatusBar* StatusBar() const { return statusBar_; }
  TClientArea* ClientArea() const { return clientArea_; }

  const std::string& IdleText() const { return idleText_; }

  // Keeps caption, menus, tool bar and status field 0 in step with the workspace.
  void WorkspaceChanged(WorkspaceChange change) override;

  // --- Modes ---
  void EnterMainMode();
  void EnterAddressMode();
  void EnterLhaMode();
  void EnterKryptoMode();
  MenuId CurrentMode() const { return mode_; }

  // --- Commands (CommandHost) ---
  using CommandHandler = CommandHost::Handler;
  QWidget* Owner() override { return this; }
  UserDialogs& Dialogs() override { return dialogs_; }
  // The work of a command; it runs inside the command frame.
  void SetCommandHandler(int command, CommandHandler handler) override;
  // The command frame: help text in status field 1, the handler, then the idle text.
  // 119 closes the window (close query) instead.
  void RunCommand(int command);
  // Runs the command from the event loop, after the current event (menus, tool bar).
  void PostCommand(int command);

  // Enables or greys the command in every menu that holds it and on its tool-bar button.
  void EnableCommand(int command, bool enabled) override;
  // Sets or clears the check mark of the command in every menu that holds it.
  void CheckCommand(int command, bool checked) override;
  // The item of the command in one menu, or nullptr.
  QAction* MenuItem(MenuId menu, int command) const;
  // The entries of the menu bar of a menu (popups as their menu actions).
  const std::vector<QAction*>& MenuBarEntries(MenuId menu) const;
  // Takes the item out of the menu (start modes without a way back).
  void RemoveMenuItem(MenuId menu, int command);

  // Help text in the status bar's simple mode (on), or back to the fields (off).
  void ShowHelpText(int id, bool on);
  // The main window and the tool bar paint themselves at once.
  void RepaintAtOnce();

  // Shows a text in status field 1 and draws the status bar at once.
  void ShowStatus(const std::string& text);

  // The close query: false keeps the window open.
  bool CanClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ModeMenu {
    std::vector<QAction*> barEntries;  // owned by the window (plain items) or their QMenu
    std::vector<QMenu*> popups;        // owned by the window
    std::multimap<int, QAction*> items;
  };

  void LoadMenus();
  void DestroyMenus();
  QMenu* BuildPopup(ModeMenu& menu, const MenuEntry& popup);
  QAction* BuildItem(ModeMenu& menu, QWidget* owner, const MenuEntry& entry);
  void SetMenu(MenuId menu);
  void EnterToolMode(MenuId menu, const char* caption);
  void SetCaption(const std::string& caption);
  void MenuHelpMaybeOver();

  TWorkspace& workspace_;
  TAppDialogs dialogs_{*this};
  TClientArea* clientArea_;
  TToolBar* toolBar_;
  TStatusBar* statusBar_;

  std::array<ModeMenu, 4> menus_;
  MenuId mode_ = MenuId::Main;
  std::map<int, CommandHandler> handlers_;

  std::string idleText_ = " bereit";
  bool menuHelpOn_ = false;
};

}  // namespace vlx

#pragma once
// The main window: four mode menus, the tool bar, the status bar, the tiled client area,
// the command table with its command frame, the menu help, and the unsaved-changes state
// of the one parameter set with the close query.
#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/menus.h"
#include "app/start_up.h"
#include "params/para_set.h"
#include "platform/user_feedback.h"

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
  static std::vector<QPoint> TilePositions(int width, int height, int toolBarHeight,
                                           int statusBarHeight);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap tile_;
};

class TMainWindow : public QMainWindow, public UserFeedback {
  Q_OBJECT

 public:
  static constexpr int kSaveField = 0;     // status field of "SPEICHERN"
  static constexpr int kMessageField = 1;  // status field of help, progress and idle texts

  explicit TMainWindow(QWidget* parent = nullptr);
  ~TMainWindow() override;

  // Runs once after construction: status fields, idle text, a new parameter set, then the
  // command line (start directory, start mode, loading its parameter file) and the start mode.
  void SetUp(const StartOptions& options);

  TParaSet& ParaSet() { return paraSet_; }
  TToolBar* ToolBar() const { return toolBar_; }
  TStatusBar* StatusBar() const { return statusBar_; }
  TClientArea* ClientArea() const { return clientArea_; }

  // Path of the current parameter file; "*.vlx" while untitled. CP1252.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }
  const std::string& IdleText() const { return idleText_; }

  // --- Unsaved-changes state ---
  bool Untitled() const { return untitled_; }
  bool Modified() const { return modified_; }
  // Save-as clears Untitled even when its write fails.
  void SetUntitled(bool untitled) { untitled_ = untitled; }
  // After every change made for the user: "SPEICHERN", and "&speichern" unless untitled.
  void MarkModified();
  // A new untitled set: fresh menus, main mode, default parameters, program-wide state reset.
  void InitNewParameters();
  // After ReadParaFile filled the set from FileName(): menus, buttons and caption follow it.
  void ApplyLoadedParaSet();
  // After WriteParaFile returned 1.
  void MarkSaved();

  // --- Modes ---
  void EnterMainMode();
  void EnterAddressMode();
  void EnterLhaMode();
  void EnterKryptoMode();
  MenuId CurrentMode() const { return mode_; }

  // --- Commands ---
  using CommandHandler = std::function<void()>;
  // The work of a command; it runs inside the command frame.
  void SetCommandHandler(int command, CommandHandler handler);
  // The command frame: help text in status field 1, the handler, then the idle text.
  // 119 closes the window (close query) instead.
  void RunCommand(int command);
  // Runs the command from the event loop, after the current event (menus, tool bar).
  void PostCommand(int command);

  // Enables or greys the command in every menu that holds it and on its tool-bar button.
  void EnableCommand(int command, bool enabled);
  // Sets or clears the check mark of the command in every menu that holds it.
  void CheckCommand(int command, bool checked);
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

  // --- Closing ---
  using SaveFunction = std::function<bool()>;  // true when the set is in its file afterwards
  // What Yes in the close query runs: `save` for a titled set, `saveAs` for an untitled one.
  // Until set: WriteParaFile to FileName() (then MarkSaved), and no save-as (the window
  // then stays open).
  void SetSaveFunctions(SaveFunction save, SaveFunction saveAs);
  // Saves the current set as the close query's Yes does; true when it is in its file.
  bool SaveForClose();
  // The close query: false keeps the window open.
  bool CanClose();

  // --- UserFeedback: status field 1, exclamation boxes, wait cursor ---
  void ShowStatus(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;
  void SetBusy(bool busy) override;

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

  TClientArea* clientArea_;
  TToolBar* toolBar_;
  TStatusBar* statusBar_;
  TParaSet paraSet_;

  std::array<ModeMenu, 4> menus_;
  MenuId mode_ = MenuId::Main;
  std::map<int, CommandHandler> handlers_;

  std::string fileName_ = "*.vlx";
  std::string idleText_ = " bereit";
  bool untitled_ = true;
  bool modified_ = false;
  bool menuHelpOn_ = false;

  SaveFunction save_;
  SaveFunction saveAs_;
};

}  // namespace vlx

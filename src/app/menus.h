#pragma once
// The four mode menus as data (texts with their mnemonics, command ids, the initial grey
// states and check marks), the help texts of the string table, and the tool-bar buttons
// of each mode. Texts are CP1252.
#include <span>
#include <string>
#include <vector>

namespace vlx {

enum class MenuId { Main, Address, Lha, Crypto };

struct MenuEntry {
  enum Kind { kItem, kSeparator, kPopup };
  Kind kind = kItem;
  int id = 0;  // command id of an item
  std::string text;
  bool grey = false;
  bool checked = false;
  std::vector<MenuEntry> entries;  // a popup's entries
};

// The menu in its resource state: MAINMENU, ADDRESSMENU, LHAMENU or CRYPTOMENU.
std::vector<MenuEntry> MenuResource(MenuId menu);

// Help text of a command or popup id from the string table; empty for an id without one.
std::string HelpText(int id);

// The help id of a popup: its first item's id minus 1 (0 for a popup without items).
int PopupHelpId(const MenuEntry& popup);

struct ToolButtonSpec {
  int command;
  const char* face;  // bitmap resource name
  int x;
};
// The tool-bar buttons of a mode (none for the main mode).
std::span<const ToolButtonSpec> ToolButtons(MenuId menu);

}  // namespace vlx

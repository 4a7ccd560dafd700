/*
 * Checks the menu resources of the four modes against their help texts and tool buttons.
 * CollectItems flattens each menu's popups into its items so that every item id, and every
 * top-level popup's help id from PopupHelpId, can be looked up with HelpText. The tests also pin a
 * few popups to their exact help id and text, and show that unknown ids give an empty text.
 */
#include "app/menus.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp1252.h"

namespace vlx {
namespace {

// One menu per mode; each test below walks all four.
constexpr MenuId kAllMenus[] = {MenuId::Main, MenuId::Address, MenuId::Lha, MenuId::Crypto};

// Collects only leaf items, descending into popups at any depth. The pointers point into
// `entries`, so the vector must outlive their use, which is why the tests keep it in a local.
void CollectItems(const std::vector<MenuEntry>& entries, std::vector<const MenuEntry*>& items) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::kItem) items.push_back(&entry);
    if (entry.kind == MenuEntry::kPopup) CollectItems(entry.entries, items);
  }
}

TEST(MenusTest, EveryItemAndPopupHasAHelpText) {
  for (MenuId menu : kAllMenus) {
    const std::vector<MenuEntry> entries = MenuResource(menu);
    std::vector<const MenuEntry*> items;
    CollectItems(entries, items);
    for (const MenuEntry* item : items) EXPECT_FALSE(HelpText(item->id).empty()) << "item " << item->id;
    // Only top-level popups are checked for their own help text; nested popups contribute only
    // their items.
    for (const MenuEntry& entry : entries) {
      if (entry.kind == MenuEntry::kPopup) {
        EXPECT_FALSE(HelpText(PopupHelpId(entry)).empty()) << Cp1252ToUtf8(entry.text);
      }
    }
  }
}

TEST(MenusTest, PopupsShowTheHelpOfTheirFirstItemMinusOne) {
  struct Case {
    MenuId menu;
    const char* popup;
    int helpId;
    const char* help;
  };
  const Case cases[] = {
      {MenuId::Main, "Parameter&datei", 110, "Bearbeiten von Parameterdateien"},
      {MenuId::Main, "&Schreiben", 120, "Arbeiten vom fertigen Programm bis zur Kundendiskette"},
      {MenuId::Main, "&Zugang", 150, "Aufruf von Untermenüs"},
      {MenuId::Main, "&Hilfe", 190, "Lesen der Hilfetexte"},
      {MenuId::Lha, "&Archiv", 320, "Bearbeiten von Archiven"},
      {MenuId::Crypto, "Ver&fahren", 420, "Festlegen der Schlüssel"},
      {MenuId::Crypto, "&verschlüsseln", 440, "Verschlüsseln von Dateien"},
      {MenuId::Crypto, "&entschlüsseln", 450, "Entschlüsseln von Dateien"},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const MenuEntry& entry : MenuResource(c.menu)) {
      // A popup is matched by its exact text, mnemonic '&' included, after the expected UTF-8 text
      // is converted to CP1252 like the resource.
      if (entry.kind != MenuEntry::kPopup || entry.text != Ansi(c.popup)) continue;
      found = true;
      EXPECT_EQ(PopupHelpId(entry), c.helpId) << c.popup;
      EXPECT_EQ(HelpText(PopupHelpId(entry)), Ansi(c.help)) << c.popup;
    }
    // A missing popup fails here rather than passing silently.
    EXPECT_TRUE(found) << c.popup;
  }
}

// Ids with no help text, such as 0, 590 and 116, give an empty string rather than failing.
TEST(MenusTest, UnknownIdHasNoHelpText) {
  EXPECT_EQ(HelpText(0), "");
  EXPECT_EQ(HelpText(590), "");
  EXPECT_EQ(HelpText(116), "");
}

// Each tool button's command must be an item somewhere in the same mode's menu, popups included.
TEST(MenusTest, EveryToolButtonHasAnItemInItsModeMenu) {
  for (MenuId menu : kAllMenus) {
    std::vector<const MenuEntry*> items;
    const std::vector<MenuEntry> entries = MenuResource(menu);
    CollectItems(entries, items);
    std::set<int> ids;
    for (const MenuEntry* item : items) ids.insert(item->id);
    for (const ToolButtonSpec& button : ToolButtons(menu)) EXPECT_TRUE(ids.count(button.command)) << button.face;
  }
}

}  // namespace
}  // namespace vlx

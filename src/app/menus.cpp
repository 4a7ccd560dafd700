/*
 * Builds the four mode menus as nested MenuEntry trees from small helpers that convert every text
 * to CP1252, looks up status help texts by id in a fixed table, and returns each mode's tool-bar
 * buttons. A popup's help text is found through PopupHelpId, which takes its first item's id minus
 * one, so the table serves both item ids and popup ids. Every call of MenuResource builds a fresh
 * tree.
 */
#include "app/menus.h"

#include <utility>

#include "platform/command_ids.h"
#include "platform/cp1252.h"

namespace vlx {
namespace {

// Items are enabled and unchecked unless the grey and checked arguments say otherwise.
MenuEntry Item(int id, std::string_view text, bool grey = false, bool checked = false) {
  return {MenuEntry::kItem, id, Ansi(text), grey, checked, {}};
}
// A separator carries no id, text or children.
MenuEntry Separator() { return {MenuEntry::kSeparator, 0, {}, false, false, {}}; }
// A popup's own id is 0; its help id comes from PopupHelpId instead.
MenuEntry Popup(std::string_view text, std::vector<MenuEntry> entries) {
  return {MenuEntry::kPopup, 0, Ansi(text), false, false, std::move(entries)};
}
// Every mode menu ends with this same help popup.
MenuEntry HelpPopup() { return Popup("&Hilfe", {Item(cm::HelpContents, "&Inhalt"), Item(cm::About, "ü&ber...")}); }

// One row of the status help table; the text is converted to CP1252 when it is looked up.
struct HelpTextEntry {
  int id;
  const char* text;  // UTF-8
};

// Searched linearly with the first match winning, so a duplicate id would hide later rows; ids
// reached through PopupHelpId must equal a popup's first item id minus one.
constexpr HelpTextEntry kHelpTexts[] = {
    {110, "Bearbeiten von Parameterdateien"},
    {111, "erstellt eine neue Parameterdatei"},
    {112, "öffnet eine vorhandene Parameterdatei"},
    {113, "speichert die momentane Parameterdatei"},
    {114, "speichert die momentane Parameterdatei unter einem neuen Namen"},
    {115, "zeigt die Programmparameter an"},
    {119, "beendet den Vendolux"},
    {120, "Arbeiten vom fertigen Programm bis zur Kundendiskette"},
    {121, "bestimmt die Quelldatei, die die Platzhalter für die Kundendaten enthält"},
    {122, "bestimmt weitere Dateien, die auf die Kundendiskette kopiert werden sollen"},
    {123, "bestimmt das Verzeichnis, in das die persönliche Kopie der Quelldatei geschrieben wird"},
    {124, "wählt die Aktionen beim Erstellen einer Kundendiskette"},
    {125, "erstellt eine Kundendiskette"},
    {126, "erstellt eine Kundendiskette je Auftrag einer Auftragsliste"},
    {150, "Aufruf von Untermenüs"},
    {151, "ruft die Adreßkartei auf"},
    {152, "ruft den LHA-Manager auf"},
    {153, "ruft Krypto auf"},
    {190, "Lesen der Hilfetexte"},
    {191, "ruft die Hilfedatei auf"},
    {192, "zeigt ein Info-Fenster"},
    {210, "Rückkehr zum Hauptmenü"},
    {220, "zeigt die Kundenadressen an"},
    {230, "stellt die Einnahmen grafisch dar"},
    {320, "Bearbeiten von Archiven"},
    {321, "bestimmt das aktuelle Archiv"},
    {322, "fügt Dateien dem aktuellen Archiv hinzu"},
    {323, "löscht Dateien aus dem aktuellen Archiv"},
    {324, "holt Dateien aus dem aktuellen Archiv"},
    {325, "zeigt den Inhalt des aktuellen Archivs"},
    {326, "wandelt das aktuelle Archiv in ein selbstentpackendes"},
    {420, "Festlegen der Schlüssel"},
    {421, "ändert die Parameter des Cäsars"},
    {422, "ändert die Parameter des Schieberegisters"},
    {430, "startet den Windows-Editor"},
    {440, "Verschlüsseln von Dateien"},
    {441, "verschlüsselt eine Datei zeichenweise"},
    {442, "verschlüsselt eine Datei zeilenweise"},
    {450, "Entschlüsseln von Dateien"},
    {451, "entschlüsselt eine Datei zeichenweise"},
    {452, "entschlüsselt eine Datei zeilenweise"},
};

// Each button has a command, a bitmap resource name and an x offset in pixels.
constexpr ToolButtonSpec kAddressButtons[] = {
    {cm::AddressList, "ADDRESS1", 2},
    {cm::Analysis, "ADDRESS2", 70},
};
constexpr ToolButtonSpec kLhaButtons[] = {
    {cm::ArchiveChoose, "LHA1", 2},    {cm::ArchiveAdd, "LHA2", 59},   {cm::ArchiveDelete, "LHA3", 116},
    {cm::ArchiveExtract, "LHA4", 173}, {cm::ArchiveList, "LHA5", 230}, {cm::ArchiveSelfExtracting, "LHA6", 287},
};
constexpr ToolButtonSpec kCryptoButtons[] = {
    {cm::CipherCaesar, "CRYPTO1", 2},   {cm::CipherShift, "CRYPTO2", 59},
    {cm::Editor, "CRYPTO3", 127},       {cm::EncryptContinuous, "CRYPTO4", 195},
    {cm::EncryptLines, "CRYPTO5", 252}, {cm::DecryptContinuous, "CRYPTO6", 321},
    {cm::DecryptLines, "CRYPTO7", 378},
};

}  // namespace

// The third argument greys an item and the fourth checks it; in the Crypto menu only
// Schieberegister starts checked, the same method ProgramState starts with.
std::vector<MenuEntry> MenuResource(MenuId menu) {
  switch (menu) {
    case MenuId::Main:
      return {
          Popup("Parameter&datei",
                {Item(cm::ParaNew, "&neu"), Item(cm::ParaOpen, "&öffnen..."), Item(cm::ParaSave, "&speichern", true),
                 Item(cm::ParaSaveAs, "speichern &unter..."), Separator(), Item(cm::ParaOverview, "&Übersicht"),
                 Separator(), Item(cm::AddressList, "Adreßkartei: &Liste...", true),
                 Item(cm::Analysis, "Adreßkartei: &Analyse der Einnahmen", true), Separator(),
                 Item(cm::Exit, "&beenden")}),
          Popup("&Schreiben",
                {Item(cm::SourceFile, "&Quelldatei..."), Item(cm::FurtherFiles, "&weitere Dateien...", true),
                 Item(cm::TargetDir, "&Zielverzeichnis..."), Item(cm::Activities, "&Aktivitäten..."),
                 Item(cm::Run, "&Los!", true), Item(cm::RunOrders, "Aufträge a&barbeiten...", true)}),
          Popup("&Zugang", {Item(cm::AddressMode, "&Adreßkartei"), Item(cm::LhaMode, "&LHA-Manager"),
                            Item(cm::KryptoMode, "&Krypto")}),
          HelpPopup(),
      };
    // This mode and the later ones place items directly in the bar, starting with a back item,
    // instead of nesting them all in popups.
    case MenuId::Address:
      return {
          Item(cm::Back, "&zurück"),
          Item(cm::AddressList, "&Liste...", true),
          Item(cm::Analysis, "&Analyse der Einnahmen", true),
          HelpPopup(),
      };
    case MenuId::Lha:
      return {
          Item(cm::Back, "&zurück"),
          Popup("&Archiv",
                {Item(cm::ArchiveChoose, "&wählen..."), Item(cm::ArchiveAdd, "&hinzufügen...", true),
                 Item(cm::ArchiveDelete, "&löschen...", true), Item(cm::ArchiveExtract, "&extrahieren...", true),
                 Item(cm::ArchiveList, "&Inhalt", true), Item(cm::ArchiveSelfExtracting, "&selbstentpackend", true)}),
          HelpPopup(),
      };
    case MenuId::Crypto:
      return {
          Item(cm::Back, "&zurück"),
          Popup("Ver&fahren",
                {Item(cm::CipherCaesar, "&Cäsar..."), Item(cm::CipherShift, "&Schieberegister...", false, true)}),
          Item(cm::Editor, "E&ditor"),
          Popup("&verschlüsseln",
                {Item(cm::EncryptContinuous, "&durchgehend..."), Item(cm::EncryptLines, "&zeilenweise...")}),
          Popup("&entschlüsseln",
                {Item(cm::DecryptContinuous, "&durchgehend..."), Item(cm::DecryptLines, "&zeilenweise...")}),
          HelpPopup(),
      };
  }
  // Reached only for a value outside the enum, and gives an empty menu.
  return {};
}

std::string HelpText(int id) {
  for (const HelpTextEntry& entry : kHelpTexts) {
    // Converted on each call, so the caller gets its own CP1252 string.
    if (entry.id == id) return Ansi(entry.text);
  }
  return {};
}

int PopupHelpId(const MenuEntry& popup) {
  for (const MenuEntry& entry : popup.entries) {
    // Separators and nested popups before the first item are skipped; a popup whose first item has
    // id 111 gets help id 110.
    if (entry.kind == MenuEntry::kItem) return entry.id - 1;
  }
  return 0;
}

// The main mode has no tool bar, shown by an empty span.
std::span<const ToolButtonSpec> ToolButtons(MenuId menu) {
  switch (menu) {
    case MenuId::Main:
      return {};
    case MenuId::Address:
      return kAddressButtons;
    case MenuId::Lha:
      return kLhaButtons;
    case MenuId::Crypto:
      return kCryptoButtons;
  }
  // Reached only for a value outside the enum.
  return {};
}

}  // namespace vlx

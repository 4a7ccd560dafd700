/*
 * Maps help context numbers to page files through one fixed table of 21 topics; a number without
 * an entry gives an empty file name and path.
 */
#include "app/help_topics.h"

#include <array>

namespace vlx {

namespace {

constexpr std::array<HelpTopic, 21> kTopics{{
    {1002, "Parameterdatei öffnen"},
    {1004, "Parameterdatei speichern"},
    {1005, "Übersicht der Programmparameter"},
    {1101, "Quelldatei wählen"},
    {1102, "Weitere Dateien wählen"},
    {1103, "Zielverzeichnis wählen"},
    {1104, "Aktivitäten beim Erstellen einer Kundendiskette"},
    {1105, "Aufträge abarbeiten"},
    {70, "Kundendaten eingeben"},
    {1501, "Adreßliste"},
    {1502, "Analyse der Einnahmen"},
    {1601, "Archiv wählen"},
    {1602, "Archivdateien hinzufügen"},
    {1603, "Archivdateien löschen"},
    {1604, "Archivdateien extrahieren"},
    {325, "Archivinhalt"},
    {326, "Selbstentpackendes Archiv"},
    {1701, "Schlüssel des Cäsars"},
    {1702, "Schlüssel des Schieberegisters"},
    {1704, "Datei verschlüsseln"},
    {1705, "Datei entschlüsseln"},
}};

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

std::string HelpPageFile(int context) {
  // 0 is the contents page and needs no table entry.
  if (context == 0) return "index.html";
  for (const HelpTopic& topic : kTopics)
    if (topic.context == context) return std::to_string(context) + ".html";
  return {};
}

std::string HelpPagePath(int context) {
  std::string file = HelpPageFile(context);
  // An unknown context stays empty instead of becoming a bare "help/" prefix.
  return file.empty() ? file : "help/" + file;
}

}  // namespace vlx

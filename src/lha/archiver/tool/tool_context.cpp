/*
 * Implements the report hooks, messages and help texts of ToolContext that every vendolux-lha
 * command goes through. Each message goes to the error stream after the prefix "vendolux-lha: ",
 * its text passed through WithoutControls, and a running progress display is finished first so the
 * message is not written into the progress line. Only Failed marks the run as failed, which Status
 * and StatusOf then turn into kToolFailed; Fail and Usage instead hand back the status their
 * caller returns.
 */
#include "lha/archiver/tool/tool_context.h"

#include <unistd.h>

#include "lha/archiver/safe_extract.h"
#include "lha/archiver/stored_name.h"

namespace vlx::lzh {

// Setting failed_ makes every later Status and StatusOf give kToolFailed, even when the library's
// Outcome says ok, so a problem reported part-way through is not lost.
void ToolContext::Failed(const Problem& problem) {
  if (progress_) progress_->Finish();  // the message starts on a line of its own
  err << "vendolux-lha: " << WithoutControls(problem.text) << "\n";
  failed_ = true;
}

// Printed like a failure, but failed_ is left alone, so a run with only warnings still ends with
// kToolOk.
void ToolContext::Warned(const std::string& text) {
  if (progress_) progress_->Finish();
  err << "vendolux-lha: " << WithoutControls(text) << "\n";
}

// With -q progress_ stays empty, so Advance and the Finish calls before each message do nothing.
void ToolContext::Start(std::uint64_t total) {
  if (!quiet) progress_.emplace(STDERR_FILENO, "vendolux-lha: " + shownName, total);
}

// Does not touch failed_: the status goes back to the caller to return.
int ToolContext::Fail(const std::string& text, int status) {
  if (progress_) progress_->Finish();
  err << "vendolux-lha: " << WithoutControls(text) << "\n";
  return status;
}

// Unlike the other messages this one ends with a period; the synopsis follows on the same stream.
int ToolContext::Usage(const std::string& problem) {
  err << "vendolux-lha: " << WithoutControls(problem) << ".\n";
  PrintSynopsis(err);
  return kToolUsage;
}

void PrintSynopsis(std::ostream& stream) {
  stream << "Aufruf: vendolux-lha [-q] BEFEHL [--] ARCHIV [VERZEICHNIS/] [NAMEN...]\n"
            "        vendolux-lha @DATEI\n"
            "        vendolux-lha --help | --version\n";
}
void PrintHelp(std::ostream& stream) {
  PrintSynopsis(stream);
  stream << "\nBefehle:\n"
            "  a   fügt Dateien hinzu; gleichnamige im Archiv werden ersetzt\n"
            "  m   wie a, danach werden die aufgenommenen Dateien gelöscht\n"
            "  u   fügt nur Dateien hinzu, die neuer sind als die im Archiv oder dort fehlen\n"
            "  f   ersetzt nur Dateien, die schon im Archiv stehen und neuer sind\n"
            "  d   löscht die genannten Dateien aus dem Archiv\n"
            "  e   extrahiert (alle oder die genannten) mit ihren Verzeichnissen; vorhandene\n"
            "      Dateien gleichen Namens werden überschrieben\n"
            "  x   wie e\n"
            "  l   listet den Inhalt des Archivs\n"
            "  v   listet ausführlich: dazu Ebene, Rechte und Lage jedes Kopfes\n"
            "  t   prüft das Archiv: extrahiert im Speicher und vergleicht die CRCs, schreibt nichts\n"
            "  s   erzeugt das selbstentpackende Programm NAME.exe (ein Linux-Programm) im\n"
            "      VERZEICHNIS/ oder neben dem Archiv; eine vorhandene Datei wird ersetzt.\n"
            "      Es überschreibt beim Extrahieren keine vorhandene Datei (außer mit --overwrite)\n"
            "\nOptionen:\n"
            "  -q          nur Fehler ausgeben\n"
            "  --          beendet die Optionen: ein Archiv oder Name danach darf mit - beginnen\n"
            "  -           als ARCHIV von l, v und t: die Standardeingabe\n"
            "  @DATEI      liest die Befehlszeile aus DATEI\n"
            "  -h, --help  diese Hilfe\n"
            "  --version   die Version\n"
            "\nRückgabewert: 0 erledigt, 1 Fehler (auch wenn die Ausgabe nicht geschrieben werden\n"
            "kann), 2 falscher Aufruf.\n";
}

}  // namespace vlx::lzh

// vendolux-cli: the core's file operations from the command line. Prints UTF-8.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/analysis_commands.h"
#include "cli/batch_commands.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/disk_commands.h"
#include "cli/engine_commands.h"
#include "cli/krypto_commands.h"
#include "cli/params_commands.h"
#include "platform/version.h"

namespace vlx::cli {

// Each command lives in a file of its own group; add new ones here.
const std::array kCommands = std::to_array<Command>({
    {"show", "DATEI.vlx", RunShow, "zeigt die Übersicht einer Parameterdatei"},
    {"customers", "DATEI.vlx [--view K | --full]", RunCustomers, "listet die Kunden, eine Zeile je Kunde"},
    {"export", "DATEI.vlx [NUMMER...]", RunExport, "gibt Kunden (alle oder die genannten) als Exporttext aus"},
    {"resave", "EIN.vlx [AUS.vlx]", RunResave, "liest eine Parameterdatei und schreibt sie neu"},
    {"detect", "DATEI", RunDetect, "nennt den Archivtyp einer Datei (0, 1, 3 oder 5)"},
    {"members", "DATEI", RunMembers, "listet die Namen der Dateien in einem Archiv"},
    {"copy", "QUELLE ZIEL", RunCopy, "kopiert eine Datei Byte für Byte"},
    {"find-placeholder", "name|firm QUELLDATEI", RunFindPlaceholder, "nennt den Offset des Platzhalters"},
    {"stamp", "name|firm ZIELDATEI OFFSET TEXT", RunStamp,
     "schreibt TEXT (höchstens 20 Zeichen) an OFFSET in die Datei"},
    {"encrypt", kKryptoUsage, RunEncrypt, "verschlüsselt eine Datei (Ausgabe: .enc)"},
    {"decrypt", kKryptoUsage, RunDecrypt, "entschlüsselt eine Datei (Ausgabe: .dec)"},
    {"revenue", "DATEI.vlx", RunRevenue, "gibt die Zahlen der Umsatzkurve aus: DATUM;TAG;SUMME"},
    {"release-date", "DATEI.vlx DATUM", RunReleaseDate, "prüft und setzt das Freigabedatum"},
    {"disk", kDiskUsage, RunDisk, "erstellt eine Kundendiskette wie „Los!“ ohne Fenster, mit --batch eine je Auftrag"},
    {"import", kImportUsage, RunImport, "nimmt die Aufträge einer CSV-Datei als Kunden auf (alle oder keinen)"},
});

// One row of the options part of the help: the option as written and its description.
struct OptionHelp {
  const char* option;
  const char* text;
};

// A row with an empty option continues the description of the row above on a new line.
constexpr std::array kOptionHelp = std::to_array<OptionHelp>({
    {"--view K", "customers: Listenansicht K (0 bis 11)"},
    {"--full", "customers: alle Felder jedes Kunden"},
    {"--cipher caesar|shift", "encrypt/decrypt: Cäsar-Chiffre oder Schieberegister"},
    {"--mode continuous|lines", "encrypt/decrypt: fortlaufend oder zeilenweise"},
    {"--key A,B,C", "encrypt/decrypt: die drei Schlüssel (-32768 bis 32767, auch 0x…)"},
    {"--name T ... --remark T", "disk: die Felder des Adreßdialogs (auch --firm, --street,"},
    {"", "--postal-code, --city, --phone, --payment)"},
    {"--no-input", "disk: ohne Kundendaten, wie Abbruch im Adreßdialog"},
    {"--batch AUFTRÄGE.csv", "disk: eine Kundendiskette je Auftrag der Liste"},
    {"--into VERZEICHNIS", "disk --batch: jede in ein neues Verzeichnis NR_NAME darin"},
    {"--as lzh|sfx", "disk --batch: statt dessen ein Archiv NR_NAME.lzh oder ein"},
    {"", "selbstentpackendes Programm NR_NAME.exe je Kunde; sfx ist ein"},
    {"", "Linux-Programm, Kunden mit anderen Systemen brauchen zu lzh"},
    {"", "ein Programm, das LZH-Archive entpackt"},
    {"--dry-run", "import: zeigt nur, welche Kunden hinzukämen"},
    {"--", "beendet die Optionen: ein Name danach darf mit - beginnen"},
    {"-", "als DATEI: die Standardeingabe (show, customers, export, revenue,"},
    {"", "detect, members); als AUSGABE von encrypt/decrypt: die Standardausgabe"},
    {"-h, --help", "diese Hilfe"},
    {"--version", "die Version"},
});

// Commands without a run function are left out of the usage lines.
void PrintUsage(std::ostream& err) {
  err << "Aufruf:\n";
  for (const Command& command : kCommands)
    if (command.run) PrintUsageLines(err, "  ", "  ", command.name, command.usage);
  err << "  vendolux-cli --help | --version\n";
}

// Pads `text` (UTF-8) with blanks to `width` characters.
std::string Column(std::string_view text, std::size_t width) {
  std::size_t characters = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per character,
  // so "AUFTRÄGE" is 9 bytes but 8 characters.
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // At least one blank is always added, so text as wide as the column or wider stays apart from
  // its description. "find-placeholder" (16) gets 2 blanks for width 18.
  return std::string(text) + std::string(characters < width ? width - characters : 1, ' ');
}

void PrintHelp(std::ostream& out) {
  PrintUsage(out);
  out << "\nBefehle:\n";
  // Names are padded to 18 characters and option texts below to 26, so the descriptions line up in
  // two columns.
  for (const Command& command : kCommands) out << "  " << Column(command.name, 18) << command.summary << '\n';
  out << "\nOptionen:\n";
  for (const OptionHelp& option : kOptionHelp) out << "  " << Column(option.option, 26) << option.text << '\n';
  out << "\nRückgabewert: 0 erledigt, 1 Dateifehler (auch wenn die Ausgabe nicht geschrieben werden\n"
         "kann), 2 falscher Aufruf.\n";
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace vlx::cli

int main(int argc, char** argv) {
  using namespace vlx::cli;
  using vlx::OutputBuffer;
  vlx::PrepareStandardStreams();

  // The help asked for goes to standard output; the version names the release.
  if (argc == 2 && (IsHelp(argv[1]) || std::string_view(argv[1]) == "--version")) {
    OutputBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    if (IsHelp(argv[1]))
      PrintHelp(out);
    else
      out << "vendolux-cli " VENDOLUX_VERSION "\n";
    return FinishOutput(kExitOk, out, buffer, std::cerr);
  }
  // With no command at all, only the usage lines go to standard error.
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  // Commands are matched by exact name, skipping entries without a run function.
  for (const Command& command : kCommands) {
    if (command.run && name == command.name) {
      // Standard output is written through this buffer on descriptor 1, while errors go directly
      // to std::cerr.
      OutputBuffer buffer(STDOUT_FILENO);
      std::ostream out(&buffer);
      // "show --help" or "show -h" prints the full help, not only that command's usage, and the
      // command is not run.
      if (args.size() == 1 && IsHelp(args[0])) {
        PrintHelp(out);
        return FinishOutput(kExitOk, out, buffer, std::cerr);
      }
      const int code = command.run(args, out, std::cerr);
      // FinishOutput receives the command's exit code together with the stream, so a failure to
      // write standard output can still decide the result.
      return FinishOutput(code, out, buffer, std::cerr);
    }
  }
  // A name starting with "-" is reported as an unknown option, any other as an unknown command.
  std::cerr << "vendolux-cli: " << (name.starts_with("-") ? "Unbekannte Option „" : "Unbekannter Befehl „")
            << ReadableArgument(name) << "“"
            << (argc > 2 && name.starts_with("--") ? " (--help und --version stehen allein)" : "")
            << "; vendolux-cli --help beschreibt die Befehle.\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}

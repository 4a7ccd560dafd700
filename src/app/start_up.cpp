/*
 * Turns the start-up inputs into the values the main window uses: the command line's switches and
 * parameter file, the start directory, the main mode's caption and the close query's text. A file
 * name that holds a wildcard counts as untitled in both texts.
 */
#include "app/start_up.h"

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx {

StartOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  StartOptions options;
  // The switches are only collected during the loop and applied after it, so "/krypto" wins in any
  // order: "/krypto /lha" and "/lha /krypto" both give kStartKrypto.
  bool lha = false;
  bool krypto = false;
  for (const std::string& argument : arguments) {
    const std::string lower = AnsiLowerCase(argument);
    if (lower == "/lha") {
      lha = true;
    } else if (lower == "/krypto") {
      krypto = true;
    } else if (!options.paraFile && lower.ends_with(".vlx")) {
      options.paraFile = argument;
    }
  }
  if (lha) options.startMode = kStartLha;
  if (krypto) options.startMode = kStartKrypto;
  return options;
}

std::string CommandLineSynopsis() {
  return "Aufruf: vendolux [DATEI.vlx] [/lha | /krypto]\n"
         "        vendolux --help | --version\n";
}

std::string MakeStartDirectory(const std::string& currentDirectory) {
  // An empty current directory gives the root, "/".
  if (currentDirectory.empty()) return "/";
  return WithTrailingSlash(currentDirectory);
}

std::string MainModeCaption(const std::string& fileName) {
  return "Vendolux: " + (ContainsWildcard(fileName) ? std::string("(unbenannt)") : fileName);
}

std::string CloseQueryText(const std::string& fileName) {
  if (ContainsWildcard(fileName)) return Ansi("Änderungen sichern?");
  return Ansi("Änderungen an ") + fileName + Ansi(" sichern?");
}

}  // namespace vlx

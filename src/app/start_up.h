#pragma once
// What the command line and the start directory decide before the main window opens.
#include <optional>
#include <string>
#include <vector>

#include "params/workspace.h"

namespace vlx {

struct StartOptions {
  int startMode = kStartNormal;
  // The parameter file to load, as given (keeps its case and the dots of its directories).
  std::optional<std::string> paraFile;
};

// `arguments` are the words after the program name, CP1252. A switch counts only as a
// whole word: "/lha" gives the archive manager, "/krypto" Krypto, in any case; "/krypto"
// wins over "/lha". The parameter file is the first word ending in ".vlx" in any case.
StartOptions ParseCommandLine(const std::vector<std::string>& arguments);

// What "vendolux --help" prints: the two ways to call the program (UTF-8).
std::string CommandLineSynopsis();

// The start directory from the current directory: exactly one trailing "/" ("/" at the root).
std::string MakeStartDirectory(const std::string& currentDirectory);

// Caption of the main mode: "Vendolux: " and the file name, or "(unbenannt)" while the
// name holds "*".
std::string MainModeCaption(const std::string& fileName);

// The question of the close query: "Änderungen sichern?" for an untitled set (a name
// with "*"), otherwise "Änderungen an <name> sichern?". The name keeps its case.
std::string CloseQueryText(const std::string& fileName);

}  // namespace vlx

#pragma once
// The eight value lines of the parameter overview ("&Übersicht"). Texts are CP1252.
#include <string>
#include <vector>

#include "params/para_set.h"

namespace vlx {

// "(unbenannt)": shown for a file name or path that has not been chosen yet.
std::string UnnamedText();

// In this order: the parameter file name, the release date, the master file, the number
// of further files, the target directory, the activities (" Kopie", " Kunde", " Name",
// " Firma" for each set flag), the Caesar keys ("%+d   %+d   %+d") and the shift-register
// keys ("%X   %d   %d", the start value as an unsigned 16-bit hexadecimal number).
std::vector<std::string> OverviewLines(const TParaSet& set, const std::string& fileName);

}  // namespace vlx

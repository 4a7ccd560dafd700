#pragma once
// Command lines as the program builds them for other programs and as the archiver reads
// them from a response file: words separated by blanks, double quotes grouping.
#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// Splits a command line into words. Blanks, tabs and line ends separate words; a double
// quote opens or closes a quoted stretch in which they belong to the word; the quotes
// themselves are dropped; "" alone makes an empty word; an unclosed quote runs to the end.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace vlx

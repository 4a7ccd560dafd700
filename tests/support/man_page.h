#pragma once
// A manual page as man shows it: formatted by groff for a UTF-8 terminal, without
// highlighting, hyphens and minus signs as "-".
#include <string>
#include <vector>

namespace vlx::test {

struct FormattedPage {
  int status = -1;       // groff's exit status
  std::string text;      // the page, lines of at most 78 columns where they can be filled
  std::string warnings;  // what groff said on its error stream (-ww: every warning)
};

FormattedPage FormatManPage(const std::string& page);

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The calls a program's --help names before its first empty line, without "Aufruf:" and
// the indentation.
std::vector<std::string> HelpCalls(const std::string& help);
// The calls the formatted page's ÜBERSICHT shows: each starts at the section's margin, a
// line indented further continues it.
std::vector<std::string> PageCalls(const std::vector<std::string>& pageLines);

}  // namespace vlx::test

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

}  // namespace vlx::test

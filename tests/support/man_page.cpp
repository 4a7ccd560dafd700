#include "support/man_page.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/shell_quote.h"
#include "support/temp_dir.h"

namespace vlx::test {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

FormattedPage FormatManPage(const std::string& page) {
  const TempDir capture;
  const std::string command = "groff -k -man -Tutf8 -P-cbou -ww " + ShellQuote(page) + " >" +
                              ShellQuote(capture.File("out")) + " 2>" + ShellQuote(capture.File("err"));
  const int status = std::system(command.c_str());
  FormattedPage formatted{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(capture.File("out")),
                          ReadFileBytes(capture.File("err"))};
  // Hyphen and minus sign (U+2010, U+2212), as a terminal may be set up to show them.
  ReplaceAll(formatted.text, "\xE2\x80\x90", "-");
  ReplaceAll(formatted.text, "\xE2\x88\x92", "-");
  return formatted;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace vlx::test

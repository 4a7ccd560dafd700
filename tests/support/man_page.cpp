/*
 * Turns a manual page source into the plain text groff gives a UTF-8 terminal, splits text into
 * lines, and pulls the call forms out of a --help text and out of the formatted page's ÜBERSICHT
 * section so that tests can compare the two. FormatManPage runs groff through the shell, sending
 * its output and error streams to files in a temporary directory that lasts only for the call.
 */
#include "support/man_page.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/shell_quote.h"
#include "support/temp_dir.h"

namespace vlx::test {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes at at + to.size(), after the text just put in, so a replacement is never
  // itself searched again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

FormattedPage FormatManPage(const std::string& page) {
  const TempDir capture;
  const std::string command = "groff -k -man -Tutf8 -P-cbou -ww " + ShellQuote(page) + " >" +
                              ShellQuote(capture.File("out")) + " 2>" + ShellQuote(capture.File("err"));
  // std::system returns a wait status; status becomes -1 when groff did not exit normally, for
  // example when a signal ended it.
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
  // A final line end adds no empty last line: "a\nb\n" gives {"a", "b"}, while "a\n\nb" keeps its
  // empty middle line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> HelpCalls(const std::string& help) {
  std::vector<std::string> calls;
  // Without an empty line, find gives npos and substr takes the whole help text.
  for (std::string line : Lines(help.substr(0, help.find("\n\n")))) {
    if (line.rfind("Aufruf:", 0) == 0) line.erase(0, 7);
    // Only leading spaces go; a line of nothing but spaces becomes empty and is dropped.
    line.erase(0, line.find_first_not_of(' '));
    if (!line.empty()) calls.push_back(line);
  }
  return calls;
}

std::vector<std::string> PageCalls(const std::vector<std::string>& pageLines) {
  const std::string margin(7, ' ');
  std::vector<std::string> calls;
  std::size_t i = 0;
  while (i < pageLines.size() && pageLines[i] != "ÜBERSICHT") ++i;
  // The section ends at the first non-empty line that starts without a space, which is the next
  // heading.
  for (++i; i < pageLines.size() && (pageLines[i].empty() || pageLines[i][0] == ' '); ++i) {
    const std::string& line = pageLines[i];
    if (line.empty()) continue;
    const std::size_t text = line.find_first_not_of(' ');
    // A line at the 7-column margin starts a call, and so does the first line whatever its indent;
    // any other line is joined on with one space, so "       vlx [-a]" followed by "
    // datei" gives "vlx [-a] datei".
    if (text == margin.size() || calls.empty())
      calls.push_back(line.substr(text));
    else
      calls.back() += " " + line.substr(text);
  }
  return calls;
}

}  // namespace vlx::test

#pragma once
// A word for a command line run through std::system: single quotes around it.
#include <string>

namespace vlx::test {

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vlx::test

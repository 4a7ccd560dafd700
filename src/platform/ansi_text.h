#pragma once
// Text helpers on CP1252 bytes: the ANSI lower-casing table, the "not chosen yet"
// wildcard test, case-blind file patterns and printf-style formatting into a string.
#include <string>
#include <string_view>

namespace vlx {

// A-Z, 0xC0-0xDE except 0xD7, and 0x8A, 0x8C, 0x8E, 0x9F to their small letters.
char AnsiLower(char c);
std::string AnsiLowerCase(std::string_view text);
bool AnsiEqualsIgnoreCase(std::string_view a, std::string_view b);

// A stored path or name that holds "*" has not been chosen yet.
bool ContainsWildcard(std::string_view text);

// DOS-style file pattern ("*.vlx", "*.*", "a?c.txt", "*"), matched without regard to case.
// Several patterns may be given separated by ';'.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// printf-style formatting into a string of the needed length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vlx

/*
 * Byte-wise CP1252 helpers built on one lower-casing map, which the case-blind comparison and the
 * wildcard matcher share, plus a '*' test and printf formatting sized by a measuring pass. No
 * locale is consulted, so results depend only on the bytes.
 */
#include "platform/ansi_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vlx {

char AnsiLower(char c) {
  const auto b = static_cast<unsigned char>(c);
  // ASCII capitals move up by 32; for example, 'A' (0x41) becomes 'a' (0x61).
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
  switch (b) {
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x9F:
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiLower(c);
  return out;
}

bool AnsiEqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiLower(a[i]) != AnsiLower(b[i])) return false;
  return true;
}

bool ContainsWildcard(std::string_view text) { return text.find('*') != std::string_view::npos; }

namespace {

bool MatchOne(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with backtracking to the last '*'.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Remember the star and the name position where it began, for backtracking.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || AnsiLower(pattern[p]) == AnsiLower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Backtrack: the last star takes one more name character. For example, "*c" on "abc" retries
      // the 'c' at n=1, then matches at n=2.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  if (p == pattern.size()) return true;
  // DOS: "*.*" also matches a name without a dot.
  return pattern.substr(p) == "." || pattern.substr(p) == ".*";
}

}  // namespace

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  std::size_t start = 0;
  // The <= lets an empty pattern or a trailing ';' give an empty piece, which is skipped.
  while (start <= pattern.size()) {
    const std::size_t end = pattern.find(';', start);
    const auto one = pattern.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!one.empty() && MatchOne(name, one)) return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // A first pass with a null buffer measures the length; args is copied because a va_list cannot
  // be used again after vsnprintf has consumed it.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(args);
  return out;
}

}  // namespace vlx

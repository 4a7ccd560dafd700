/*
 * Turns a printed test parameter into a test name. ASCII letters and digits are kept, the table's
 * two-byte sequences are replaced by their ASCII spellings, and each run of other bytes becomes
 * one underscore, never at either end. When nothing is kept, the result is "Empty" for an empty
 * text or 'x' followed by the hex of every byte.
 */
#include "support/case_name.h"

namespace vlx::test {

namespace {

bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

struct Spelled {
  std::string_view utf8;
  std::string_view ascii;
};
// Only these exact byte sequences count as letters beyond ASCII.
constexpr Spelled kUmlauts[] = {{"\xC3\x84", "Ae"}, {"\xC3\x96", "Oe"}, {"\xC3\x9C", "Ue"}, {"\xC3\xA4", "ae"},
                                {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"}, {"\xC3\x9F", "ss"}};

}  // namespace

std::string CaseName(std::string_view printed) {
  std::string name;
  bool gap = false;
  for (std::size_t i = 0; i < printed.size();) {
    std::string_view kept;
    std::size_t length = 1;
    // Bytes from 0x80 up never pass this check, so they only count when they start a sequence in
    // the table.
    if (IsAsciiLetterOrDigit(printed[i])) {
      kept = printed.substr(i, 1);
    } else {
      for (const Spelled& umlaut : kUmlauts) {
        // Only a whole sequence matches; a lead byte cut off at the end becomes a gap.
        if (printed.substr(i).starts_with(umlaut.utf8)) {
          kept = umlaut.ascii;
          length = umlaut.utf8.size();
          break;
        }
      }
    }
    i += length;
    if (kept.empty()) {
      gap = true;
      continue;
    }
    // The underscore is added only before a kept character and after something already kept, so "
    // -49.5 " gives "49_5".
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += kept;
  }
  if (!name.empty()) return name;
  if (printed.empty()) return "Empty";
  // An example of this branch: "..." gives "x2E2E2E".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex(1, 'x');
  for (const char c : printed) {
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

}  // namespace vlx::test

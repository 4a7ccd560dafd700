/*
 * Converts between CP1252 byte strings and UTF-8 with the C table and decoder functions. Both
 * directions copy runs of ASCII bytes in one append and convert only the bytes between them.
 * Utf8ToCp1252 gives up on the first malformed sequence or unmappable character, while Ansi writes
 * '?' for it and carries on.
 */
#include "platform/cp1252.h"

#include <cstdint>

#include "platform/cp1252_table.h"

namespace vlx {
namespace {

char32_t ToCodePoint(unsigned char byte) { return vlx_cp1252_code_point(byte); }

std::optional<unsigned char> FromCodePoint(char32_t cp) {
  // Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself; anything else is searched
  // in the 0x80..0x9F table, and a hit at index i gives byte 0x80 + i.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < 32; ++i)
    if (vlx_cp1252_high_controls[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, vlx_utf8_encode(static_cast<std::uint32_t>(cp), bytes));
}

// How many bytes from text[pos] on are ASCII.
std::size_t AsciiRun(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end - pos;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. nullopt on malformed input.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  std::uint32_t cp = 0;
  if (!vlx_utf8_decode(text.data(), text.size(), &pos, &cp)) return std::nullopt;
  return cp;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  // Reserves an eighth more, since every byte from 0x80 up grows to two or three UTF-8 bytes.
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (std::size_t pos = 0; pos < cp1252.size();) {
    const std::size_t ascii = AsciiRun(cp1252, pos);
    out.append(cp1252.data() + pos, ascii);  // ASCII stays as it is
    pos += ascii;
    // Stops here only at a byte from 0x80 up, which becomes one two- or three-byte sequence.
    if (pos < cp1252.size()) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(cp1252[pos++])));
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (const std::size_t ascii = AsciiRun(utf8, pos)) {  // ASCII stays as it is
      out.append(utf8.data() + pos, ascii);
      pos += ascii;
      continue;
    }
    const auto cp = DecodeUtf8(utf8, pos);
    if (!cp) return std::nullopt;
    const auto byte = FromCodePoint(*cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const std::size_t start = pos;
  // A successful decode advances pos past the sequence, so the distance moved is its length; a
  // failed one leaves pos alone.
  return DecodeUtf8(text, pos) ? pos - start : 0;
}

bool IsValidUtf8(std::string_view text) { return vlx_utf8_valid(text.data(), text.size()) != 0; }

std::string Ansi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = DecodeUtf8(utf8, pos);
    // The decoder leaves pos unchanged on failure, so one byte is skipped per '?': a lead byte
    // with one of its two continuation bytes gives two '?'.
    if (!cp) {
      ++pos;
      out += '?';
      continue;
    }
    const auto byte = FromCodePoint(*cp);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace vlx

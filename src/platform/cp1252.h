#pragma once
// Texts in the model are Windows code page 1252 bytes held in std::string.
// Conversion to Unicode happens only at the Qt boundary, for console output and
// for file names handed to the file system.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vlx {

// Every CP1252 byte has a Unicode counterpart (the five unassigned bytes map to the
// C1 controls of the same value), so this never fails.
std::string Cp1252ToUtf8(std::string_view cp1252);

// nullopt when the input is not valid UTF-8 or holds a character CP1252 cannot hold.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// Bytes of the well-formed UTF-8 sequence that starts at text[pos] (1 for ASCII), or 0
// when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// Whether the bytes are valid UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

// A fixed UTF-8 text of our own (a message, a caption) as CP1252. Such texts only use
// characters CP1252 holds; a character it cannot hold becomes '?'.
std::string Ansi(std::string_view utf8);

}  // namespace vlx

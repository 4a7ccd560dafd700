#pragma once
// A plain transcription of the cipher rules, byte by byte, for comparison in the tests.
// Deliberately written without tables or blocks; exact for positions below 2^23.
#include <cstdint>
#include <string>
#include <vector>

namespace vlx::test::ref {

inline std::int64_t K(std::int64_t i, int k1, int k2, int k3) {
  return std::int64_t{k1} * (i + 1) * (i + 2) + std::int64_t{k2} * (i + 3) + k3 + 4;
}

// Non-negative remainder.
inline std::int64_t Mod(std::int64_t x, std::int64_t m) { return ((x % m) + m) % m; }

// The exact value taken modulo 65536 and read as a signed 16-bit value.
inline std::int64_t Reduce16(std::int64_t x) {
  const std::int64_t r = Mod(x, 65536);
  return r >= 32768 ? r - 65536 : r;
}

// NOR of bits f1 and f2 into bit 7 after an arithmetic shift right; a bit position
// outside 0..15 counts as not set.
inline int Step(int s, int f1, int f2) {
  const auto bit = [s](int f) { return f >= 0 && f <= 15 && ((s >> f) & 1) == 1; };
  const int b = (!bit(f1) && !bit(f2)) ? 1 : 0;
  return ((s >> 1) & ~0x80) | (b << 7);
}

struct Keys {
  int k1 = 0, k2 = 0, k3 = 0;     // Caesar
  int start = 0, f1 = 0, f2 = 0;  // shift register
};

// One line (or text) in the range 32..255: the text ends at its first NUL.
inline std::string Text(const std::string& line, bool caesar, bool encrypt, const Keys& keys) {
  std::string out;
  const int sign = encrypt ? 1 : -1;
  int s = keys.start;
  for (std::size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
    const int c = static_cast<unsigned char>(line[i]);
    const std::int64_t term = caesar ? Reduce16(K(static_cast<std::int64_t>(i), keys.k1, keys.k2, keys.k3)) : s;
    out += static_cast<char>(32 + Mod((c - 32) + sign * term, 224));
    s = Step(s, keys.f1, keys.f2);
  }
  return out;
}

struct Result {
  std::string output;
  std::vector<int> progress;
  // For every report but the final 100: the output length once the byte or line that
  // made it due is written.
  std::vector<std::size_t> reportedAt;
};

inline Result Continuous(const std::string& data, bool caesar, bool encrypt, const Keys& keys) {
  Result result;
  const std::int64_t length = static_cast<std::int64_t>(data.size());
  std::int64_t reportCounter = 0;
  std::int64_t total = 0;
  int s = keys.start;
  for (std::size_t i = 0; i < data.size(); ++i) {
    ++reportCounter;
    ++total;
    if (reportCounter * 100 / length >= 5) {
      result.progress.push_back(static_cast<int>(total * 100 / length));
      result.reportedAt.push_back(i + 1);
      reportCounter = 0;
    }
    const int c = static_cast<unsigned char>(data[i]);
    const std::int64_t term = caesar ? K(static_cast<std::int64_t>(i), keys.k1, keys.k2, keys.k3) : s;
    result.output += static_cast<char>(Mod(c + (encrypt ? term : -term), 256));
    s = Step(s, keys.f1, keys.f2);
  }
  result.progress.push_back(100);
  return result;
}

// DOS text: carriage returns dropped, byte 26 ends the text; a last line without line
// feed counts when it holds a byte.
inline Result Lines(const std::string& data, bool caesar, bool encrypt, const Keys& keys) {
  std::string text;
  for (const char c : data) {
    if (c == 26) break;
    if (c != 13) text += c;
  }
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t lf; (lf = text.find('\n', begin)) != std::string::npos; begin = lf + 1)
    lines.push_back(text.substr(begin, lf - begin));
  if (begin < text.size()) lines.push_back(text.substr(begin));

  Result result;
  const std::int64_t length = static_cast<std::int64_t>(data.size());
  std::int64_t reportCounter = 0;
  std::int64_t total = 0;
  for (const std::string& line : lines) {
    const std::string transformed = Text(line, caesar, encrypt, keys);
    reportCounter += static_cast<std::int64_t>(transformed.size());
    total += static_cast<std::int64_t>(transformed.size());
    if (reportCounter * 100 / length >= 5) {
      result.progress.push_back(static_cast<int>(total * 100 / length));
      result.reportedAt.push_back(result.output.size() + transformed.size() + 2);
      reportCounter = 0;
    }
    result.output += transformed + "\r\n";
  }
  result.progress.push_back(100);
  return result;
}

}  // namespace vlx::test::ref

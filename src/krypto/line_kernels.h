#pragma once
// The inner loop of line-wise Krypto: maps lines of text characters with a key term per
// line position. A portable kernel and, where the processor has them, vector kernels; all
// give the same bytes.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace vlx {

// The key terms of a line-wise operation, stored as u_i = 224 - t_i (1..224): character
// c >= 32 at line position i becomes c - u_i, plus 224 when c - 32 < u_i, which is
// 32 + ((c - 32) + t_i) mod 224. The terms repeat with `period` after `prefix` of them.
// `subtract` holds the terms of positions 0 .. direct + kLineLanes - 1 in order,
// direct >= prefix + period: positions below `direct` (the common line lengths) are
// looked up without a division.
struct LineTerms {
  const unsigned char* subtract = nullptr;
  std::size_t prefix = 0;
  std::size_t period = 1;
  std::size_t direct = 1;

  std::size_t IndexOf(std::uint64_t i) const {
    if (i < direct) return static_cast<std::size_t>(i);
    return prefix + static_cast<std::size_t>((i - prefix) % period);
  }
};

inline constexpr std::size_t kLineLanes = 32;

// Where the transformation of a block of input stands; a kernel advances it.
struct LineCursor {
  std::size_t in = 0;               // next input byte
  std::size_t out = 0;              // next output byte
  std::uint64_t position = 0;       // line position of the next character
  std::uint64_t reportCounter = 0;  // characters of the lines ended since the last report
  std::uint64_t total = 0;          // characters of all lines ended
  std::uint64_t reportStep = std::numeric_limits<std::uint64_t>::max();
  bool reportDue = false;  // set when reportCounter reached reportStep
};

// Maps the input from in[cursor.in] up to n: characters 32..255 are mapped into out; a
// line feed or CR LF ends the line: CR LF is written, the line's characters are added to
// both counters and the position starts again at 0. Returns at the end of the input, at
// any other byte below 32 (cursor.in names it), or with reportDue set right after the line
// that brought reportCounter to reportStep. May read and write up to kLineLanes - 1 bytes
// beyond the end of input and output.
using LineKernel = void (*)(const LineTerms& terms, LineCursor& cursor, const unsigned char* in, std::size_t n,
                            unsigned char* out);

struct NamedLineKernel {
  const char* name;
  LineKernel run;
};

// The kernels this processor can run, the portable one first, the fastest last.
std::vector<NamedLineKernel> AvailableLineKernels();
LineKernel FastestLineKernel();

}  // namespace vlx

#pragma once
// The inner loop of line-wise Krypto: maps a run of text characters with a key term per
// line position. A portable kernel and, where the processor has them, vector kernels; all
// give the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlx {

// The key terms of a line-wise operation, stored as u_i = 224 - t_i (1..224): character
// c >= 32 at line position i becomes c - u_i, plus 224 when c - 32 < u_i, which is
// 32 + ((c - 32) + t_i) mod 224. `subtract` holds prefix + period + kLineLanes entries:
// the terms up to the end of the first period, then continued periodically.
struct LineTerms {
  const unsigned char* subtract = nullptr;
  std::size_t prefix = 0;
  std::size_t period = 1;

  std::size_t IndexOf(std::uint64_t i) const {
    if (i < prefix + period) return static_cast<std::size_t>(i);
    return prefix + static_cast<std::size_t>((i - prefix) % period);
  }
};

inline constexpr std::size_t kLineLanes = 32;

// Maps in[0..n), the first character at line position `position`, up to the first byte
// below 32; returns the number of characters mapped. May read and write up to
// kLineLanes - 1 bytes beyond n.
using LineKernel = std::size_t (*)(const LineTerms& terms, std::uint64_t position, const unsigned char* in,
                                   std::size_t n, unsigned char* out);

struct NamedLineKernel {
  const char* name;
  LineKernel run;
};

// The kernels this processor can run, the portable one first, the fastest last.
std::vector<NamedLineKernel> AvailableLineKernels();
LineKernel FastestLineKernel();

}  // namespace vlx

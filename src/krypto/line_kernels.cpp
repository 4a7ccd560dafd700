/*
 * Maps DOS text lines through a table of subtrahends into the range 32..255 and ends each line
 * with CR LF. MapLines walks the buffer and hands each stretch up to a control byte to a run
 * function. It keeps its place, the position in the line and the progress counters in a
 * LineCursor, so that one call can stop and the next can resume. The byte loop and the SSE2 and
 * AVX2 runs compute the same bytes; FastestLineKernel picks once among those the processor can
 * execute.
 */
#include "krypto/line_kernels.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VLX_KRYPTO_X86 1
#endif

namespace vlx {
namespace {

// A run: maps in[0..n), the first character at `position`, up to the first byte below 32;
// returns the number of characters mapped.
using RunFunction = std::size_t (*)(const LineTerms&, std::uint64_t, const unsigned char*, std::size_t, unsigned char*);

// Treats 32..255 as a ring of 224 values: with x = c - 32 the result is 32 + (x - u) mod 224.
// Example: c = 40, u = 10 gives x = 8 < 10, so 40 - 10 + 224 = 254; c = 100, u = 10 gives 90.
std::size_t RunPortable(const LineTerms& terms, std::uint64_t position, const unsigned char* in, std::size_t n,
                        unsigned char* out) {
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = in[k];
    if (c < 32) return k;
    const unsigned char u = terms.subtract[terms.IndexOf(position + k)];
    out[k] = static_cast<unsigned char>(c - 32 >= u ? c - u : c - u + 224);
  }
  return n;
}

// The line logic around a run function. Inlined into each kernel, so that a vector run
// function is compiled for the kernel's instruction set.
template <RunFunction Run>
__attribute__((always_inline)) inline void MapLines(const LineTerms& sharedTerms, LineCursor& cursor,
                                                    const unsigned char* in, std::size_t n, unsigned char* out) {
  // A local copy: stores into `out` could otherwise change it, as far as the compiler knows.
  const LineTerms terms = sharedTerms;
  std::size_t j = cursor.in;
  std::size_t o = cursor.out;
  std::uint64_t position = cursor.position;
  std::uint64_t counter = cursor.reportCounter;
  std::uint64_t total = cursor.total;
  const std::uint64_t step = cursor.reportStep;
  bool due = false;
  while (j < n) {
    const std::size_t run = Run(terms, position, in + j, n - j, out + o);
    j += run;
    o += run;
    position += run;
    // An input end inside a line keeps position, so the line continues at the next call.
    if (j == n) break;
    if (in[j] == 10) {
      j += 1;
    } else if (in[j] == 13 && j + 1 < n && in[j + 1] == 10) {
      j += 2;
    } else {
      // Any other byte below 32, or a CR whose LF is not in this buffer, stays unconsumed at
      // cursor.in for the caller.
      break;
    }
    // Each LF consumed yields two bytes out, so out may need up to twice the input consumed.
    out[o] = 13;
    out[o + 1] = 10;
    o += 2;
    // A line's characters count only when it ends: lines of 600 and 500 characters bring a counter
    // of 0 to 1100, which reaches a step of 1000 and ends the call with reportDue set.
    counter += position;
    total += position;
    position = 0;
    if (counter >= step) {
      due = true;
      break;
    }
  }
  cursor.in = j;
  cursor.out = o;
  cursor.position = position;
  cursor.reportCounter = counter;
  cursor.total = total;
  cursor.reportDue = due;
}

void MapLinesPortable(const LineTerms& terms, LineCursor& cursor, const unsigned char* in, std::size_t n,
                      unsigned char* out) {
  MapLines<RunPortable>(terms, cursor, in, n, out);
}

#ifdef VLX_KRYPTO_X86

// 16 characters per step: out = c - u, plus 224 where c - 32 < u; the step that holds a
// byte below 32 ends the run there.
inline std::size_t RunSse2(const LineTerms& terms, std::uint64_t position, const unsigned char* in, std::size_t n,
                           unsigned char* out) {
  const __m128i k32 = _mm_set1_epi8(32);
  const __m128i k224 = _mm_set1_epi8(static_cast<char>(224));
  // Whole 16-byte blocks are loaded and stored even when fewer bytes remain, so in, out and the
  // subtract table must be addressable up to 15 bytes beyond them. The table entries are read
  // consecutively from IndexOf(position + k), which relies on them not wrapping.
  for (std::size_t k = 0; k < n; k += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(terms.subtract + terms.IndexOf(position + k)));
    const __m128i x = _mm_sub_epi8(c, k32);
    const __m128i noWrap = _mm_cmpeq_epi8(_mm_max_epu8(x, u), x);  // x >= u
    const __m128i mapped = _mm_add_epi8(_mm_sub_epi8(c, u), _mm_andnot_si128(noWrap, k224));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), mapped);
    const __m128i text = _mm_cmpeq_epi8(_mm_max_epu8(c, k32), c);  // c >= 32
    const auto control = static_cast<unsigned>(~_mm_movemask_epi8(text)) & 0xFFFFu;
    // Control bits of bytes past n in the last block may be set, hence the min: with n = 5 and a
    // control byte at index 9, 5 is returned.
    if (control != 0) return std::min(n, k + static_cast<std::size_t>(std::countr_zero(control)));
  }
  return n;
}

// The same, 32 characters per step.
__attribute__((target("avx2"))) inline std::size_t RunAvx2(const LineTerms& terms, std::uint64_t position,
                                                           const unsigned char* in, std::size_t n, unsigned char* out) {
  const __m256i k32 = _mm256_set1_epi8(32);
  const __m256i k224 = _mm256_set1_epi8(static_cast<char>(224));
  for (std::size_t k = 0; k < n; k += 32) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
    const __m256i u =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(terms.subtract + terms.IndexOf(position + k)));
    const __m256i x = _mm256_sub_epi8(c, k32);
    const __m256i noWrap = _mm256_cmpeq_epi8(_mm256_max_epu8(x, u), x);
    const __m256i mapped = _mm256_add_epi8(_mm256_sub_epi8(c, u), _mm256_andnot_si256(noWrap, k224));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), mapped);
    const __m256i text = _mm256_cmpeq_epi8(_mm256_max_epu8(c, k32), c);
    const auto control = ~static_cast<unsigned>(_mm256_movemask_epi8(text));
    if (control != 0) return std::min(n, k + static_cast<std::size_t>(std::countr_zero(control)));
  }
  return n;
}

void MapLinesSse2(const LineTerms& terms, LineCursor& cursor, const unsigned char* in, std::size_t n,
                  unsigned char* out) {
  MapLines<RunSse2>(terms, cursor, in, n, out);
}

__attribute__((target("avx2"))) void MapLinesAvx2(const LineTerms& terms, LineCursor& cursor, const unsigned char* in,
                                                  std::size_t n, unsigned char* out) {
  MapLines<RunAvx2>(terms, cursor, in, n, out);
}

#endif

}  // namespace

std::vector<NamedLineKernel> AvailableLineKernels() {
  std::vector<NamedLineKernel> kernels{{"portable", MapLinesPortable}};
#ifdef VLX_KRYPTO_X86
  kernels.push_back({"sse2", MapLinesSse2});
  // SSE2 belongs to every x86-64 processor; AVX2 is added only when the running processor reports
  // it, and so becomes the last entry.
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", MapLinesAvx2});
#endif
  return kernels;
}

LineKernel FastestLineKernel() {
  static const LineKernel fastest = AvailableLineKernels().back().run;
  return fastest;
}

}  // namespace vlx

#pragma once
// The -lh5- compressor: LZSS over an 8 KiB window (matches of 3 to 256 bytes, found through
// hash chains with one step of lazy evaluation), coded in blocks, each with its own static
// Huffman tables for the literal/length codes and the position codes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace vlx::lzh {

// Delivers up to `size` bytes into `data`: the number delivered, 0 at the end, -1 on a
// read error.
using ReadFunction = std::function<long(unsigned char* data, std::size_t size)>;
// Takes `size` bytes; false on a write error.
using WriteFunction = std::function<bool(const unsigned char* data, std::size_t size)>;

struct EncodeResult {
  bool readError = false;
  bool writeError = false;
  // The compressed output grew beyond the limit; encoding stopped there.
  bool limitReached = false;
  std::uint64_t inputSize = 0;   // bytes read
  std::uint64_t outputSize = 0;  // bytes written
  std::uint16_t crc = 0;         // of the bytes read

  bool Ok() const { return !readError && !writeError && !limitReached; }
};

// Compresses everything `read` delivers. Stops early with limitReached once more than
// `outputLimit` bytes would have been written (so a member that does not shrink is
// noticed without compressing all of it).
EncodeResult EncodeLh5(const ReadFunction& read, const WriteFunction& write,
                       std::uint64_t outputLimit = std::numeric_limits<std::uint64_t>::max());

// The same compressor kept for many members: its tables are made once, and what one
// member used is cleared after it (cheaply for a small one). Gives the same bytes as
// EncodeLh5.
class Lh5Encoder {
 public:
  Lh5Encoder();
  ~Lh5Encoder();
  Lh5Encoder(const Lh5Encoder&) = delete;
  Lh5Encoder& operator=(const Lh5Encoder&) = delete;

  EncodeResult Encode(const ReadFunction& read, const WriteFunction& write,
                      std::uint64_t outputLimit = std::numeric_limits<std::uint64_t>::max());

 private:
  class Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace vlx::lzh

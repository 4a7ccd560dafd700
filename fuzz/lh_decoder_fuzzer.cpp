// Our decoder of -lh5-, -lh6-, -lh7- and -lh0- (the self-extractor's) on arbitrary packed
// data. The first byte picks the method, the next three the length the header would
// claim; the rest is the packed data. It must never crash or write more than claimed,
// must ask for no more than the packed size, and whatever it accepts as complete must be
// what liblhasa decodes from the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lzh_crc16.h"
#include "lhasa_decode.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "lh_decoder_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static const char* const kMethods[] = {"-lh5-", "-lh6-", "-lh7-", "-lh0-"};
  const char* method = kMethods[data[0] % 4];
  const std::size_t length = (data[1] | (data[2] << 8) | (static_cast<std::size_t>(data[3]) << 16)) % (1 << 20);
  const std::string packed(reinterpret_cast<const char*>(data + 4), size - 4);
  // Sometimes a packed size beyond the bytes there are, as a truncated archive claims.
  const std::uint64_t packedSize = packed.size() + (data[0] & 4 ? 1000 : 0);

  std::size_t at = 0;
  bool overread = false;
  const vlx::lzh::ReadFunction read = [&](unsigned char* out, std::size_t want) -> long {
    if (want > packedSize - at) overread = true;
    // Uneven pieces, as from a pipe.
    const std::size_t n = std::min(want, std::min<std::size_t>(packed.size() - at, 1 + at % 509));
    std::memcpy(out, packed.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
  std::string out;
  const vlx::lzh::WriteFunction write = [&](const unsigned char* bytes, std::size_t count) {
    out.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  };
  const int bits = vlx::lzh::DecoderDictionaryBits(method);
  Check(bits >= 0, "a method of the extractor unknown");
  const vlx::lzh::DecodeResult result = vlx::lzh::DecodeLh(bits, read, packedSize, write, length);
  Check(out.size() <= length, "more written than the header claims");
  Check(!overread, "asked for more than the packed data");
  Check(result.crc == vlx::lzh::Crc16(0, out.data(), out.size()), "the CRC is not that of the bytes written");
  Check(!result.readError && !result.writeError, "an error where there was none");
  if (!result.ok) return 0;
  Check(out.size() == length, "complete, but not as long as claimed");
  const std::optional<std::string> reference = vlx::fuzz::DecodeWithLhasa(method, packed, length);
  Check(reference.has_value(), "liblhasa has no decoder for the method");
  Check(*reference == out, "liblhasa decodes otherwise");
  return 0;
}

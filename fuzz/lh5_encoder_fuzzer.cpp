// Random data compressed with -lh5- gives the input back, decompressed through liblhasa
// and through our own decoder (the self-extractor's), with the CRC the encoder reported.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lzh_crc16.h"
#include "lhasa_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  std::string packed;
  const vlx::lzh::ReadFunction read = [&](unsigned char* out, std::size_t want) -> long {
    // Uneven reads, as from a pipe.
    const std::size_t n = std::min(want, std::min<std::size_t>(size - at, 1 + (at % 4093)));
    std::memcpy(out, data + at, n);
    at += n;
    return static_cast<long>(n);
  };
  const vlx::lzh::WriteFunction write = [&](const unsigned char* bytes, std::size_t count) {
    packed.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  };
  const vlx::lzh::EncodeResult result = vlx::lzh::EncodeLh5(read, write);
  // The sizes the encoder reports must equal the bytes read and the bytes it wrote.
  if (!result.Ok() || result.inputSize != size || result.outputSize != packed.size()) std::abort();
  if (result.crc != vlx::lzh::Crc16(0, data, size)) std::abort();
  // Empty input is checked only for the sizes and CRC; neither decoder is run.
  if (size == 0) return 0;

  // liblhasa is given the expected size and must return exactly the input bytes.
  const std::optional<std::string> back = vlx::fuzz::DecodeWithLhasa("-lh5-", packed, size);
  if (!back || back->size() != size || std::memcmp(back->data(), data, size) != 0) std::abort();

  std::size_t from = 0;
  const vlx::lzh::ReadFunction readPacked = [&](unsigned char* out, std::size_t want) -> long {
    const std::size_t n = std::min(want, packed.size() - from);
    std::memcpy(out, packed.data() + from, n);
    from += n;
    return static_cast<long>(n);
  };
  std::string ours;
  const vlx::lzh::WriteFunction keep = [&](const unsigned char* bytes, std::size_t count) {
    ours.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  };
  // The decoder gets the packed length and the expected output size; its CRC must match the one
  // the encoder reported.
  const vlx::lzh::DecodeResult decoded = vlx::lzh::DecodeLh(13, readPacked, packed.size(), keep, size);
  if (!decoded.ok || decoded.crc != result.crc || ours.size() != size || std::memcmp(ours.data(), data, size) != 0)
    std::abort();
  return 0;
}

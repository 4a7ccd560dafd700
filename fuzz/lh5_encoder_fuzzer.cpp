// Random data compressed with -lh5- and decompressed through liblhasa gives the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <lhasa.h>
}

#include "lha/archiver/lh5_encoder.h"

namespace {

struct Source {
  const std::string* bytes;
  std::size_t at;
};

std::size_t Feed(void* buf, std::size_t len, void* data) {
  auto* source = static_cast<Source*>(data);
  const std::size_t n = std::min(len, source->bytes->size() - source->at);
  std::memcpy(buf, source->bytes->data() + source->at, n);
  source->at += n;
  return n;
}

}  // namespace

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
  if (!result.Ok() || result.inputSize != size) std::abort();
  if (size == 0) return 0;

  Source source{&packed, 0};
  char method[] = "-lh5-";
  LHADecoder* decoder = lha_decoder_new(lha_decoder_for_name(method), Feed, &source, size);
  std::string back;
  std::uint8_t buffer[4096];
  for (std::size_t got; (got = lha_decoder_read(decoder, buffer, sizeof buffer)) > 0;)
    back.append(reinterpret_cast<const char*>(buffer), got);
  lha_decoder_free(decoder);
  if (back.size() != size || std::memcmp(back.data(), data, size) != 0) std::abort();
  return 0;
}

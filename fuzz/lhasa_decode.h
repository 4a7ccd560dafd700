#pragma once
// Decoding packed member data through liblhasa, the reference the fuzz targets compare with.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

extern "C" {
#include <lhasa.h>
}

namespace vlx::fuzz {

// What liblhasa decodes from `packed` with `method` ("-lh5-" ...) for a member of `length`
// bytes; nullopt when it has no decoder for the method.
inline std::optional<std::string> DecodeWithLhasa(const char* method, const std::string& packed, std::size_t length) {
  struct Source {
    const std::string* bytes;
    std::size_t at;
  } source{&packed, 0};
  const auto feed = [](void* buf, std::size_t len, void* data) -> std::size_t {
    auto* from = static_cast<Source*>(data);
    const std::size_t n = std::min(len, from->bytes->size() - from->at);
    std::memcpy(buf, from->bytes->data() + from->at, n);
    from->at += n;
    return n;
  };
  char name[6];
  std::memcpy(name, method, 6);
  LHADecoder* decoder = lha_decoder_new(lha_decoder_for_name(name), feed, &source, length);
  if (!decoder) return std::nullopt;
  std::string out;
  std::uint8_t buffer[4096];
  for (std::size_t got; (got = lha_decoder_read(decoder, buffer, sizeof buffer)) > 0;)
    out.append(reinterpret_cast<const char*>(buffer), got);
  lha_decoder_free(decoder);
  return out;
}

}  // namespace vlx::fuzz

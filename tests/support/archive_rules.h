#pragma once
// The archive scanning rules followed literally on bytes held whole: every offset from 2
// on, each header's chain walked on its own. Slow on crafted files, but plain to check
// against the rules; the scanner must give the same headers however it gets there.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlx::test {

struct RuleHeader {
  std::uint64_t offset;
  int level;
  std::string method;
  std::string name;
  std::string directory;  // of the last extended header of type 2
  bool operator==(const RuleHeader&) const = default;
};

inline std::vector<RuleHeader> HeadersByTheRules(std::string_view file) {
  const auto byte = [&](std::uint64_t at) -> std::optional<unsigned> {
    if (at >= file.size()) return std::nullopt;
    return static_cast<unsigned char>(file[at]);
  };
  const auto word = [&](std::uint64_t at) -> std::optional<unsigned> {
    const auto low = byte(at), high = byte(at + 1);
    if (!low || !high) return std::nullopt;
    return *low | (*high << 8);
  };
  const auto name = [&](std::uint64_t at, std::size_t count) {
    const std::string_view bytes = file.substr(at, count);
    return std::string(bytes.substr(0, bytes.find('\0')));
  };

  std::vector<RuleHeader> headers;
  for (std::uint64_t p = 2; p + 5 <= file.size(); ++p) {
    const std::string_view id = file.substr(p, 5);
    if (id.substr(0, 3) != "-lh" || !((id[3] >= '0' && id[3] <= '9') || id[3] == 'd') || id[4] != '-') continue;
    const std::uint64_t h = p - 2;
    const auto level = byte(h + 20);
    if (!level || *level > 2) continue;
    RuleHeader header{h, static_cast<int>(*level), std::string(id), "", ""};
    if (*level < 2) {
      const auto length = byte(h + 21);
      if (!length || h + 22 + *length > file.size()) continue;
      header.name = name(h + 22, *length);
    }
    if (*level > 0) {
      // The size of each extended header stands in the two bytes before its type byte.
      std::uint64_t sizeAt = *level == 1 ? h + static_cast<unsigned char>(file[h]) : h + 24;
      bool complete = true;
      for (;;) {
        const auto size = word(sizeAt);
        if (!size) {
          complete = false;
          break;
        }
        if (*size == 0) break;
        const std::uint64_t at = sizeAt + 2;
        if (at + *size > file.size()) {
          complete = false;
          break;
        }
        if (file[at] == 1) header.name = name(at + 1, std::min<std::size_t>(*size >= 3 ? *size - 3 : 0, 255));
        if (file[at] == 2) header.directory = name(at + 1, std::min<std::size_t>(*size >= 3 ? *size - 3 : 0, 255));
        sizeAt = at + *size - 2;
      }
      if (!complete) continue;
    }
    headers.push_back(header);
  }
  return headers;
}

}  // namespace vlx::test

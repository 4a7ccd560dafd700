// Fuzzes the archive scanner. The first input byte picks a block size; the rest is the
// file. The scan must not crash or read past the end (the sanitizers watch), it must
// report the headers that the rules followed literally give, and neither the block size,
// nor the way the bytes are read (buffer or file), nor asking for the first header only
// may change the result.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lha/archive_scanner.h"
#include "support/archive_rules.h"

namespace {

struct Found {
  std::uint64_t offset;
  int level;
  std::string method;
  std::string name;
  std::string directory;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Scan(std::string_view bytes, std::size_t blockSize,
                        vlx::ScanExtent extent = vlx::ScanExtent::kEveryHeader) {
  vlx::MemoryScanSource source(bytes);
  std::vector<Found> found;
  vlx::ScanArchive(
      source,
      [&](const vlx::ArchiveHeader& h) {
        found.push_back({h.offset, h.level, h.method, std::string(h.name), std::string(h.directory)});
        return true;
      },
      blockSize, extent);
  return found;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string TempFile() {
  std::string path = "/tmp/vendolux-scanner-fuzz-" + std::to_string(::getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t blockSize = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<Found> small = Scan(bytes, blockSize);
  for (const Found& f : small) {
    Check(f.offset + 22 <= bytes.size());  // the level byte and the byte after it lie in the file
    Check(f.level >= 0 && f.level <= 2);
    Check(f.method.size() == 5 && bytes.substr(f.offset + 2, 5) == f.method);
    Check(f.name.size() <= vlx::kMaxMemberName);
    Check(f.name.find('\0') == std::string::npos);
    Check(f.directory.size() <= vlx::kMaxMemberName && f.directory.find('\0') == std::string::npos);
  }
  Check(Scan(bytes, bytes.size() + 1) == small);  // one block holds it all
  const std::vector<vlx::test::RuleHeader> rules = vlx::test::HeadersByTheRules(bytes);
  Check(rules.size() == small.size());
  for (std::size_t i = 0; i < rules.size(); ++i)
    Check(rules[i] ==
          vlx::test::RuleHeader{small[i].offset, small[i].level, small[i].method, small[i].name, small[i].directory});
  const std::vector<Found> first = Scan(bytes, blockSize, vlx::ScanExtent::kFirstHeader);
  Check(first.size() == (small.empty() ? 0 : 1) && (small.empty() || first.front() == small.front()));

  // The file path reads the same bytes through its own source.
  const std::string path = TempFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  vlx::TStringArray names;
  vlx::ListArchiveMembers(path, names);
  const int type = vlx::DetectArchiveType(path);
  std::remove(path.c_str());
  Check(names.Count() == static_cast<int>(small.size()));
  for (int i = 0; i < names.Count(); ++i) Check(names.TextAt(i) == small[static_cast<std::size_t>(i)].name);
  Check(type == (small.empty() ? 0 : small.front().level == 0 ? 3 : 1));
  return 0;
}

// Member headers as the archiver writes them, read back by liblhasa, by the archive
// scanner and by the archive walker; and stored names made native. The first 16 input
// bytes give the header's numbers, the rest is a member path (made safe as the archiver
// makes every name it stores; it refuses a directory name with byte 0xFF). What is written must read back as it was
// meant, and a stored name must always become valid UTF-8: kept when it is UTF-8, else read as CP1252.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" {
#include <lhasa.h>
}

#include "lha/archive_scanner.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/safe_extract.h"
#include "platform/cp1252.h"
#include "work_directory.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "lzh_header_fuzzer: %s\n", what);
    std::abort();
  }
}

// UTF-8 as RFC 3629 defines it: shortest forms only, no surrogates, nothing above U+10FFFF.
bool StrictUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    std::uint32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      code = (code << 6) | (b & 0x3F);
    }
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

struct Read {
  bool found = false;
  std::string path;
  unsigned level = 0;
  std::size_t headerSize = 0, packed = 0, length = 0;
  unsigned timestamp = 0, perms = 0;
  bool hasPerms = false;
  std::uint16_t crc = 0;
  std::string method;
};

Read ReadWithLhasa(const std::string& archive) {
  Read read;
  std::FILE* file = ::fmemopen(const_cast<char*>(archive.data()), archive.size(), "rb");
  Check(file != nullptr, "fmemopen failed");
  LHAInputStream* stream = lha_input_stream_from_FILE(file);
  LHAReader* reader = lha_reader_new(stream);
  if (LHAFileHeader* header = lha_reader_next_file(reader)) {
    read.found = true;
    if (header->path) read.path = header->path;
    if (header->filename) read.path += header->filename;
    read.level = header->header_level;
    read.headerSize = header->raw_data_len;
    read.packed = header->compressed_length;
    read.length = header->length;
    read.timestamp = header->timestamp;
    read.hasPerms = (header->extra_flags & LHA_FILE_UNIX_PERMS) != 0;
    read.perms = header->unix_perms;
    read.crc = header->crc;
    read.method.assign(header->compress_method, strnlen(header->compress_method, 5));
  }
  lha_reader_free(reader);
  lha_input_stream_free(stream);
  std::fclose(file);
  return read;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

const std::string& ArchivePath() {
  static const std::string path = vlx::fuzz::WorkDirectory("header-fuzz") + "a.lzh";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 16) return 0;
  const auto word = [&](int at) {
    return static_cast<std::uint32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                      (static_cast<std::uint32_t>(data[at + 3]) << 24));
  };
  const std::string_view rest(reinterpret_cast<const char*>(data + 16), size - 16);

  // Any stored name becomes valid UTF-8; valid UTF-8 stays as it is.
  const std::string stored(rest);
  const std::string native = vlx::lzh::StoredNameToNative(stored);
  Check(StrictUtf8(native), "a stored name became invalid UTF-8");
  Check(native == (StrictUtf8(stored) ? stored : vlx::Cp1252ToUtf8(stored)), "a stored name read wrongly");

  // A header for the path, as the archiver stores names: normal form, no NUL.
  auto safe = vlx::lzh::SafeMemberPath(stored.substr(0, stored.find('\0')));
  if (!safe) return 0;
  // A directory holding byte 0xFF (the level-2 separator) is refused before a header is built.
  const std::size_t slash = safe->rfind('/');
  if (slash != std::string::npos && safe->find('\xFF') < slash) return 0;
  vlx::lzh::MemberHeader header;
  const bool stored0 = (data[0] & 1) != 0;
  std::memcpy(header.method, stored0 ? "-lh0-" : "-lh5-", 5);
  header.packedSize = data[1] | (data[2] & 3) << 8;  // the data follows; kept small
  header.originalSize = stored0 ? header.packedSize : word(3);
  header.time = word(7);
  header.crc = static_cast<std::uint16_t>(data[11] | (data[12] << 8));
  header.path = *safe;
  header.hasMode = true;
  header.mode = static_cast<unsigned>(data[13] | (data[14] << 8));
  const bool level0 = (data[15] & 1) != 0;
  std::string bytes;
  if (level0) {
    const auto built = vlx::lzh::BuildLevel0Header(header);
    // The Unix area with the mode takes room from the name.
    Check(built.has_value() == (header.path.size() + LZH_LEVEL0_UNIX_AREA_SIZE <= vlx::lzh::kMaxLevel0Path),
          "the level-0 limit is not as said");
    if (!built) return 0;
    bytes = *built;
  } else {
    bytes = vlx::lzh::BuildLevel2Header(header);
    Check((bytes.size() & 0xFF) != 0, "a level-2 header size ends in a zero byte");
  }
  const std::size_t headerSize = bytes.size();
  bytes += std::string(header.packedSize, 'p') + std::string(1, '\0');

  const Read read = ReadWithLhasa(bytes);
  Check(read.found, "liblhasa does not read the header");
  Check(read.level == (level0 ? 0u : 2u) && read.headerSize == headerSize, "level or header size read otherwise");
  Check(read.method == std::string(header.method, 5), "method read otherwise");
  Check(read.packed == header.packedSize && read.length == header.originalSize && read.crc == header.crc,
        "sizes or CRC read otherwise");
  if (level0) {
    // liblhasa lower-cases an all-capitals name of a header without an operating system.
    const bool allCapitals =
        std::none_of(header.path.begin(), header.path.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    Check(read.path == header.path || (allCapitals && read.path == AsciiLower(header.path)), "path read otherwise");
  } else {
    Check(read.path == header.path, "path read otherwise");
  }
  // Both carry the Unix time and mode (level 0 in its Unix area).
  Check(read.hasPerms && read.perms == header.mode, "mode read otherwise");
  Check(read.timestamp == static_cast<unsigned>(header.time), "time read otherwise");

  // The archive scanner and the walker find the same member.
  vlx::TStringArray names;
  std::FILE* file = std::fopen(ArchivePath().c_str(), "wb");
  Check(file != nullptr, "cannot write the archive");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  vlx::ListArchiveMembers(ArchivePath(), names);
  // By its rules the scanner also reports a method id within the name that looks like a header.
  Check(names.Count() >= 1, "the scanner does not find the member");
  std::string dosPath = header.path;
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  const std::string shown = level0 ? dosPath : header.path.substr(header.path.rfind('/') + 1);
  Check(names.TextAt(0) == shown.substr(0, vlx::kMaxMemberName), "the scanner names it otherwise");
  vlx::lzh::ArchiveIndex index;
  std::string error;
  Check(vlx::lzh::WalkArchive(ArchivePath(), index, error), "the walker cannot open it");
  Check(index.complete && index.members.size() == 1 && index.members[0].offset == 0 &&
            index.members[0].headerSize == headerSize && index.members[0].dataSize == header.packedSize,
        "the walker places the member otherwise");
  return 0;
}

#include "lha/archiver/lha_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <lhasa.h>
}

#include "lha/archiver/lzh_header.h"
#include "lha/archiver/read_at.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"

namespace vlx::lzh {
namespace {

// How far into a file liblhasa looks for the first header (its self-extractor skip).
constexpr std::size_t kLeadIn = (256 + 64) * 1024;

bool HasLowerCase(const unsigned char* bytes, std::size_t size) {
  return std::any_of(bytes, bytes + size, [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}

// Calls visit(type, data, size) for each extended header of a raw level-1 to level-3
// header, until it returns true; true then.
template <typename Visit>
bool AnyExtension(const unsigned char* raw, std::size_t size, int level, Visit visit) {
  if (level == 0 || size < 25) return false;
  const std::size_t field = level == 3 ? 4 : 2;  // width of the size fields
  std::size_t at = level == 1 ? raw[0] : level == 2 ? 24 : 28;
  while (at + field <= size) {
    const std::size_t length = field == 4 ? LoadLe32(raw + at) : LoadLe16(raw + at);
    if (length < field + 1 || length > size - at - field) break;
    if (visit(raw[at + field], raw + at + field + 1, length - field - 1)) return true;
    at += length;
  }
  return false;
}

// Whether the name fields of a raw header hold a lower-case letter: the name of a level-0
// or level-1 base header, and the extended headers of type 1 (name) and 2 (directory).
bool StoredNameHasLowerCase(const unsigned char* raw, std::size_t size, int level) {
  if (level <= 1 && size >= 22 && 22u + raw[21] <= size && HasLowerCase(raw + 22, raw[21])) return true;
  return AnyExtension(raw, size, level, [](unsigned char type, const unsigned char* data, std::size_t length) {
    return (type == 1 || type == 2) && HasLowerCase(data, length);
  });
}

// Whether the header carries 64-bit sizes (extended header 0x42).
bool HasSize64(const unsigned char* raw, std::size_t size, int level) {
  return AnyExtension(raw, size, level,
                      [](unsigned char type, const unsigned char*, std::size_t) { return type == 0x42; });
}

// Whether the bytes from `position` to `fileSize` end the archive: the end mark followed by
// anything (liblhasa, like the archivers of the time, stops reading there), or padding of
// 0x1A bytes (the DOS end of a text) without a mark. `trailer` is where the bytes that are
// kept begin.
bool IsEndMarkWithTrailer(int fd, std::uint64_t position, std::uint64_t fileSize, std::uint64_t& trailer) {
  char first = 1;
  if (!ReadAt(fd, position, &first, 1)) return false;
  if (first == 0) {
    trailer = position + 1;
    return true;
  }
  std::vector<char> block(4096);
  for (std::uint64_t at = position; at < fileSize;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), fileSize - at));
    if (!ReadAt(fd, at, block.data(), want) ||
        std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(want),
                    [](char c) { return c != '\x1A'; }))
      return false;
    at += want;
  }
  trailer = position;
  return true;
}

struct Closer {
  int fd = -1;
  FILE* file = nullptr;
  LHAInputStream* stream = nullptr;
  LHAReader* reader = nullptr;
  ~Closer() {
    if (reader) lha_reader_free(reader);
    if (stream) lha_input_stream_free(stream);
    if (file) std::fclose(file);
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool WalkArchive(const std::string& path, ArchiveIndex& index, std::string& error, const MemberVisitor& visit) {
  index = ArchiveIndex{};
  struct stat info {};
  Closer closer;
  closer.fd = OpenRegularFile(path, &info);
  if (closer.fd < 0) {
    const int reason = errno;
    error = ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)
                ? path + " ist keine normale Datei und wird nicht als Archiv gelesen"
                : "Archiv " + path + " kann nicht geöffnet werden: " + SystemReason(reason);
    return false;
  }
  index.fileSize = static_cast<std::uint64_t>(info.st_size);

  // Our self-extractor names where its archive begins.
  std::uint64_t trailerOffset = 0;
  if (index.fileSize >= kSfxTrailerSize) {
    char trailer[kSfxTrailerSize];
    if (ReadAt(closer.fd, index.fileSize - kSfxTrailerSize, trailer, sizeof trailer)) {
      if (auto offset = ParseSfxTrailer(std::string_view(trailer, sizeof trailer));
          offset && *offset < index.fileSize) {
        index.ownSelfExtractor = true;
        trailerOffset = *offset;
      }
    }
  }

  const int streamFd = ::fcntl(closer.fd, F_DUPFD_CLOEXEC, 0);
  closer.file = streamFd >= 0 ? ::fdopen(streamFd, "rb") : nullptr;
  if (!closer.file) {
    if (streamFd >= 0) ::close(streamFd);
    error = "Archiv " + path + " kann nicht geöffnet werden: " + SystemReason(errno);
    return false;
  }
  if (index.ownSelfExtractor) std::fseek(closer.file, static_cast<long>(trailerOffset), SEEK_SET);
  closer.stream = lha_input_stream_from_FILE(closer.file);
  closer.reader = closer.stream ? lha_reader_new(closer.stream) : nullptr;
  if (!closer.reader) {
    error = "Archiv " + path + " kann nicht gelesen werden";
    return false;
  }
  lha_reader_set_dir_policy(closer.reader, LHA_READER_DIR_PLAIN);

  std::uint64_t position = index.ownSelfExtractor ? trailerOffset : 0;
  bool first = true;
  std::string bytes;
  while (LHAFileHeader* header = lha_reader_next_file(closer.reader)) {
    ArchiveMember member;
    const auto* raw = header->raw_data;
    const std::size_t rawSize = header->raw_data_len;
    // liblhasa clears the header-CRC field in its copy: only the base fields are compared.
    const std::size_t compared = std::min<std::size_t>(rawSize, 21);
    if (first && !index.ownSelfExtractor) {
      // liblhasa skips a self-extractor's code; find where the first header really is.
      const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(index.fileSize, kLeadIn));
      std::string lead(window, '\0');
      if (!ReadAt(closer.fd, 0, lead.data(), window)) break;
      const std::size_t at = lead.find(std::string_view(reinterpret_cast<const char*>(raw), compared));
      if (at == std::string::npos) break;
      position = at;
    }
    if (first) index.prefixSize = position;
    first = false;
    // The header bytes must stand where the sizes lead.
    bytes.resize(compared);
    if (!ReadAt(closer.fd, position, bytes.data(), compared) || std::memcmp(bytes.data(), raw, compared) != 0) break;
    member.offset = position;
    member.headerSize = rawSize;
    member.level = header->header_level;
    std::uint64_t packed = rawSize >= 11 ? LoadLe32(raw + 7) : 0;
    if (member.level == 1) {
      const std::uint64_t extensions = rawSize - (static_cast<std::uint64_t>(raw[0]) + 2);
      packed = packed >= extensions ? packed - extensions : 0;
    }
    member.dataSize = packed;
    if (header->path) member.path = header->path;
    if (header->filename) member.path += header->filename;
    member.storedCasePath = member.path;
    if (HasLowerCase(reinterpret_cast<const unsigned char*>(member.path.data()), member.path.size()) &&
        !StoredNameHasLowerCase(raw, rawSize, member.level)) {
      for (char& c : member.storedCasePath)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    member.method.assign(header->compress_method, strnlen(header->compress_method, 5));
    member.originalSize = header->length;
    member.time = header->timestamp;
    member.crc = header->crc;
    member.directory = std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0 && !header->symlink_target;
    member.symlink = header->symlink_target != nullptr;
    if (member.symlink) member.symlinkTarget = header->symlink_target;
    member.hasMode = (header->extra_flags & LHA_FILE_UNIX_PERMS) != 0;
    member.mode = header->unix_perms;
    member.size64 = HasSize64(raw, rawSize, member.level);
    position += rawSize + packed;
    index.members.push_back(member);
    if ((visit && !visit(header, index.members.back(), closer.reader)) || member.size64) {
      index.endOffset = position;
      return true;
    }
  }
  index.endOffset = position;
  if (first) index.prefixSize = index.ownSelfExtractor ? trailerOffset : 0;
  // Complete: nothing after the members but the end mark (and our trailer).
  const std::uint64_t tail = index.ownSelfExtractor ? kSfxTrailerSize : 0;
  if (position + tail == index.fileSize) {
    index.complete = true;
  } else if (position + 1 + tail == index.fileSize) {
    char mark = 1;
    index.complete = ReadAt(closer.fd, position, &mark, 1) && mark == 0;
  } else if (!index.ownSelfExtractor && position < index.fileSize && !index.members.empty()) {
    index.complete = IsEndMarkWithTrailer(closer.fd, position, index.fileSize, index.trailerOffset);
    if (index.complete) index.trailerSize = index.fileSize - index.trailerOffset;
  }
  return true;
}

}  // namespace vlx::lzh

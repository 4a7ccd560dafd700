/*
 * Walks an LHA archive's headers through any positioned reader (a file descriptor or bytes in
 * memory) and builds an ArchiveIndex of its members and their byte ranges. Walk takes the start
 * from our self-extractor trailer or else searches for the first header. It then reads members one
 * after another, moving past each one's header and data, and stops early when the visitor says so
 * or a member needs 64-bit sizes. Afterwards it judges whether the bytes after the last member are
 * only an end mark, our trailer or padding that is allowed. WalkArchive, WalkArchiveBytes and
 * ListMemberPaths wrap this walk.
 */
#include "lha/archiver/lha_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "lha/archiver/lzh_header.h"
#include "lha/archiver/lzh_reader.h"
#include "platform/file_result.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"

namespace vlx::lzh {
namespace {

// Whether the bytes from `position` to `fileSize` end the archive: the end mark followed by
// anything (liblhasa, like the archivers of the time, stops reading there), or padding of
// 0x1A bytes (the DOS end of a text) without a mark. `trailer` is where the bytes that are
// kept begin.
bool IsEndMarkWithTrailer(lzh_read_at_fn read, void* context, std::uint64_t position, std::uint64_t fileSize,
                          std::uint64_t& trailer) {
  char first = 1;
  if (!read(context, position, &first, 1)) return false;
  // A zero byte is the end mark; whatever follows it, up to the file's end, becomes the kept
  // trailer.
  if (first == 0) {
    trailer = position + 1;
    return true;
  }
  // With no mark, every byte up to fileSize must be 0x1A, checked 4096 at a time; a failed read or
  // any other byte means the archive is not complete.
  std::vector<char> block(4096);
  for (std::uint64_t at = position; at < fileSize;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), fileSize - at));
    if (!read(context, at, block.data(), want) ||
        std::any_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(want),
                    [](char c) { return c != '\x1A'; }))
      return false;
    at += want;
  }
  // The trailer starts at `position` itself, so the padding is kept where the end mark would
  // stand.
  trailer = position;
  return true;
}

ArchiveMember MemberOf(const lzh_member& read) {
  ArchiveMember member;
  member.offset = read.offset;
  member.headerSize = read.header_size;
  member.dataSize = read.packed_size;
  member.level = read.level;
  member.storedCasePath = read.path;
  member.path = member.storedCasePath;
  // Only `path` is lowered; storedCasePath keeps the case as stored.
  if (read.all_capitals) {
    for (char& c : member.path)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  member.method = read.method;
  member.originalSize = read.original_size;
  member.time = read.time;
  member.crc = read.crc;
  member.directory = read.directory != 0;
  member.symlink = read.symlink != 0;
  if (read.symlink_target) member.symlinkTarget = read.symlink_target;
  member.hasMode = read.has_mode != 0;
  member.mode = read.mode;
  member.osType = static_cast<char>(read.os_type);
  member.size64 = read.size64 != 0;
  return member;
}

// The walk over any source of the archive's bytes.
void Walk(lzh_read_at_fn read, void* context, std::uint64_t fileSize, ArchiveIndex& index, const MemberVisitor& visit) {
  index = ArchiveIndex{};
  index.fileSize = fileSize;
  // Our self-extractor names where its archive begins; elsewhere the first header is looked for.
  std::uint64_t start = 0;
  bool found = false;
  if (index.fileSize >= kSfxTrailerSize) {
    char trailer[kSfxTrailerSize];
    // The trailer is the file's last kSfxTrailerSize bytes; its offset is used only when it lies
    // inside the file.
    if (read(context, index.fileSize - kSfxTrailerSize, trailer, sizeof trailer)) {
      if (auto offset = ParseSfxTrailer(std::string_view(trailer, sizeof trailer));
          offset && *offset < index.fileSize) {
        index.ownSelfExtractor = true;
        start = *offset;
        found = true;
      }
    }
  }
  if (!found) found = lzh_find_first_header(read, context, index.fileSize, &start) != 0;
  // Without a found header the prefix is 0, and the member loop below never runs.
  index.prefixSize = found ? start : 0;

  std::uint64_t position = start;
  lzh_member member{};
  while (found && lzh_read_member(read, context, position, index.fileSize, &member)) {
    index.members.push_back(MemberOf(member));
    // The member is copied into the index first, so the reader's storage can be freed before the
    // next read.
    lzh_member_free(&member);
    const ArchiveMember& last = index.members.back();
    // The next header begins right after this member's header and packed data.
    position += last.headerSize + last.dataSize;
    if ((visit && !visit(last)) || last.size64) {
      // An early stop leaves `complete` false, since the rest of the file was not examined.
      index.endOffset = position;
      return;
    }
  }
  index.endOffset = position;
  // Complete: nothing after the members but the end mark (and our trailer).
  const std::uint64_t tail = index.ownSelfExtractor ? kSfxTrailerSize : 0;
  // Exactly at the end (after our trailer, if any) is complete; one extra byte must be the zero
  // end mark; anything longer is checked only for foreign archives that have members.
  if (position + tail == index.fileSize) {
    index.complete = true;
  } else if (position + 1 + tail == index.fileSize) {
    char mark = 1;
    index.complete = read(context, position, &mark, 1) && mark == 0;
  } else if (!index.ownSelfExtractor && position < index.fileSize && !index.members.empty()) {
    index.complete = IsEndMarkWithTrailer(read, context, position, index.fileSize, index.trailerOffset);
    if (index.complete) index.trailerSize = index.fileSize - index.trailerOffset;
  }
}

int ReadBytes(void* context, std::uint64_t offset, void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::string_view*>(context);
  // The check is written so that offset + size cannot overflow.
  if (offset > bytes->size() || size > bytes->size() - offset) return 0;
  std::memcpy(data, bytes->data() + offset, size);
  return 1;
}

}  // namespace

bool WalkArchive(const std::string& path, ArchiveIndex& index, std::string& error, const MemberVisitor& visit) {
  index = ArchiveIndex{};
  struct stat info {};
  UniqueFd file(OpenRegularFile(path, &info));
  if (file.get() < 0) {
    // errno is saved because the stat below may overwrite it, and it is restored for the caller.
    const int reason = errno;
    error = ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)
                ? path + " ist keine normale Datei und wird nicht als Archiv gelesen"
                : "Archiv " + path + " kann nicht geöffnet werden: " + SystemReason(reason);
    errno = reason;
    return false;
  }
  int fd = file.get();
  // The descriptor is passed by address as the reader's context.
  Walk(lzh_read_fd_at, &fd, static_cast<std::uint64_t>(info.st_size), index, visit);
  return true;
}

void WalkArchiveBytes(std::string_view bytes, ArchiveIndex& index, const MemberVisitor& visit) {
  Walk(ReadBytes, &bytes, bytes.size(), index, visit);
}

bool ListMemberPaths(const std::string& path, std::vector<std::string>& paths) {
  ArchiveIndex index;
  std::string error;
  if (!WalkArchive(path, index, error)) return false;
  // The stored-case path is listed, so an all-capital name keeps its capitals.
  for (const ArchiveMember& member : index.members) paths.push_back(member.storedCasePath);
  return true;
}

}  // namespace vlx::lzh

#pragma once
// The members of an archive as the one header reader (lzh_reader.h) finds them, and where
// each member's bytes lie, so that an archive can be extracted, listed, and rewritten with
// its untouched members copied byte for byte.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lha/archiver/lzh_header.h"

namespace vlx::lzh {

struct ArchiveMember {
  std::uint64_t offset = 0;      // of the header's first byte
  std::uint64_t headerSize = 0;  // with its extended headers
  std::uint64_t dataSize = 0;    // packed data after the header
  int level = 0;
  std::string path;  // stored bytes, parts separated by "/"; a directory ends with "/"
  // The path in the case it is stored in: the all-capital name of a DOS-like header is
  // shown in lower case (as lhasa shows it), the archive manager lists it as stored.
  std::string storedCasePath;
  std::string method;  // "-lh5-"
  std::uint64_t originalSize = 0;
  std::int64_t time = 0;  // Unix time
  std::uint16_t crc = 0;
  bool directory = false;
  bool symlink = false;
  std::string symlinkTarget;
  bool hasMode = false;
  unsigned mode = 0;
  char osType = 0;  // the system that wrote it ('m': MacLHA, whose data begin with a MacBinary header)
  // Its sizes need the 64-bit extended header (type 0x42), which lhasa does not read: it
  // would give a cut file, and the members behind it cannot be found. The walk ends with
  // this member.
  bool size64 = false;
};

struct ArchiveIndex {
  std::vector<ArchiveMember> members;
  std::uint64_t fileSize = 0;
  std::uint64_t prefixSize = 0;   // bytes before the first header (a self-extractor)
  std::uint64_t endOffset = 0;    // after the last member
  bool ownSelfExtractor = false;  // our extractor with its trailer
  // The bytes after the last member are the end mark (and our trailer), nothing, or the
  // end mark followed by bytes no reader counts as members: padding with 0x1A or zeros to
  // a record size (CP/M, DOS), a trailer of OS-9 archivers. The archive can be rewritten
  // without losing anything.
  bool complete = false;
  // Those bytes after the end mark (a padding of 0x1A bytes alone stands in its place):
  // no damage; a rewrite keeps them after its own end mark.
  std::uint64_t trailerOffset = 0;
  std::uint64_t trailerSize = 0;
};

// Called for each member in turn; false stops the walk.
using MemberVisitor = std::function<bool(const ArchiveMember& member)>;

// Walks the archive's headers in order. False with a message when the file cannot be
// opened or is no regular file (a pipe is refused without waiting for a writer); a file
// without any header gives an empty index (complete only when it is empty or holds just
// the end mark). The visitor may be empty.
bool WalkArchive(const std::string& path, ArchiveIndex& index, std::string& error, const MemberVisitor& visit = {});
// The same for an archive held in memory (read from the standard input).
void WalkArchiveBytes(std::string_view bytes, ArchiveIndex& index, const MemberVisitor& visit = {});

// The stored paths of the members in order (as stored: case kept, "/" between the parts,
// a directory's ending with "/"), as the archive manager and "vendolux-cli members" list
// them: the members that extracting finds. False when the file cannot be opened (errno
// says why).
bool ListMemberPaths(const std::string& path, std::vector<std::string>& paths);

}  // namespace vlx::lzh

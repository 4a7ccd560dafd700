#pragma once
// Reading archives through liblhasa (every method and header level), and where each
// member's bytes lie, so that an archive can be rewritten with its untouched members
// copied byte for byte.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lha/archiver/lzh_header.h"

extern "C" {
typedef struct _LHAReader LHAReader;
typedef struct _LHAFileHeader LHAFileHeader;
}

namespace vlx::lzh {

struct ArchiveMember {
  std::uint64_t offset = 0;      // of the header's first byte
  std::uint64_t headerSize = 0;  // with its extended headers
  std::uint64_t dataSize = 0;    // packed data after the header
  int level = 0;
  std::string path;  // stored bytes, parts separated by "/"; a directory ends with "/"
  // The path in the case it is stored in: liblhasa lower-cases the all-capital name of a
  // DOS-like header, the archive manager lists it as stored.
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
  // Its sizes need the 64-bit extended header (type 0x42), which liblhasa does not read:
  // it would give a cut file, and the members behind it cannot be found. The walk ends
  // with this member.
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

// Called for each member with liblhasa's reader on it (its data can be read with
// lha_reader_read); false stops the walk.
using MemberVisitor = std::function<bool(LHAFileHeader* header, const ArchiveMember& member, LHAReader* reader)>;

// Walks the archive's headers in order. False with a message when the file cannot be
// opened or is no regular file (a pipe is refused without waiting for a writer); a file
// without any header gives an empty index (complete only when it is empty or holds just
// the end mark). The visitor may be empty.
bool WalkArchive(const std::string& path, ArchiveIndex& index, std::string& error, const MemberVisitor& visit = {});

}  // namespace vlx::lzh

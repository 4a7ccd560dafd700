#pragma once
// LZH member headers as this archiver writes them: level 2 for archives, level 0 for the
// members of a self-extracting program. Names are stored as UTF-8 bytes; a directory is
// given with "/" between its parts.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "lha/archiver/lzh_reader.h"
#include "lha/archiver/sfx_format.h"
#include "lha/archiver/stored_name.h"

namespace vlx::lzh {

struct MemberHeader {
  char method[6] = "-lh5-";
  std::uint32_t packedSize = 0;
  std::uint32_t originalSize = 0;
  std::int64_t time = 0;  // Unix time of the last change
  std::uint16_t crc = 0;
  std::string path;  // "dir/sub/name" (UTF-8)
  bool hasMode = false;
  unsigned mode = 0;  // Unix mode: file type and permission bits
};

// A level-2 header: file name, directory, Unix permissions and a CRC of the header itself.
// Its total size never ends in a zero byte (a padding byte follows then), as some readers
// require.
std::string BuildLevel2Header(const MemberHeader& header);

// A level-0 header (directory parts separated by "\"), with the Unix extended area for
// the time and mode when `hasMode`; nullopt when the path is too long for its one-byte
// header size (more than kMaxLevel0Path bytes, less the area). A time of 0 (none known)
// is stored as 0.
constexpr std::size_t kMaxLevel0Path = 233;
std::optional<std::string> BuildLevel0Header(const MemberHeader& header);

// The time of a member without a time stamp (PMarc, LArc store none): Unix time 0, as
// liblhasa reads such a header, which a DOS time 0 gives and keeps.
constexpr std::int64_t kNoTime = 0;

// The MS-DOS date and time of a Unix time in local time (as level 0 and 1 store it), and back;
// kNoTime and DOS time 0 stand for each other.
std::uint32_t ToDosTime(std::int64_t unixTime);
std::int64_t FromDosTime(std::uint32_t dosTime);

// Little-endian fields.
inline std::uint32_t LoadLe32(const unsigned char* p) { return lzh_le32(p); }
inline std::uint16_t LoadLe16(const unsigned char* p) { return lzh_le16(p); }

// The trailer after the members of a self-extracting program: a mark and where the first
// header begins (sfx_format.h).
constexpr std::size_t kSfxTrailerSize = LZH_SFX_TRAILER_SIZE;
std::string BuildSfxTrailer(std::uint64_t archiveOffset);
// The offset named by a trailer (the last kSfxTrailerSize bytes of a file), or nullopt.
std::optional<std::uint64_t> ParseSfxTrailer(std::string_view trailer);

// A stored name as a native (UTF-8) file name: kept when it is valid UTF-8 (as this
// archiver writes names, and Unix archivers store the bytes of their file names), else
// read as CP1252 (Windows archivers, jlha). One rule for the archiver, the self-extractor
// and the archive manager's listing.
inline std::string StoredNameToNative(const std::string& stored) {
  std::string native(3 * stored.size() + 1, '\0');
  native.resize(lzh_stored_name_to_native(stored.data(), stored.size(), native.data()));
  return native;
}

}  // namespace vlx::lzh

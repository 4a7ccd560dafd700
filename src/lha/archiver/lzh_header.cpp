/*
 * Serializes member headers and self-extractor trailers into byte strings and converts between
 * Unix and MS-DOS times. Each builder appends little-endian fields to a std::string with
 * Put16/Put32 and goes back with Set16 to fill sizes and check values once the rest of the header
 * is known. BuildLevel2Header chains extended headers through AddExtension, which writes each
 * one's size into the size field left open by the one before. Trailer parsing and DOS-to-Unix
 * conversion are handed to the shared C helpers.
 */
#include "lha/archiver/lzh_header.h"

#include <cstring>

#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/stored_name.h"

namespace vlx::lzh {
namespace {

// Low byte first, as every multi-byte field of these headers is stored.
void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
// Overwrites two bytes already appended; `at + 1` must lie inside `out`.
void Set16(std::string& out, std::size_t at, unsigned value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// One extended header of a level-2 header: type, data, and the size field of the next
// one (0 until the next is added).
void AddExtension(std::string& out, std::size_t& sizeField, unsigned char type, std::string_view data) {
  // The size counts the two-byte size field and the type byte with the data: a name "abc" gives 6.
  Set16(out, sizeField, static_cast<unsigned>(data.size() + 3));
  out += static_cast<char>(type);
  out.append(data);
  // The trailing zero stays as the chain's end mark unless another extension fills it in.
  sizeField = out.size();
  Put16(out, 0);
}

}  // namespace

std::string BuildLevel2Header(const MemberHeader& header) {
  std::string out;
  // A level-2 header starts with its own total size, known only after the last extension.
  Put16(out, 0);  // total size, set below
  out.append(header.method, 5);
  Put32(out, header.packedSize);
  Put32(out, header.originalSize);
  Put32(out, static_cast<std::uint32_t>(header.time));
  out += '\x20';
  out += '\x02';
  Put16(out, header.crc);
  out += 'U';
  // The base header is 24 bytes here, so the first extension's size field sits at 24.
  std::size_t sizeField = out.size();
  Put16(out, 0);

  AddExtension(out, sizeField, 0x00, std::string_view("\0\0", 2));  // the header's own CRC
  // 24 and 25 hold that size, 26 the type 0x00, 27 and 28 its two data bytes: the CRC goes there.
  const std::size_t crcAt = 27;
  const std::size_t slash = header.path.rfind('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view(header.path) : std::string_view(header.path).substr(slash + 1);
  AddExtension(out, sizeField, 0x01, name);
  if (slash != std::string::npos) {
    std::string directory = header.path.substr(0, slash + 1);
    for (char& c : directory)
      if (c == '/') c = '\xFF';
    AddExtension(out, sizeField, 0x02, directory);
  }
  if (header.hasMode) {
    std::string mode;
    Put16(mode, header.mode & 0xFFFF);
    AddExtension(out, sizeField, 0x50, mode);
  }
  // A total of 256 becomes 257.
  if ((out.size() & 0xFF) == 0) out += '\0';
  Set16(out, 0, static_cast<unsigned>(out.size()));
  // The CRC is taken while its own field still holds the zeros written above.
  Set16(out, crcAt, Crc16(0, out.data(), out.size()));
  return out;
}

std::optional<std::string> BuildLevel0Header(const MemberHeader& header) {
  // A path of kMaxLevel0Path bytes without the area gives a header size byte of 22 + 233 = 255;
  // with the 12-byte area, 221 bytes give the same 255.
  if (header.path.size() + (header.hasMode ? LZH_LEVEL0_UNIX_AREA_SIZE : 0) > kMaxLevel0Path) return std::nullopt;
  std::string name = header.path;
  for (char& c : name)
    if (c == '/') c = '\\';
  std::string out;
  out += '\0';  // header size
  out += '\0';  // checksum
  out.append(header.method, 5);
  Put32(out, header.packedSize);
  Put32(out, header.originalSize);
  Put32(out, ToDosTime(header.time));  // 0 for a member without a time
  out += '\x20';
  out += '\x00';
  // One byte, which the length check above keeps within range.
  out += static_cast<char>(name.size());
  out += name;
  Put16(out, header.crc);
  if (header.hasMode) {
    out += 'U';
    out += '\0';
    Put32(out, static_cast<std::uint32_t>(header.time));
    Put16(out, header.mode & 0xFFFF);
    Put32(out, 0);  // user and group: none
  }
  // The size byte counts everything after the size and checksum bytes.
  out[0] = static_cast<char>(out.size() - 2);
  unsigned sum = 0;
  // The checksum is the low byte of the sum of those same bytes.
  for (std::size_t i = 2; i < out.size(); ++i) sum += static_cast<unsigned char>(out[i]);
  out[1] = static_cast<char>(sum & 0xFF);
  return out;
}

std::uint32_t ToDosTime(std::int64_t unixTime) {
  if (unixTime == kNoTime) return 0;
  const std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm local{};
  // Times before 1980, or ones localtime_r cannot convert, are stored as 1980-01-01 at midnight.
  if (!localtime_r(&t, &local) || local.tm_year < 80) return (1u << 5 | 1u) << 16;  // 1980-01-01
  // Seconds are halved, so 14:30:45 becomes (14 << 11) | (30 << 5) | 22 and reads back as
  // 14:30:44.
  const unsigned time = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
  const unsigned date = ((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
  return (static_cast<std::uint32_t>(date) << 16) | time;
}

std::int64_t FromDosTime(std::uint32_t dosTime) { return dosTime == 0 ? kNoTime : lzh_from_dos_time(dosTime); }

std::string BuildSfxTrailer(std::uint64_t archiveOffset) {
  std::string out(lzh_sfx_mark, sizeof lzh_sfx_mark);
  // The offset follows the mark as eight little-endian bytes.
  for (int i = 0; i < 8; ++i) out += static_cast<char>((archiveOffset >> (8 * i)) & 0xFF);
  return out;
}

std::optional<std::uint64_t> ParseSfxTrailer(std::string_view trailer) {
  std::uint64_t offset = 0;
  if (!lzh_parse_sfx_trailer(reinterpret_cast<const unsigned char*>(trailer.data()), trailer.size(), &offset))
    return std::nullopt;
  return offset;
}

}  // namespace vlx::lzh

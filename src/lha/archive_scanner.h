#pragma once
// The archive scanner: classifies a file by the first LZH header found in it and lists
// the members named by all of its headers. Every offset from 2 on is tested for a method
// id "-lh?-"; packed sizes are never used to skip data, so headers inside a stub or inside
// compressed data count like any other.
//
// The file is read in large blocks that overlap by the reach of a header's base fields.
// Extended-header chains are followed in file order along with the search: the size of an
// extended header stands right before it, so chains that reach the same extended header
// go on as one from there, and the work per byte of the file stays bounded however the
// chains run: the time grows linearly with the file. No byte past the end of the file
// is ever read, and a header whose fields or chain run past the end of the file does not
// count.
//
// Memory: a header is reported when its chain and the chains of all headers before it have
// ended. In an archive a chain ends within a few bytes and nothing waits; in a crafted file
// a chain may run on to the end, and the headers behind it wait in memory when every header
// is asked for. Asking for the first header only keeps memory fixed whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/string_array.h"
#include "platform/user_feedback.h"

namespace vlx {

// Type codes of DetectArchiveType.
constexpr int kArchiveTypeNone = 0;     // read completely, no LZH header
constexpr int kArchiveTypeLevel12 = 1;  // first header has level 1 or 2
constexpr int kArchiveTypeLevel0 = 3;   // first header has level 0 (treated as self-extracting)
constexpr int kArchiveTypeNew = 5;      // cannot be opened for reading

// A member name holds at most this many bytes.
constexpr std::size_t kMaxMemberName = 255;

// Where the scanner's bytes come from: a sequential stream plus positioned reads of the
// same bytes (to read a name again that has left the buffer). Both return how many bytes
// they delivered; fewer than asked means the end.
class ScanSource {
 public:
  virtual ~ScanSource() = default;
  virtual std::size_t Read(unsigned char* dst, std::size_t count) = 0;
  virtual std::size_t ReadAt(std::uint64_t offset, unsigned char* dst, std::size_t count) = 0;
};

// The bytes of a buffer (tests, the fuzzer).
class MemoryScanSource final : public ScanSource {
 public:
  explicit MemoryScanSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(unsigned char* dst, std::size_t count) override;
  std::size_t ReadAt(std::uint64_t offset, unsigned char* dst, std::size_t count) override;

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// One valid header.
struct ArchiveHeader {
  std::uint64_t offset = 0;    // of its first byte (two bytes before the method id)
  int level = 0;               // 0, 1 or 2
  char method[6] = {};         // the method id, e.g. "-lh5-"
  std::string_view name;       // CP1252 bytes as stored, case kept, cut at a NUL; valid
                               // only during the visit; never a null pointer, even when empty
  std::string_view directory;  // of a level-1 or level-2 header (its extended header of
                               // type 2), as the name; empty when it names none
};

// The stored path of a header: its directory (separators as "/", one at its end) and name.
std::string MemberPath(const ArchiveHeader& header);

// Called for each header in file order; return false to stop the scan.
using ArchiveHeaderVisitor = std::function<bool(const ArchiveHeader&)>;

// Default block size of a scan: large enough for the speed of a plain search.
constexpr std::size_t kScanBlockSize = 1 << 20;

// What a scan reports.
enum class ScanExtent {
  kEveryHeader,  // every header in file order, until the visitor returns false
  kFirstHeader,  // the first header only: the visitor is called once at most
};

// Scans the source from its start. blockSize (at least 1) only changes how the bytes are
// read, never the result.
void ScanArchive(ScanSource& source, const ArchiveHeaderVisitor& visit, std::size_t blockSize = kScanBlockSize,
                 ScanExtent extent = ScanExtent::kEveryHeader);

// Scans a file. False (and no call of visit) when it cannot be opened for reading; anything
// but a regular file (a directory, a pipe, a device) counts as a file that cannot be opened.
// With feedback, the wait cursor is shown from the moment the file is open until the scan
// ends.
bool ScanArchiveFile(const std::string& path, const ArchiveHeaderVisitor& visit, UserFeedback* feedback = nullptr,
                     ScanExtent extent = ScanExtent::kEveryHeader);

// 0, 1, 3 or 5 (errno then says why the file cannot be read). Reads only as far as it takes to know the first valid
// header (the end of its chain and of the chains of the candidates before it).
int DetectArchiveType(const std::string& path, UserFeedback* feedback = nullptr);

// Appends the name of every header in file order; a file that cannot be opened adds
// nothing. Names keep their case (file systems here are case-sensitive).
void ListArchiveMembers(const std::string& path, TStringArray& names, UserFeedback* feedback = nullptr);

// A stored name (or path) as the window shows it, in CP1252: read as the archiver reads
// names (UTF-8 where the bytes are valid UTF-8, else CP1252); the stored bytes where CP1252
// cannot hold the name.
std::string ListedMemberName(const std::string& stored);

}  // namespace vlx

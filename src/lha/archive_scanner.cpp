#include "lha/archive_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/path.h"

// Under AddressSanitizer the unused part of the block buffer is poisoned, so a look past
// the bytes read so far is reported like a read past the end of the file.
#if defined(__SANITIZE_ADDRESS__)
#define VLX_SCAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLX_SCAN_ASAN 1
#endif
#endif
#ifdef VLX_SCAN_ASAN
#include <sanitizer/asan_interface.h>
#define VLX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VLX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VLX_POISON(address, size) ((void)(address), (void)(size))
#define VLX_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace vlx {
namespace {

// A header begins two bytes before its method id.
constexpr std::size_t kBehind = 2;
// Every base field of a header whose method id starts at p lies before p + kAhead: the
// level-0/1 name ends before p + 20 + 255, the first extended header of level 1 starts at
// most at p + 255, that of level 2 at p + 24.
constexpr std::size_t kAhead = 280;

// The first "-lh" that starts in [from, from + count); the two bytes after that range
// must be readable.
const unsigned char* FindDashLh(const unsigned char* from, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen start positions at a time: '-' at i, 'l' at i + 1, 'h' at i + 2.
  const __m128i dash = _mm_set1_epi8('-'), l = _mm_set1_epi8('l'), h = _mm_set1_epi8('h');
  for (; i + 16 <= count; i += 16) {
    const auto* at = reinterpret_cast<const __m128i*>(from + i);
    const __m128i match = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(at), dash),
                      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 1)), l)),
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 2)), h));
    if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(match)))
      return from + i + __builtin_ctz(mask);
  }
#endif
  while (i < count) {
    const auto* dashAt = static_cast<const unsigned char*>(std::memchr(from + i, '-', count - i));
    if (!dashAt) return nullptr;
    if (dashAt[1] == 'l' && dashAt[2] == 'h') return dashAt;
    i = static_cast<std::size_t>(dashAt - from) + 1;
  }
  return nullptr;
}

bool IsMethodId(const unsigned char* id) {
  return id[0] == '-' && id[1] == 'l' && id[2] == 'h' &&
         ((id[3] >= '0' && id[3] <= '9') || id[3] == 'd') && id[4] == '-';
}

// The name as stored: up to the first NUL.
std::string_view NameOf(const unsigned char* bytes, std::size_t count) {
  const auto* nul = static_cast<const unsigned char*>(std::memchr(bytes, 0, count));
  return {reinterpret_cast<const char*>(bytes), nul ? static_cast<std::size_t>(nul - bytes) : count};
}

class Scanner {
 public:
  Scanner(ScanSource& source, const ArchiveHeaderVisitor& visit, std::size_t blockSize)
      : source_(source),
        visit_(visit),
        buffer_(kBehind + kAhead + std::max<std::size_t>(blockSize, 1)) {
    VLX_POISON(buffer_.data(), buffer_.size());
  }
  ~Scanner() { VLX_UNPOISON(buffer_.data(), buffer_.size()); }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  void Run() {
    std::uint64_t p = 2;  // the next offset to test for a method id
    for (;;) {
      Fill();
      const std::uint64_t end = start_ + length_;
      // Without the end in the buffer only method ids whose base fields are all in it are tested.
      const std::uint64_t limit = eof_ ? (end >= 5 ? end - 4 : 0) : end - kAhead;
      while (p < limit) {
        const unsigned char* from = buffer_.data() + (p - start_);
        const unsigned char* hit = FindDashLh(from, static_cast<std::size_t>(limit - p));
        if (!hit) {
          p = limit;
          break;
        }
        p += static_cast<std::uint64_t>(hit - from);
        if (IsMethodId(hit) && !TryHeader(p)) return;
        ++p;
      }
      if (eof_) return;
      // Keep the bytes from two before the next offset on; they hold its header's start.
      const std::uint64_t keepFrom = limit - kBehind;
      const std::size_t keep = static_cast<std::size_t>(end - keepFrom);
      std::memmove(buffer_.data(), buffer_.data() + (keepFrom - start_), keep);
      start_ = keepFrom;
      length_ = keep;
    }
  }

 private:
  void Fill() {
    VLX_UNPOISON(buffer_.data(), buffer_.size());
    while (!eof_ && length_ < buffer_.size()) {
      const std::size_t want = buffer_.size() - length_;
      const std::size_t got = source_.Read(buffer_.data() + length_, want);
      length_ += got;
      if (got < want) eof_ = true;
    }
    VLX_POISON(buffer_.data() + length_, buffer_.size() - length_);
  }

  // Copies count bytes from offset; false when the file ends before them.
  bool Get(std::uint64_t offset, unsigned char* dst, std::size_t count) {
    const std::uint64_t end = start_ + length_;
    if (offset >= start_ && offset + count <= end) {
      std::memcpy(dst, buffer_.data() + (offset - start_), count);
      return true;
    }
    if (eof_ && offset + count > end) return false;
    return source_.ReadAt(offset, dst, count) == count;
  }

  // The held bytes from offset on, or null when fewer than count of them are held.
  const unsigned char* Held(std::uint64_t offset, std::size_t count) const {
    if (offset < start_ || offset + count > start_ + length_) return nullptr;
    return buffer_.data() + (offset - start_);
  }

  std::optional<unsigned> Byte(std::uint64_t offset) {
    if (const unsigned char* b = Held(offset, 1)) return b[0];
    unsigned char b;
    if (!Get(offset, &b, 1)) return std::nullopt;
    return b;
  }

  std::optional<unsigned> Word(std::uint64_t offset) {
    unsigned char held[2];
    const unsigned char* w = Held(offset, 2);
    if (!w) {
      if (!Get(offset, held, 2)) return std::nullopt;
      w = held;
    }
    return w[0] | (w[1] << 8);
  }

  // Reads count (at most kMaxMemberName) bytes from offset as a name.
  bool ReadName(std::uint64_t offset, std::size_t count, std::string_view& name) {
    if (const unsigned char* held = Held(offset, count)) {
      name = NameOf(held, count);
      return true;
    }
    if (!Get(offset, nameBytes_, count)) return false;
    name = NameOf(nameBytes_, count);
    return true;
  }

  // The level-0/1 file-name field (length byte at h + 21, the name from h + 22).
  bool ReadNameField(std::uint64_t h, std::string_view& name) {
    const auto length = Byte(h + 21);
    return length && ReadName(h + 22, *length, name);
  }

  // Follows the extended headers from the type byte at `at`, whose size is `size`. Each
  // type-1 header replaces the name. False when the chain runs past the end of the file.
  bool ReadChain(std::uint64_t at, unsigned size, std::string_view& name) {
    while (size != 0) {
      const auto type = Byte(at);
      // The size of the next header stands in the last two bytes of this one.
      const auto next = Word(at + size - 2);
      if (!type || !next) return false;
      if (*type == 1) {
        const std::size_t count = std::min<std::size_t>(size >= 3 ? size - 3 : 0, kMaxMemberName);
        if (!ReadName(at + 1, count, name)) return false;
      }
      at += size;
      size = *next;
    }
    return true;
  }

  // A method id stands at p. Returns false when the visitor ends the scan.
  bool TryHeader(std::uint64_t p) {
    const std::uint64_t h = p - 2;
    const auto level = Byte(h + 20);
    if (!level || *level > 2) return true;
    ArchiveHeader& header = header_;
    header.offset = h;
    header.level = static_cast<int>(*level);
    std::memcpy(header.method, buffer_.data() + (p - start_), 5);  // tested in the buffer
    switch (*level) {
      case 0:
        if (!ReadNameField(h, header.name)) return true;
        break;
      case 1: {
        if (!ReadNameField(h, header.name)) return true;
        const unsigned baseSize = buffer_[h - start_];  // the header starts in the buffer
        const auto first = Word(h + baseSize);
        if (!first || !ReadChain(h + baseSize + 2, *first, header.name)) return true;
        break;
      }
      default: {
        header.name = {};
        const auto first = Word(h + 24);
        if (!first || !ReadChain(h + 26, *first, header.name)) return true;
        break;
      }
    }
    return visit_(header);
  }

  ScanSource& source_;
  const ArchiveHeaderVisitor& visit_;
  std::vector<unsigned char> buffer_;
  ArchiveHeader header_;     // reused for every header
  unsigned char nameBytes_[kMaxMemberName];  // a name read from outside the buffer
  std::uint64_t start_ = 0;  // file offset of buffer_[0]
  std::size_t length_ = 0;   // bytes held
  bool eof_ = false;         // the buffer ends with the last byte of the file
};

class FileScanSource final : public ScanSource {
 public:
  explicit FileScanSource(int fd) : fd_(fd) {}
  ~FileScanSource() override { ::close(fd_); }
  FileScanSource(const FileScanSource&) = delete;
  FileScanSource& operator=(const FileScanSource&) = delete;

  std::size_t Read(unsigned char* dst, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = ::read(fd_, dst + done, count - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // end, or a read error ends the scan like the end
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  std::size_t ReadAt(std::uint64_t offset, unsigned char* dst, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd_, dst + done, count - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
};

// The open file, and a block size that holds a small file whole.
int OpenForScan(const std::string& path, std::size_t& blockSize) {
  const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  blockSize = kScanBlockSize;
  if (S_ISREG(info.st_mode) && info.st_size >= 0 && static_cast<std::uint64_t>(info.st_size) < kScanBlockSize)
    blockSize = static_cast<std::size_t>(info.st_size) + 1;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

}  // namespace

std::size_t MemoryScanSource::Read(unsigned char* dst, std::size_t count) {
  const std::size_t n = std::min(count, bytes_.size() - position_);
  std::memcpy(dst, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

std::size_t MemoryScanSource::ReadAt(std::uint64_t offset, unsigned char* dst, std::size_t count) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::uint64_t>(count, bytes_.size() - offset);
  std::memcpy(dst, bytes_.data() + offset, n);
  return n;
}

void ScanArchive(ScanSource& source, const ArchiveHeaderVisitor& visit, std::size_t blockSize) {
  Scanner(source, visit, blockSize).Run();
}

bool ScanArchiveFile(const std::string& path, const ArchiveHeaderVisitor& visit,
                     UserFeedback* feedback) {
  std::size_t blockSize = 0;
  const int fd = OpenForScan(path, blockSize);
  if (fd < 0) return false;
  FileScanSource source(fd);
  std::optional<BusyScope> busy;
  if (feedback) busy.emplace(*feedback);
  ScanArchive(source, visit, blockSize);
  return true;
}

int DetectArchiveType(const std::string& path, UserFeedback* feedback) {
  int type = kArchiveTypeNone;
  const bool opened = ScanArchiveFile(
      path,
      [&type](const ArchiveHeader& header) {
        type = header.level == 0 ? kArchiveTypeLevel0 : kArchiveTypeLevel12;
        return false;
      },
      feedback);
  return opened ? type : kArchiveTypeNew;
}

void ListArchiveMembers(const std::string& path, TStringArray& names, UserFeedback* feedback) {
  ScanArchiveFile(
      path,
      [&names](const ArchiveHeader& header) {
        names.Add(TString(header.name));
        return true;
      },
      feedback);
}

}  // namespace vlx

#include "lha/archive_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <queue>
#include <set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lha/archiver/lzh_header.h"
#include "platform/cp1252.h"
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
// level-0/1 name ends before p + 20 + 255, the size of the first extended header of level 1
// stands at most at p + 253, that of level 2 at p + 22. An extended header's type byte and
// the name data of at most 255 bytes behind it lie within kAhead of the type byte, too.
constexpr std::size_t kAhead = 280;
// A new header's chain is first followed straight on, as far as the held bytes reach but
// over this many extended headers at most; the rest is left to the sweep. This bounds the
// work per header, and the chain of an archive ends well within it.
constexpr int kDirectSteps = 32;

// The first "-lh" that starts in [from, from + count); the two bytes after that range
// must be readable.
const unsigned char* FindDashLh(const unsigned char* from, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen start positions at a time: '-' at i, 'l' at i + 1, 'h' at i + 2.
  const __m128i dash = _mm_set1_epi8('-'), l = _mm_set1_epi8('l'), h = _mm_set1_epi8('h');
  for (; i + 16 <= count; i += 16) {
    const auto* at = reinterpret_cast<const __m128i*>(from + i);
    const __m128i match =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(at), dash),
                                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 1)), l)),
                      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 2)), h));
    if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(match))) return from + i + __builtin_ctz(mask);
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
  return id[0] == '-' && id[1] == 'l' && id[2] == 'h' && ((id[3] >= '0' && id[3] <= '9') || id[3] == 'd') &&
         id[4] == '-';
}

// The name as stored: up to the first NUL.
std::string_view NameOf(const unsigned char* bytes, std::size_t count) {
  const auto* nul = static_cast<const unsigned char*>(std::memchr(bytes, 0, count));
  return {reinterpret_cast<const char*>(bytes), nul ? static_cast<std::size_t>(nul - bytes) : count};
}

// Where a name stands in the file.
struct NameRef {
  std::uint64_t at = 0;
  std::uint16_t count = 0;
};

// A header whose base fields are valid, waiting for the end of its chain or for the
// headers before it. Kept small: a crafted file can keep many waiting.
struct Candidate {
  std::uint64_t offset = 0;       // also its place in the order of the report
  std::uint64_t nameAt = 0;       // the name so far
  std::uint64_t directoryAt = 0;  // the directory so far (level 1 and 2)
  std::uint16_t nameCount = 0;
  std::uint16_t directoryCount = 0;
  std::uint8_t level = 0;
  char kind = 0;  // the fourth character of the method id

  NameRef Name() const { return {nameAt, nameCount}; }
  void SetName(const NameRef& name) {
    nameAt = name.at;
    nameCount = name.count;
  }
  NameRef Directory() const { return {directoryAt, directoryCount}; }
  void SetDirectory(const NameRef& directory) {
    directoryAt = directory.at;
    directoryCount = directory.count;
  }
};

// What the extended headers of a chain name: the data of the last type-1 (name) and of
// the last type-2 (directory) header.
struct Names {
  NameRef name;
  NameRef directory;
};
// Which of them a step of a chain gave anew.
struct Renamed {
  bool name = false;
  bool directory = false;
};

struct LaterOffset {
  bool operator()(const Candidate& a, const Candidate& b) const { return a.offset > b.offset; }
};

// The headers whose chains have come to the same extended header and go on as one.
struct Chain {
  std::vector<Candidate> members;
  Names names;                     // the data of the last type-1 and type-2 headers since...
  std::size_t named = 0;           // ...members[0, named) were on this chain (type 1)
  std::size_t directoryNamed = 0;  // ...members[0, directoryNamed) were on it (type 2)
  std::uint64_t first = 0;         // the lowest member offset

  // Gives the members the names found on the chain while they were on it.
  void NameMembers() {
    for (std::size_t i = 0; i < named; ++i) members[i].SetName(names.name);
    for (std::size_t i = 0; i < directoryNamed; ++i) members[i].SetDirectory(names.directory);
  }
};

// A chain's next extended header: the file offset of its type byte (its size stands in the
// two bytes before).
struct ChainAt {
  std::uint64_t at;
  std::uint32_t chain;
};

struct LaterAt {
  bool operator()(const ChainAt& a, const ChainAt& b) const { return a.at > b.at; }
};

enum class Step { kEnded, kBroken, kOpen };

class Scanner {
 public:
  Scanner(ScanSource& source, const ArchiveHeaderVisitor& visit, std::size_t blockSize, ScanExtent extent)
      : source_(source),
        visit_(visit),
        firstOnly_(extent == ScanExtent::kFirstHeader),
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
      // Without the end in the buffer only method ids and extended headers whose bytes
      // are all in it are looked at.
      const std::uint64_t headerLimit = eof_ ? (end >= 5 ? end - 4 : 0) : end - kAhead;
      const std::uint64_t chainLimit = eof_ ? end + 1 : end - kAhead;
      for (;;) {
        // A chain goes on at `next` once every method id up to it has been tested: a
        // header found there may start a chain that joins it.
        const std::uint64_t next = openAt_.empty() ? UINT64_MAX : openAt_.top().at;
        const std::uint64_t searchEnd = std::min(headerLimit, next == UINT64_MAX ? next : next + 1);
        if (p < searchEnd) {
          const unsigned char* from = buffer_.data() + (p - start_);
          if (const unsigned char* hit = FindDashLh(from, static_cast<std::size_t>(searchEnd - p))) {
            p += static_cast<std::uint64_t>(hit - from);
            if (IsMethodId(hit)) TryHeader(p);
            if (stop_) return;
            ++p;
            continue;
          }
          p = searchEnd;
        }
        if (next >= chainLimit) break;
        FollowChain();
        if (stop_) return;
      }
      if (eof_) break;
      // Keep the bytes from two before the next offset on; they hold its header's start
      // and the size of every extended header still to come.
      const std::uint64_t keepFrom = headerLimit - kBehind;
      const std::size_t keep = static_cast<std::size_t>(end - keepFrom);
      std::memmove(buffer_.data(), buffer_.data() + (keepFrom - start_), keep);
      start_ = keepFrom;
      length_ = keep;
    }
    // The chains still open run past the end of the file.
    while (!openAt_.empty()) {
      const std::uint32_t chain = openAt_.top().chain;
      openAt_.pop();
      End(chain, false);
    }
    Flush();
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

  // The held bytes from offset on, or null when fewer than count of them are held.
  const unsigned char* Held(std::uint64_t offset, std::size_t count) const {
    if (offset < start_ || offset + count > start_ + length_) return nullptr;
    return buffer_.data() + (offset - start_);
  }

  // Follows a chain from the extended header at `at` over `steps` extended headers at
  // most; `at` and `name` go along. kOpen: it goes on at `at`, whose bytes may not be
  // held yet.
  Step Follow(std::uint64_t& at, Names& names, Renamed& renamed, int steps) const {
    renamed = {};
    for (;;) {
      const unsigned char* sizeBytes = Held(at - 2, 2);
      if (!sizeBytes) return eof_ ? Step::kBroken : Step::kOpen;
      const unsigned size = sizeBytes[0] | (sizeBytes[1] << 8);
      if (size == 0) return Step::kEnded;
      // The type byte and the size of the next one must lie in the file.
      if (eof_ && at + size > start_ + length_) return Step::kBroken;
      const unsigned char* type = Held(at, 1);
      if (!type) return Step::kOpen;
      if (*type == 1 || *type == 2) {
        const std::size_t count = std::min<std::size_t>(size >= 3 ? size - 3 : 0, kMaxMemberName);
        if (!Held(at + 1, count)) return Step::kOpen;
        const NameRef found{at + 1, static_cast<std::uint16_t>(count)};
        if (*type == 1) {
          names.name = found;
          renamed.name = true;
        } else {
          names.directory = found;
          renamed.directory = true;
        }
      }
      at += size;
      if (--steps == 0) return Step::kOpen;
    }
  }

  // A method id stands at p.
  void TryHeader(std::uint64_t p) {
    // For the first header only, none behind one already found matters.
    if (firstOnly_ && !ready_.empty()) return;
    const std::uint64_t h = p - 2;
    const unsigned char* base = Held(h, 21);
    if (!base || base[20] > 2) return;
    Candidate candidate;
    candidate.offset = h;
    candidate.level = base[20];
    candidate.kind = static_cast<char>(base[5]);
    if (candidate.level < 2) {
      const unsigned char* length = Held(h + 21, 1);
      if (!length || !Held(h + 22, *length)) return;
      candidate.SetName({h + 22, *length});
    }
    if (candidate.level == 0) {
      Emit(candidate);
      return;
    }
    std::uint64_t at = candidate.level == 1 ? h + base[0] + 2 : h + 26;
    Names names{candidate.Name(), {}};
    Renamed renamed;
    const Step step = Follow(at, names, renamed, kDirectSteps);
    if (step == Step::kBroken) return;
    candidate.SetName(names.name);
    candidate.SetDirectory(names.directory);
    if (step == Step::kEnded) {
      Emit(candidate);
      return;
    }
    const std::uint32_t index = NewChain();
    Chain& chain = pool_[index];
    chain.members.push_back(candidate);
    chain.names = {};
    chain.named = 0;
    chain.directoryNamed = 0;
    chain.first = candidate.offset;
    openFirst_.insert(candidate.offset);
    openAt_.push({at, index});
  }

  // Goes on with the chain (or the chains, now joined) at the lowest offset.
  void FollowChain() {
    std::uint64_t at = openAt_.top().at;
    std::uint32_t index = openAt_.top().chain;
    openAt_.pop();
    while (!openAt_.empty() && openAt_.top().at == at) {
      index = Join(index, openAt_.top().chain);
      openAt_.pop();
    }
    Chain& chain = pool_[index];
    Renamed renamed;
    const std::uint64_t from = at;
    Step step = Follow(at, chain.names, renamed, 1);
    // The bytes of an extended header below the limit are held, so it always goes on;
    // were they not, the chain would end here rather than the scan stand still.
    if (step == Step::kOpen && at == from) step = Step::kBroken;
    switch (step) {
      case Step::kEnded:
        End(index, true);
        Flush();
        break;
      case Step::kBroken:
        End(index, false);
        Flush();
        break;
      case Step::kOpen:
        if (renamed.name) chain.named = chain.members.size();
        if (renamed.directory) chain.directoryNamed = chain.members.size();
        openAt_.push({at, index});
        break;
    }
  }

  // Two chains have come to the same extended header; returns the one that goes on.
  std::uint32_t Join(std::uint32_t a, std::uint32_t b) {
    if (pool_[a].members.size() < pool_[b].members.size()) std::swap(a, b);
    Chain& into = pool_[a];
    Chain& from = pool_[b];
    // The names given so far stay with the members they were given to.
    from.NameMembers();
    openFirst_.erase(std::max(into.first, from.first));
    into.first = std::min(into.first, from.first);
    if (firstOnly_) {
      // Both end alike from here on: only the earlier header can come first.
      into.NameMembers();
      const Candidate earlier =
          from.members.front().offset < into.members.front().offset ? from.members.front() : into.members.front();
      into.members.assign(1, earlier);
      into.named = 0;
      into.directoryNamed = 0;
    } else {
      into.members.insert(into.members.end(), from.members.begin(), from.members.end());
    }
    FreeChain(b);
    return a;
  }

  // The chain has ended, within the file (valid) or not.
  void End(std::uint32_t index, bool valid) {
    Chain& chain = pool_[index];
    openFirst_.erase(chain.first);
    if (valid) {
      chain.NameMembers();
      for (const Candidate& candidate : chain.members) Wait(candidate);
    }
    FreeChain(index);
  }

  // A valid header: reported now when nothing before it is open, else when that has ended.
  void Emit(const Candidate& candidate) {
    if (ready_.empty() && openFirst_.empty()) {
      Report(candidate);
      return;
    }
    Wait(candidate);
  }

  void Wait(const Candidate& candidate) {
    if (firstOnly_ && !ready_.empty()) {
      if (candidate.offset > ready_.top().offset) return;
      ready_.pop();
    }
    ready_.push(candidate);
  }

  // Reports the waiting headers that no open chain comes before.
  void Flush() {
    while (!stop_ && !ready_.empty() && (openFirst_.empty() || ready_.top().offset < *openFirst_.begin())) {
      const Candidate candidate = ready_.top();
      ready_.pop();
      Report(candidate);
    }
  }

  void Report(const Candidate& candidate) {
    header_.offset = candidate.offset;
    header_.level = candidate.level;
    std::memcpy(header_.method, "-lh?-", 5);
    header_.method[3] = candidate.kind;
    header_.name = NameAt(candidate.Name(), nameBytes_);
    header_.directory = NameAt(candidate.Directory(), directoryBytes_);
    if (!visit_(header_) || firstOnly_) stop_ = true;
  }

  // A name that has left the buffer is read again. An empty name still points somewhere,
  // so that callers may copy it with memcpy.
  std::string_view NameAt(const NameRef& name, unsigned char (&bytes)[kMaxMemberName]) {
    if (name.count == 0) return NameOf(bytes, 0);
    if (const unsigned char* held = Held(name.at, name.count)) return NameOf(held, name.count);
    return NameOf(bytes, source_.ReadAt(name.at, bytes, name.count));
  }

  std::uint32_t NewChain() {
    if (!freeChains_.empty()) {
      const std::uint32_t index = freeChains_.back();
      freeChains_.pop_back();
      return index;
    }
    pool_.emplace_back();
    return static_cast<std::uint32_t>(pool_.size() - 1);
  }

  void FreeChain(std::uint32_t index) {
    pool_[index].members.clear();
    freeChains_.push_back(index);
  }

  ScanSource& source_;
  const ArchiveHeaderVisitor& visit_;
  const bool firstOnly_;
  std::vector<unsigned char> buffer_;
  std::uint64_t start_ = 0;  // file offset of buffer_[0]
  std::size_t length_ = 0;   // bytes held
  bool eof_ = false;         // the buffer ends with the last byte of the file
  bool stop_ = false;        // the visitor asked for no more headers

  std::vector<Chain> pool_;  // by index; freed ones are reused
  std::vector<std::uint32_t> freeChains_;
  std::priority_queue<ChainAt, std::vector<ChainAt>, LaterAt> openAt_;         // every open chain, once
  std::set<std::uint64_t> openFirst_;                                          // the first member of every open chain
  std::priority_queue<Candidate, std::vector<Candidate>, LaterOffset> ready_;  // valid, not reported

  ArchiveHeader header_;                          // reused for every header
  unsigned char nameBytes_[kMaxMemberName];       // a name read again
  unsigned char directoryBytes_[kMaxMemberName];  // a directory read again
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

// The open file, and a block size that holds a small file whole; -1 when it cannot be
// opened or is not a regular file. O_NONBLOCK keeps a pipe without a writer from blocking
// the open; a pipe or a device would never end or never start.
int OpenForScan(const std::string& path, std::size_t& blockSize) {
  const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // errno says why, as for OpenRegularFile.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? errno : ENODEV;
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  blockSize = kScanBlockSize;
  if (info.st_size >= 0 && static_cast<std::uint64_t>(info.st_size) < kScanBlockSize)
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

void ScanArchive(ScanSource& source, const ArchiveHeaderVisitor& visit, std::size_t blockSize, ScanExtent extent) {
  Scanner(source, visit, blockSize, extent).Run();
}

bool ScanArchiveFile(const std::string& path, const ArchiveHeaderVisitor& visit, UserFeedback* feedback,
                     ScanExtent extent) {
  std::size_t blockSize = 0;
  const int fd = OpenForScan(path, blockSize);
  if (fd < 0) return false;
  FileScanSource source(fd);
  std::optional<BusyScope> busy;
  if (feedback) busy.emplace(*feedback);
  ScanArchive(source, visit, blockSize, extent);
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
      feedback, ScanExtent::kFirstHeader);
  return opened ? type : kArchiveTypeNew;
}

std::string MemberPath(const ArchiveHeader& header) {
  std::string path(header.directory);
  if (!path.empty()) {
    // A level-2 header separates directories by byte 0xFF.
    for (char& c : path)
      if (c == '\xFF') c = '/';
    if (path.back() != '/') path += '/';
  }
  return path + std::string(header.name);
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

std::string ListedMemberName(const std::string& stored) {
  return Utf8ToCp1252(lzh::StoredNameToNative(stored)).value_or(stored);
}

}  // namespace vlx

#include "lha/archiver/member_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "platform/file_result.h"
#include "platform/unique_fd.h"

namespace vlx::lzh {
namespace {

constexpr std::size_t kCopyBlock = 1 << 16;
// Up to this size a member is packed in memory and written with its header at once.
constexpr std::uint64_t kSmallMember = 1 << 16;

// Reads the input on; a failure is noted in `failed`, what was read told to `advance`.
long ReadInput(int fd, unsigned char* data, std::size_t size, bool& failed,
               const std::function<void(std::uint64_t)>& advance) {
  ssize_t got;
  do {
    got = ::read(fd, data, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) failed = true;
  if (got > 0 && advance) advance(static_cast<std::uint64_t>(got));
  return static_cast<long>(got);
}

// Copies what `read` gives to `write` as stored data, into `result` (sizes and CRC); false
// when writing fails.
bool Store(const ReadFunction& read, const WriteFunction& write, EncodeResult& result) {
  std::vector<unsigned char> buffer(kCopyBlock);
  result = EncodeResult{};
  for (;;) {
    const long got = read(buffer.data(), buffer.size());
    if (got <= 0) return true;
    result.crc = Crc16(result.crc, buffer.data(), static_cast<std::size_t>(got));
    result.inputSize += static_cast<std::uint64_t>(got);
    result.outputSize += static_cast<std::uint64_t>(got);
    if (!write(buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

MemberWriter::Result MemberWriter::Write(const Input& input, int level, ArchiveOutput& out, std::string& error,
                                         std::uint64_t& packedSize, std::uint64_t& originalSize) {
  const int fd = ::open(input.nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = input.nativePath + " kann nicht gelesen werden: " + SystemReason(errno);
    return Result::InputFailed;
  }
  const UniqueFd closeInput(fd);
  struct stat info {};
  ::fstat(fd, &info);
  if (static_cast<std::uint64_t>(info.st_size) > 0xFFFFFFFFull) {
    error = input.nativePath + " ist zu groß für ein LZH-Archiv (höchstens 4 GiB)";
    return Result::InputFailed;
  }
  MemberHeader header;
  header.time = input.time;
  header.path = input.stored;
  header.hasMode = true;  // level 2 in its extended header, level 0 in its Unix area
  header.mode = input.mode;
  auto build = [&]() -> std::optional<std::string> {
    return level == 0 ? BuildLevel0Header(header) : std::optional<std::string>(BuildLevel2Header(header));
  };
  const auto placeholder = build();
  if (!placeholder) {
    error = input.nativePath + ": der Name ist zu lang für dieses Archiv";
    return Result::InputFailed;
  }
  // A small member is packed in memory and written with its header at once; a larger
  // one goes out as it is packed, its header written again with the sizes at the end.
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  const bool small = size <= kSmallMember;
  packed_.clear();
  const std::uint64_t headerAt = out.Position();
  if (!small && !out.Write(*placeholder)) {
    error = out.WriteError();
    return Result::OutputFailed;
  }
  const std::uint64_t dataAt = out.Position();
  bool inputError = false;
  const ReadFunction read = [&](unsigned char* data, std::size_t size) -> long {
    return ReadInput(fd, data, size, inputError, advance_);
  };
  const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
    if (!small) return out.Write(data, size);
    packed_.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  EncodeResult result;
  if (size > 0) result = encoder_.Encode(read, write, size - 1);
  if (result.writeError) {
    error = out.WriteError();
    return Result::OutputFailed;
  }
  if (size == 0 || result.limitReached || result.outputSize >= result.inputSize) {
    // Does not shrink: stored.
    packed_.clear();
    if (!small && !out.TruncateTo(dataAt)) {
      error = out.WriteError();
      return Result::OutputFailed;
    }
    std::memcpy(header.method, "-lh0-", 5);
    if (::lseek(fd, 0, SEEK_SET) != 0) inputError = true;
    if (!inputError && !Store(read, write, result)) {
      error = out.WriteError();
      return Result::OutputFailed;
    }
  }
  if (inputError || result.readError || result.inputSize > 0xFFFFFFFFull) {
    error = input.nativePath + " kann nicht gelesen werden";
    if (!small) out.TruncateTo(headerAt);
    return Result::InputFailed;
  }
  header.packedSize = static_cast<std::uint32_t>(result.outputSize);
  header.originalSize = static_cast<std::uint32_t>(result.inputSize);
  header.crc = result.crc;
  if (small) {
    std::string whole = *build();
    whole += packed_;
    if (!out.Write(whole)) {
      error = out.WriteError();
      return Result::OutputFailed;
    }
  } else if (!out.WriteAt(headerAt, *build())) {
    error = out.WriteError();
    return Result::OutputFailed;
  }
  packedSize = result.outputSize;
  originalSize = result.inputSize;
  return Result::Ok;
}

}  // namespace vlx::lzh

/*
 * Writes a new archive through a ReplaceFile that prefers an unnamed temporary, counting the bytes
 * written in position_ and keeping the errno of the latest failure in errno_ so that Commit and
 * WriteError can report it later. Open must come first. When the target is written in place, the
 * old archive is first copied into an unnamed file so it stays readable. CopyRange tries
 * copy_file_range through CopyFrom and falls back to pread and Write once the kernel refuses.
 * Commit calls ReplaceFile::Commit only if no earlier step failed.
 */
#include "lha/archiver/archive_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/file_result.h"
#include "platform/write_all.h"

namespace vlx::lzh {
namespace {

// Buffer size for the plain copy loops (64 KiB).
constexpr std::size_t kCopyBlock = 1 << 16;

}  // namespace

int MakeUnnamedFile() {
  std::FILE* temporary = std::tmpfile();
  if (!temporary) return -1;
  // The duplicate keeps the unnamed file open after fclose, and close-on-exec keeps it out of
  // programs started later.
  const int fd = ::fcntl(::fileno(temporary), F_DUPFD_CLOEXEC, 0);
  std::fclose(temporary);
  return fd;
}

int CopyToUnnamedFile(int from, bool wholeFile) {
  const int fd = MakeUnnamedFile();
  if (fd < 0) return -1;
  std::vector<char> buffer(kCopyBlock);
  // With wholeFile, reads go by position from 0 whatever the descriptor's offset is; otherwise
  // read continues from the current offset, and `at` only counts.
  for (off_t at = 0;;) {
    const ssize_t got =
        wholeFile ? ::pread(from, buffer.data(), buffer.size(), at) : ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return fd;
    if (got < 0 || !WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) break;
    at += got;
  }
  // close may change errno, so the errno of the failed read or write is restored for the caller.
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is set back at once; umask 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

ArchiveOutput::ArchiveOutput(ReplaceFile::AtLink atLink)
    : file_(ReplaceFile::Temporary::kUnnamedWherePossible, atLink, ReplaceFile::InPlaceStart::kKept) {}

bool ArchiveOutput::Open(const std::string& target, int& source, mode_t newMode, std::string& error, int& reason) {
  // The first target, or the name given to ShowAs, names the output in every message.
  if (shown_.empty()) shown_ = target;
  struct stat info {};
  const bool existed = ::stat(target.c_str(), &info) == 0;
  if (file_.Open(target) != ReplaceFile::Opened::kYes) {
    // A failure that left errno at 0 is reported as EACCES.
    reason = errno ? errno : EACCES;
    error = shown_ + " kann nicht geschrieben werden: " + SystemReason(reason);
    return false;
  }
  // Only a target that did not exist before gets newMode; a failing fchmod only sets errno_, so
  // Commit fails later.
  if (!existed && ::fchmod(file_.fd(), newMode) != 0) errno_ = errno;
  if (file_.InPlace() && source >= 0) {
    // Writing in place overwrites what `source` reads, so the old bytes are read from the copy
    // that copy_ owns.
    copy_ = UniqueFd(CopyToUnnamedFile(source, true));
    if (copy_.get() < 0) {
      reason = errno;
      error =
          target + " kann nicht neu geschrieben werden: keine Kopie zum Lesen möglich (" + SystemReason(reason) + ")";
      return false;
    }
    source = copy_.get();
  }
  return true;
}

bool ArchiveOutput::Write(const void* data, std::size_t size) {
  std::size_t written = 0;
  const bool ok = WriteAll(file_.fd(), data, size, &written);
  // Partial writes are counted too, so position_ matches the file even after a failure.
  file_.Wrote(written);
  position_ += written;
  if (!ok) errno_ = errno;
  return ok;
}

// Up to `size` bytes at `offset` of `from` by copy_file_range; the bytes copied, or 0 or -1
// where the kernel cannot copy between these files (the caller copies the rest itself).
ssize_t ArchiveOutput::CopyFrom(int from, std::uint64_t offset, std::uint64_t size) {
  // After one refusal every later call returns 0 at once, and CopyRange goes straight to the plain
  // copy.
  if (noKernelCopy_) return 0;
  auto in = static_cast<off_t>(offset);
  // In the output's writeback steps, so the writeback of each starts while the next is copied.
  const auto step = static_cast<std::uint64_t>(ReplaceFile::kWritebackStep);
  const std::size_t want = static_cast<std::size_t>(std::min(size, step));
  ssize_t got;
  do {
    // Reading through `in` leaves the source's file offset alone; nullptr writes at the output's
    // offset and advances it.
    got = ::copy_file_range(from, &in, file_.fd(), nullptr, want, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    noKernelCopy_ = true;
    return got;
  }
  file_.Wrote(static_cast<std::size_t>(got));
  position_ += static_cast<std::uint64_t>(got);
  return got;
}

bool ArchiveOutput::CopyRange(int from, std::uint64_t offset, std::uint64_t size, std::string& error) {
  // The kernel copies (sharing blocks where the file system can); a plain copy where it
  // cannot between these two files.
  while (size > 0) {
    const ssize_t got = CopyFrom(from, offset, size);
    // A refusal leaves offset and size at the first byte not copied: for 100000 bytes with 65536
    // copied, the loop below copies 34464 at offset+65536.
    if (got <= 0) break;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  std::vector<char> buffer(size > 0 ? kCopyBlock : 0);
  while (size > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size));
    const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(offset));
    // A read of 0 before size is reached means the source ends early, and this is reported as too
    // short.
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      error = "Archiv kann nicht gelesen werden: " + (got < 0 ? SystemReason(errno) : std::string("zu kurz"));
      return false;
    }
    if (!Write(buffer.data(), static_cast<std::size_t>(got))) {
      error = WriteError();
      return false;
    }
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  return true;
}

bool ArchiveOutput::WriteAt(std::uint64_t offset, const std::string& data) {
  // pwrite moves neither the file offset nor position_, so earlier bytes are rewritten without
  // disturbing appending; a short write counts as failure.
  if (::pwrite(file_.fd(), data.data(), data.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(data.size())) {
    errno_ = errno ? errno : EIO;
    return false;
  }
  return true;
}

bool ArchiveOutput::TruncateTo(std::uint64_t offset) {
  // ftruncate leaves the offset unchanged, so lseek moves it to the new end before later writes.
  if (::ftruncate(file_.fd(), static_cast<off_t>(offset)) != 0 ||
      ::lseek(file_.fd(), static_cast<off_t>(offset), SEEK_SET) < 0) {
    errno_ = errno;
    return false;
  }
  position_ = offset;
  return true;
}

bool ArchiveOutput::Commit(std::string& error) {
  // An output with a recorded failure is never committed, so the target keeps its place.
  if (errno_ == 0 && !file_.Commit()) errno_ = errno ? errno : EIO;
  if (errno_ != 0) {
    error = WriteError();
    return false;
  }
  return true;
}

std::string ArchiveOutput::WriteError() const {
  return shown_ + " kann nicht geschrieben werden: " + SystemReason(errno_ ? errno_ : EIO);
}

}  // namespace vlx::lzh

#include "diskwriter/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"

namespace vlx {
namespace {

constexpr int kDone = 1;
constexpr int kCannotRead = -1;
constexpr int kCannotWrite = -2;

// Copies through a buffer from the current offsets on.
int CopyByReadWrite(int in, ReplaceFile& out) {
  constexpr std::size_t kBufferSize = 1 << 20;
  const auto buffer = std::make_unique<char[]>(kBufferSize);
  for (;;) {
    const ssize_t got = ::read(in, buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return kCannotRead;
    if (got == 0) return kDone;
    if (!out.Write(buffer.get(), static_cast<std::size_t>(got))) return kCannotWrite;
  }
}

// Lets the kernel copy; falls back to read and write where it cannot. Copied in pieces,
// so that the output's writeback starts while the copy goes on.
int CopyContents(int in, ReplaceFile& out) {
  constexpr std::size_t kPiece = 8 << 20;
  for (;;) {
    const ssize_t done = ::copy_file_range(in, nullptr, out.fd(), nullptr, kPiece, 0);
    if (done > 0) {
      out.Wrote(static_cast<std::size_t>(done));
      continue;
    }
    // The end, as far as the kernel sees it; files that report no size (as in /proc)
    // are read to their real end.
    if (done == 0) return CopyByReadWrite(in, out);
    if (errno == EINTR) continue;
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return kCannotWrite;
    return CopyByReadWrite(in, out);  // offsets stand after the bytes copied so far
  }
}

}  // namespace

int FileCopy(const std::string& source, const std::string& target) {
  ReplaceFile out(ReplaceFile::AtLink::kReplace);
  const int result = FileCopyUncommitted(source, target, out);
  if (result != kDone) return result;
  return out.Commit() ? kDone : kCannotWrite;
}

int FileCopyUncommitted(const std::string& source, const std::string& target, ReplaceFile& out) {
  struct stat sourceInfo {};
  const UniqueFd in(OpenRegularFile(ToNativePath(source), &sourceInfo));
  if (in.get() < 0) return kCannotRead;

  // The target is replaced only by a complete copy; a target that is the source itself is
  // found before anything is created.
  const FileIdentity sourceFile{sourceInfo.st_dev, sourceInfo.st_ino};
  // A runnable master stays runnable on the customer's disk; the copy stays writable for
  // its owner, so the next run into the same directory can replace it.
  out.UsePermissions(sourceInfo.st_mode | S_IWUSR);
  switch (out.Open(ToNativePath(target), &sourceFile)) {
    case ReplaceFile::Opened::kYes:
      break;
    case ReplaceFile::Opened::kExcluded:
      return kCopyTargetIsSource;
    case ReplaceFile::Opened::kFailed:
      return kCannotWrite;
  }
  ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  return CopyContents(in.get(), out);
}

}  // namespace vlx

/*
 * Finds the two fixed 20-byte placeholder texts in a master file, and overwrites 20 bytes at a
 * known offset of a copy with a customer's text. The texts are assembled from their two pieces
 * only when a search needs them. LocateTexts reads the file once, in 1 MiB blocks, and keeps a
 * 19-byte tail between blocks; it serves both the single search and the combined one, and
 * FindPlaceholder adds the user message and the 32-bit limit. Writing first checks the file's size
 * and then pwrites. WritePlaceholder adds the open, the data sync and keeps the errno of whichever
 * step failed.
 */
#include "diskwriter/placeholder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "addresses/address_record.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/replace_file.h"

namespace vlx {
namespace {

struct Pieces {
  const char* first;
  const char* second;
};

Pieces PiecesOf(PlaceholderKind kind) {
  // Each kind is 8 + 12 = 20 bytes, which matches the kPlaceholderLength that the search overlap
  // and the stamp size depend on.
  return kind == PlaceholderKind::kName ? Pieces{"NameName", "NameNameName"} : Pieces{"FirmFirm", "FirmFirmFirm"};
}

// Reads up to count bytes; fewer only at the end. -1 on a read error.
ssize_t ReadFully(int fd, char* dst, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, dst + done, count - done);
    // A read interrupted by a signal is retried; any other error aborts the whole read.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    // End of file: the short count tells the caller that this was the last block.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

std::string PlaceholderText(PlaceholderKind kind) {
  const Pieces pieces = PiecesOf(kind);
  std::string text = pieces.first;
  text += pieces.second;
  return text;
}

namespace {

// The first offset of each of `count` texts of kPlaceholderLength bytes, in one pass over
// the file; -1 for a text that does not occur or only after maxOffset.
int LocateTexts(const std::string& master, const std::string* needles, std::int64_t* offsets, std::size_t count,
                std::int64_t maxOffset) {
  // Every slot starts as not found, so the offsets are defined even when opening fails and -1 is
  // returned.
  for (std::size_t i = 0; i < count; ++i) offsets[i] = -1;
  // Only a regular file: a pipe or a device never ends.
  struct stat info {};
  const int fd = OpenRegularFile(ToNativePath(master), &info);
  if (fd < 0) return -1;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  constexpr std::size_t kBlock = 1 << 20;
  // 19 bytes is the most of a 20-byte text that can sit at the end of a block without being
  // complete.
  constexpr std::size_t kOverlap = kPlaceholderLength - 1;
  const auto buffer = std::make_unique<char[]>(kOverlap + kBlock);
  // Slots at or past count start as done, so with one needle the loop can stop as soon as
  // needles[0] is settled.
  bool done[2] = {count < 1, count < 2};
  std::int64_t base = 0;  // file offset of buffer[0]
  std::size_t held = 0;
  int result = 1;
  for (;;) {
    const ssize_t got = ReadFully(fd, buffer.get() + held, kBlock);
    if (got < 0) {
      result = -1;
      break;
    }
    held += static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < count; ++i) {
      if (done[i]) continue;
      // The first occurrence is the one the byte-wise scan with its step back finds.
      const void* hit = memmem(buffer.get(), held, needles[i].data(), needles[i].size());
      if (!hit) continue;
      const std::int64_t at = base + (static_cast<const char*>(hit) - buffer.get());
      // A hit beyond maxOffset is still marked done and leaves -1, because any later hit lies even
      // further on.
      if (at <= maxOffset) offsets[i] = at;
      done[i] = true;
    }
    if (done[0] && done[1]) break;
    // A short block means the end of the file was reached.
    if (static_cast<std::size_t>(got) < kBlock) break;
    // Keep the bytes that may begin an occurrence completed by the next block.
    const std::size_t keep = std::min(held, kOverlap);
    std::memmove(buffer.get(), buffer.get() + held - keep, keep);
    // base advances by the bytes dropped. For example, a first full block of 1 048 576 bytes keeps
    // 19 and sets base to 1 048 557.
    base += static_cast<std::int64_t>(held - keep);
    held = keep;
    // The kept bytes start at base, so once base is past maxOffset no later hit could be accepted.
    if (base > maxOffset) break;
  }
  ::close(fd);
  return result;
}

}  // namespace

int LocatePlaceholder(PlaceholderKind kind, const std::string& master, std::int64_t& offset, std::int64_t maxOffset) {
  const std::string needle = PlaceholderText(kind);
  return LocateTexts(master, &needle, &offset, 1, maxOffset);
}

int LocateBothPlaceholders(const std::string& master, std::int64_t& nameOffset, std::int64_t& firmOffset,
                           std::int64_t maxOffset) {
  const std::string needles[] = {PlaceholderText(PlaceholderKind::kName), PlaceholderText(PlaceholderKind::kFirm)};
  std::int64_t offsets[2];
  const int result = LocateTexts(master, needles, offsets, 2, maxOffset);
  nameOffset = offsets[0];
  firmOffset = offsets[1];
  return result;
}

int FindPlaceholder(PlaceholderKind kind, UserFeedback& feedback, const std::string& master, std::int32_t& position,
                    const std::function<void()>& markModified) {
  std::int64_t offset = -1;
  // The INT32_MAX cap keeps the cast to position below from overflowing; a hit beyond it is
  // reported as not found.
  if (LocatePlaceholder(kind, master, offset, INT32_MAX) != 1) return -1;
  if (offset < 0) {
    feedback.ShowError(PlaceholderNotFoundCaption(kind), PlaceholderNotFoundMessage(kind, master));
    // Not found is a handled outcome: the message has been shown, so the caller gets 1, as on
    // success.
    return 1;
  }
  position = static_cast<std::int32_t>(offset);
  if (markModified) markModified();
  return 1;
}

std::string PlaceholderNotFoundCaption(PlaceholderKind kind) {
  return kind == PlaceholderKind::kName ? "Kundennamen suchen" : "Kundenfirma suchen";
}

std::string PlaceholderNotFoundMessage(PlaceholderKind kind, const std::string& master) {
  const std::string format = kind == PlaceholderKind::kName
                                 ? Ansi("Der Platzhalter für den Kundennamen konnte in %s nicht gefunden werden.")
                                 : Ansi("Der Platzhalter für die Kundenfirma konnte in %s nicht gefunden werden.");
  return Format(format.c_str(), master.c_str());
}

std::string StampedText(std::string_view text) {
  // What the customer's record holds of the text, so program and card agree.
  std::string stamped(kPlaceholderLength, ' ');
  StoreRecordText(text, stamped.data(), kPlaceholderLength);
  return stamped;
}

int WritePlaceholderAt(int fd, std::int32_t position, std::string_view text) {
  const std::string stamped = StampedText(text);
  // The stamp is built before the arguments are checked; a negative position or descriptor gives
  // -2.
  if (position < 0 || fd < 0) return -2;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -2;
  // Only regular files have a size to check. With 100 bytes, position 80 ends at 100 and is
  // written, while 81 would end at 101 and is refused.
  if (S_ISREG(info.st_mode) && static_cast<off_t>(position) + static_cast<off_t>(stamped.size()) > info.st_size)
    return kStampOutsideFile;
  std::size_t done = 0;
  while (done < stamped.size()) {
    const ssize_t n = ::pwrite(fd, stamped.data() + done, stamped.size() - done,
                               static_cast<off_t>(position) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // pwrite returning 0 sets no errno, so EIO is set to give the caller a reason.
    if (n == 0) errno = EIO;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Partial writes continue at position + done; anything short of all 20 bytes returns -2.
  return done == stamped.size() ? 1 : -2;
}

std::string StampOutsideFileText(std::int64_t offset, const std::string& target, std::int64_t size) {
  std::string text = "Der Offset " + std::to_string(offset) + " liegt nicht in " + target;
  if (size >= 0) text += " (" + std::to_string(size) + " Bytes)";
  text += Ansi(": die ") + std::to_string(kPlaceholderLength) + Ansi(" Zeichen müssen ganz in der Datei stehen");
  // A last allowed offset exists only when the file holds at least 20 bytes; for example, 100
  // bytes gives 80.
  if (size >= static_cast<std::int64_t>(kPlaceholderLength))
    text += ", der Offset darf " + Ansi("höchstens ") +
            std::to_string(size - static_cast<std::int64_t>(kPlaceholderLength)) + " sein";
  return text + ".";
}

int WritePlaceholder(const std::string& target, std::int32_t position, std::string_view text) {
  if (position < 0) return -2;
  // Opened for update like "r+b": an existing file only, never created.
  const int fd = ::open(ToNativePath(target).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -2;
  // On the disk before the run goes on: the copy it stamps was synced too.
  const int written = WritePlaceholderAt(fd, position, text);
  // A stamp outside the file wrote nothing, so nothing is synced and the code is passed on
  // unchanged.
  if (written == kStampOutsideFile) {
    ::close(fd);
    return written;
  }
  // EINVAL means the descriptor does not support syncing and is accepted. A failed write skips the
  // sync and keeps its own errno.
  const bool synced = written == 1 && (::fdatasync(fd) == 0 || errno == EINVAL);
  // Saved so that close cannot replace the errno of a failed write or sync.
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced) errno = error;
  return synced && closed ? 1 : -2;
}

}  // namespace vlx

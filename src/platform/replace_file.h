#pragma once
// Output files that replace an existing file only once they are complete, and input files
// that are refused unless they are regular files.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/atomic_file.h"

namespace vlx {

// A file independent of the path it was reached by.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// Opens `path` for reading when it is a regular file; -1 when it is missing or unreadable,
// or a directory, pipe or device (errno then says why: EISDIR for a directory, ENODEV for
// a pipe or device). Never blocks on a pipe. `info` receives its status.
int OpenRegularFile(const std::filesystem::path& path, struct stat* info);

// Makes a name just made, renamed or removed in the directory of `path` last, where the
// directory can be synced.
void SyncDirectoryOf(const std::filesystem::path& path);

// An output that takes the place of its target only when it is complete.
//
// The data go into a temporary file in the target's directory: an unnamed one where the
// file system offers it, else a hidden one beside the target. Commit() syncs it, gives it
// the target's name and syncs the directory, so the target holds its old or its new
// contents at any moment, never a mix. The temporary file takes the target's permissions,
// owner and group. A killed program can leave a named temporary file behind (with an
// unnamed one only when killed within Commit); the next output for that target removes it.
//
// The target is written in place instead (emptied by Open, synced by Commit) where a new
// file cannot take its place unnoticed: its directory is not writable, it has further
// hard links, or its owner or group cannot be kept. A failed write then loses the old
// contents. A device or pipe is written as it is, never replaced.
//
// A symbolic link is followed to the file at the end of its chain, which is replaced; the
// link stays. An output that must never write through a link it did not make (the disk
// run, Krypto) asks for AtLink::kReplace: a link at the target name is then replaced by
// the new file, whatever it points to. Destroyed without Commit(), the output is
// discarded and the target left as it was (unless written in place).
class ReplaceFile {
 public:
  enum class Temporary {
    kUnnamedWherePossible,
    kNamed,  // as on a file system without unnamed temporary files
  };
  enum class AtLink {
    kFollow,   // the file at the end of the chain is replaced, the link stays
    kReplace,  // the link itself gives way to the new file
  };
  // What an output written in place finds in its target when opened.
  enum class InPlaceStart {
    kEmptied,  // emptied by Open
    kKept,     // kept: the caller may still read it; Commit cuts the file where the
               // last write ended (the file offset of fd())
  };
  enum class Opened {
    kYes,
    kFailed,    // the target is a directory or a read-only file, or cannot be created
    kExcluded,  // the target is the excluded file: nothing was created or changed
  };

  explicit ReplaceFile(Temporary temporary = Temporary::kUnnamedWherePossible, AtLink atLink = AtLink::kFollow,
                       InPlaceStart inPlaceStart = InPlaceStart::kEmptied)
      : temporary_(temporary), atLink_(atLink), inPlaceStart_(inPlaceStart) {}
  explicit ReplaceFile(AtLink atLink) : ReplaceFile(Temporary::kUnnamedWherePossible, atLink) {}
  ~ReplaceFile();
  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  // Opens the output for `target`, which must not be the file `exclude` (if given).
  Opened Open(const std::filesystem::path& target, const FileIdentity* exclude = nullptr);

  // Before Open: the new file gets the permission bits of `mode` (never set-ID or
  // sticky bits) masked by the umask, also where it replaces a file, as a copy keeps its
  // source's. Without, a new file gets 0666 masked by the umask and a replacement the
  // target's permissions. A target written in place keeps its own.
  void UsePermissions(mode_t mode) { permissions_ = mode & 0777; }

  // Where the output is written; -1 when not open.
  int fd() const { return fd_; }
  // Whether the output goes straight into the target (see above).
  bool InPlace() const { return mode_ == Mode::kInPlace; }

  // Writes data[0..n) to the output; false on an error.
  bool Write(const void* data, std::size_t n);
  // Tells that `n` more bytes were written to fd() by other means. Every kWritebackStep
  // bytes the writeback of what was written starts, so that Commit() has little left to
  // sync; a writer that copies in steps of that size lets the disk write while it copies.
  void Wrote(std::size_t n);
  static constexpr off_t kWritebackStep = 8 << 20;

  // Syncs the output and puts it in the target's place; closes it in any case. false when
  // that fails: the target is then left as it was, unless written in place.
  bool Commit();

 private:
  enum class Mode { kClosed, kTemporary, kInPlace, kAsItIs };
  static constexpr mode_t kNoPermissions = static_cast<mode_t>(-1);

  // A new file in the target's place (none there, or a link that gives way).
  Opened OpenNew();
  bool OpenReplacement(const struct stat& existing);
  bool CreateTemporary(mode_t permissions, int& error);
  bool OpenInPlace(const struct stat& existing);
  void DiscardTemporary();
  void Discard();

  Temporary temporary_;
  AtLink atLink_;
  InPlaceStart inPlaceStart_;
  mode_t permissions_ = kNoPermissions;  // given with UsePermissions
  Mode mode_ = Mode::kClosed;
  int fd_ = -1;
  int dirFd_ = -1;                   // the target's directory
  std::string name_;                 // the target's name in it
  vlx_atomic_file temporaryFile_{};  // the output while it is a temporary file
  off_t written_ = 0;                // bytes written to the output
  off_t writtenBack_ = 0;            // of these, whose writeback was started
};

}  // namespace vlx

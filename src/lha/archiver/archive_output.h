#pragma once
// Writing a new archive or self-extracting program: through the one ReplaceFile, it takes
// the target's place when complete, following a link to the file it names and keeping that
// file's owner, group and permissions. Where the target has to be written in place (more
// hard links, an owner that cannot be kept), the archive it still has to be read from is
// copied aside first.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/replace_file.h"
#include "platform/unique_fd.h"

namespace vlx::lzh {

class ArchiveOutput {
 public:
  // An archive that is rewritten follows a link to it; a new program replaces a link at
  // its name (AtLink::kReplace), never writing through it.
  explicit ArchiveOutput(ReplaceFile::AtLink atLink = ReplaceFile::AtLink::kFollow);

  // Opens the output for `target`; `source` (-1: none) reads the old contents and is
  // changed to read the copy when the target is written in place. A new target gets
  // `newMode`. False with the message and errno in `error`.
  bool Open(const std::string& target, int& source, mode_t newMode, std::string& error, int& reason);
  // The name messages give the target ("": its path).
  void ShowAs(const std::string& shown) { shown_ = shown; }

  bool Write(const void* data, std::size_t size);
  bool Write(const std::string& data) { return Write(data.data(), data.size()); }
  // Copies `size` bytes at `offset` of `from` (the kernel copies where it can). False with
  // the message in `error`.
  bool CopyRange(int from, std::uint64_t offset, std::uint64_t size, std::string& error);
  bool WriteAt(std::uint64_t offset, const std::string& data);
  bool TruncateTo(std::uint64_t offset);

  // Syncs the output, gives it the target's place and syncs the directory.
  bool Commit(std::string& error);

  std::string WriteError() const;
  int Errno() const { return errno_ ? errno_ : EIO; }
  std::uint64_t Position() const { return position_; }

 private:
  ssize_t CopyFrom(int from, std::uint64_t offset, std::uint64_t size);

  ReplaceFile file_;
  UniqueFd copy_;
  std::string shown_;
  int errno_ = 0;
  std::uint64_t position_ = 0;
  bool noKernelCopy_ = false;
};

// The permissions a new file gets: 0666 less the umask.
mode_t NewFileMode();

// An empty unnamed temporary file for reading and writing; -1 with errno when it cannot be made.
int MakeUnnamedFile();

// A copy of `from` in an unnamed temporary file: of the whole file (`wholeFile`, read by
// position), else of what reading it gives, as from a pipe. -1 with errno when it cannot
// be made.
int CopyToUnnamedFile(int from, bool wholeFile);

}  // namespace vlx::lzh

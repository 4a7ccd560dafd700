#pragma once
// Writing extracted members into one target directory and nowhere else. Member paths are
// checked by their text (no absolute paths, no ".." parts); every directory on the way is
// opened without following symbolic links, so a link already in the target cannot lead
// a file outside. A symbolic link is made only when what it resolves to stays inside,
// judged with every link already in the target, and only when it leaves every link made
// before it inside, too. A file or link is made beside its name (an unnamed file where
// the file system allows) and renamed into place once complete, so an entry of that name
// stays as it was when that fails; temporary files left by a killed extraction are
// removed by the next one into the same directory. Paths are native (UTF-8) with "/"
// between their parts.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace vlx::lzh {

// A short German text for a system error number.
std::string ErrorText(int error);

// The member path in normal form ("a/b/c": no empty or "." parts), or nullopt when it is
// absolute, empty or holds a ".." part. "\" counts as a separator as well.
std::optional<std::string> SafeMemberPath(std::string_view path);

// Whether a symbolic link at `linkPath` (normal form) with `target` stays inside the
// target directory, judged by the text of both.
bool SymlinkStaysInside(std::string_view linkPath, std::string_view target);

// A text for a terminal: control characters (which could steer it) as "?".
std::string WithoutControls(std::string text);

class ExtractDirectory {
 public:
  ExtractDirectory() = default;
  ~ExtractDirectory();
  ExtractDirectory(const ExtractDirectory&) = delete;
  ExtractDirectory& operator=(const ExtractDirectory&) = delete;

  // Opens the target directory; false with a message when it cannot be opened.
  bool Open(const std::string& directory, std::string& error);

  // A file being written; it appears under its name only with Commit.
  class File {
   public:
    ~File();
    bool Write(const unsigned char* data, std::size_t size);
    // Sets time (Unix time; < 0 keeps the current one) and, when mode >= 0, the permission
    // bits, then renames it into place. False with a message on failure.
    bool Commit(std::int64_t time, int mode, std::string& error);
    int Errno() const { return errno_; }

   private:
    friend class ExtractDirectory;
    std::shared_ptr<const UniqueFd> parent_;  // the directory, shared with later files in it
    int directory_ = -1;                       // its fd
    int fd_ = -1;
    bool unnamed_ = false;
    std::string tempName_;  // of a named temporary file
    std::string finalName_;
    int errno_ = 0;
  };

  // `path` in normal form (SafeMemberPath). Creates missing directories on the way.
  std::unique_ptr<File> CreateFile(const std::string& path, std::string& error);
  bool MakeDirectory(const std::string& path, std::string& error);
  // Refuses a target that leads outside, alone or through links in the target.
  bool MakeSymlink(const std::string& path, const std::string& target, std::string& error);

 private:
  // Opens (creating when missing) the directories of path's parent, without following
  // links; returns the fd of the parent (caller closes) or -1 with a message.
  int OpenParent(const std::string& path, bool create, std::string& leaf, std::string& error);
  // Removes temporary files that a killed extraction left in the directory `fd`, once
  // per directory.
  void RemoveStaleOnce(int fd);
  // Whether the link text `target` of a link at `path` resolves inside, with the links
  // in the target and the link `pending` (path and text) taken as made.
  bool ResolvesInside(const std::string& path, const std::string& target,
                      const std::pair<std::string, std::string>& pending) const;
  std::optional<std::string> LinkAt(const std::vector<std::string>& parts,
                                    const std::pair<std::string, std::string>& pending) const;

  int root_ = -1;
  std::shared_ptr<const UniqueFd> lastParent_;  // the parent directory of the file created last
  std::string lastParentPath_;                  // its path below the target, ending in "/"
  int procFd_ = -1;             // whether /proc/self/fd can be used (-1: not known yet)
  std::vector<std::pair<std::string, std::string>> links_;  // made so far: path, text
  std::set<std::pair<dev_t, ino_t>> cleaned_;               // directories rid of stale files
};

}  // namespace vlx::lzh

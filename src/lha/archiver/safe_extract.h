#pragma once
// Writing extracted members into one target directory and nowhere else: the rules for
// paths and files are those of member_path.h and extract_target.h, shared with the
// self-extractor. A symbolic link is made only when what it resolves to stays inside,
// judged with every link already in the target, and only when it leaves every link made
// before it inside, too; it is made beside its name and renamed into place. Paths are
// native (UTF-8) with "/" between their parts.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lha/archiver/extract_target.h"

namespace vlx::lzh {

// The member path in normal form ("a/b/c": no empty or "." parts; leading separators and
// drive letters dropped), or nullopt when nothing is left or it holds a ".." part. "\"
// counts as a separator as well (lzh_safe_member_path).
std::optional<std::string> SafeMemberPath(std::string_view path);
// Why SafeMemberPath refuses `path` ("\"..\" im Namen", or that it names no file).
std::string UnsafePathReason(std::string_view path);

// Whether a symbolic link at `linkPath` (normal form) with `target` stays inside the
// target directory, judged by the text of both.
bool SymlinkStaysInside(std::string_view linkPath, std::string_view target);

class ExtractDirectory {
 public:
  ExtractDirectory();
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
    // bits as lzh_out_file_commit does, then renames it into place. False with a message on
    // failure.
    bool Commit(std::int64_t time, int mode, std::string& error);
    int Errno() const;

   private:
    friend class ExtractDirectory;
    explicit File(lzh_out_file* file) : file_(file) {}
    lzh_out_file* file_;
  };

  // `path` in normal form (SafeMemberPath). Creates missing directories on the way.
  std::unique_ptr<File> CreateFile(const std::string& path, std::string& error);
  bool MakeDirectory(const std::string& path, std::string& error);
  // Refuses a target that leads outside, alone or through links in the target.
  bool MakeSymlink(const std::string& path, const std::string& target, std::string& error);

 private:
  // Whether the link text `target` of a link at `path` resolves inside, with the links
  // in the target and the link `pending` (path and text) taken as made.
  bool ResolvesInside(const std::string& path, const std::string& target,
                      const std::pair<std::string, std::string>& pending) const;
  std::optional<std::string> LinkAt(const std::vector<std::string>& parts,
                                    const std::pair<std::string, std::string>& pending) const;

  lzh_target target_;
  std::vector<std::pair<std::string, std::string>> links_;  // made so far: path, text
};

}  // namespace vlx::lzh

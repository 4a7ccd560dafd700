/*
 * Applies the member-path rule of member_path.c in C++ and writes extracted members through an
 * lzh_target that ExtractDirectory owns. Open must succeed before any file, directory or link is
 * made. MakeSymlink first judges a link by its text alone. It then walks the link like the kernel
 * does, through links already in the target (ResolvesInside with LinkAt). Next it re-walks every
 * link made before, with the new one taken as made. The link is created and added to links_ only
 * if all of these stay inside.
 */
#include "lha/archiver/safe_extract.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "lha/archiver/member_path.h"
#include "platform/file_result.h"

namespace vlx::lzh {
namespace {

// Keeps empty parts, so the count of parts gives the depth: "a/b/l" gives three parts, and its
// link sits at depth 2.
std::vector<std::string> SplitParts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// How many temporary names MakeSymlink tries before giving up.
constexpr int kNameAttempts = 100;
// As many symbolic links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Parts of a path that the kernel separates ("/" only), without empty and "." parts.
std::vector<std::string> KernelParts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : std::string(path) + "/") {
    if (c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

}  // namespace

std::optional<std::string> SafeMemberPath(std::string_view path) {
  // Per the rule, size + 1 bytes always hold the result and its NUL, so a refusal is never for
  // lack of room.
  std::string result(path.size() + 1, '\0');
  const long length = lzh_safe_member_path(path.data(), path.size(), result.data(), result.size());
  if (length < 0) return std::nullopt;
  result.resize(static_cast<std::size_t>(length));
  return result;
}

std::string UnsafePathReason(std::string_view path) {
  std::string result(path.size() + 1, '\0');
  return lzh_unsafe_path_reason(lzh_safe_member_path(path.data(), path.size(), result.data(), result.size()));
}

bool SymlinkStaysInside(std::string_view linkPath, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  // Depth of the directory that holds the link.
  long depth = static_cast<long>(SplitParts(linkPath).size()) - 1;
  for (const std::string& part : SplitParts(target)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (--depth < 0) return false;
    } else {
      ++depth;
    }
  }
  return true;
}

// The root stays -1 until Open succeeds. Until then, dup in LinkAt fails and every name counts as
// no link.
ExtractDirectory::ExtractDirectory() : target_{} { target_.root = -1; }

ExtractDirectory::~ExtractDirectory() { lzh_target_close(&target_); }

bool ExtractDirectory::Open(const std::string& directory, std::string& error) {
  char message[LZH_ERROR_SIZE];
  if (lzh_target_open(&target_, directory.c_str(), message)) return true;
  error = message;
  return false;
}

std::unique_ptr<ExtractDirectory::File> ExtractDirectory::CreateFile(const std::string& path, std::string& error) {
  char message[LZH_ERROR_SIZE];
  lzh_out_file* file = lzh_target_create_file(&target_, path.c_str(), message);
  if (!file) {
    error = message;
    return nullptr;
  }
  return std::unique_ptr<File>(new File(file));
}

ExtractDirectory::File::~File() { lzh_out_file_free(file_); }

bool ExtractDirectory::File::Write(const unsigned char* data, std::size_t size) {
  return lzh_out_file_write(file_, data, size) != 0;
}

int ExtractDirectory::File::Errno() const { return file_->error; }

bool ExtractDirectory::File::Commit(std::int64_t time, int mode, std::string& error) {
  char message[LZH_ERROR_SIZE];
  if (lzh_out_file_commit(file_, time, mode, 0, message) == LZH_COMMITTED) return true;
  error = message;
  return false;
}

bool ExtractDirectory::MakeDirectory(const std::string& path, std::string& error) {
  char message[LZH_ERROR_SIZE];
  if (lzh_target_make_directory(&target_, path.c_str(), message)) return true;
  error = message;
  return false;
}

std::optional<std::string> ExtractDirectory::LinkAt(const std::vector<std::string>& parts,
                                                    const std::pair<std::string, std::string>& pending) const {
  // The link being judged is taken as already made, so its text is followed before it exists.
  if (Joined(parts) == pending.first) return pending.second;
  // Working on a duplicate lets the loop close each directory it leaves, including the first,
  // without closing the root.
  int current = ::dup(target_.root);
  for (std::size_t i = 0; current >= 0 && i + 1 < parts.size(); ++i) {
    // Parts before the last are ones ResolvesInside found not to be links, and O_NOFOLLOW makes
    // any link there fail the open.
    const int next = ::openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(current);
    current = next;
  }
  if (current < 0) return std::nullopt;  // missing, or no directory: leads nowhere
  std::string text(4096, '\0');
  const ssize_t length = ::readlinkat(current, parts.back().c_str(), text.data(), text.size());
  ::close(current);
  // A name that is missing or is no link gives no text, and ResolvesInside keeps it as a plain
  // part.
  if (length < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool ExtractDirectory::ResolvesInside(const std::string& path, const std::string& target,
                                      const std::pair<std::string, std::string>& pending) const {
  if (target.empty() || target.front() == '/') return false;
  // Walked like the kernel: "resolved" holds parts that are no links (directories, files or
  // missing names); a link met on the way is replaced by its text.
  std::vector<std::string> resolved = KernelParts(path);
  if (resolved.empty()) return false;
  // Link text is relative to the directory holding the link, so the walk starts there.
  resolved.pop_back();  // the link's own directory
  std::vector<std::string> todo = KernelParts(target);
  // Reversed so that back() is the next part. A link's text is pushed the same way, so its first
  // part comes next.
  std::reverse(todo.begin(), todo.end());
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    if (part == "..") {
      // ".." from the target root leads out of it.
      if (resolved.empty()) return false;
      resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
    const std::optional<std::string> text = LinkAt(resolved, pending);
    if (!text) continue;
    resolved.pop_back();
    // More than kMaxLinks links, as in a loop, ends the walk. Empty or absolute text is refused as
    // well.
    if (++links > kMaxLinks || text->empty() || text->front() == '/') return false;
    std::vector<std::string> more = KernelParts(*text);
    todo.insert(todo.end(), more.rbegin(), more.rend());
  }
  return true;
}

bool ExtractDirectory::MakeSymlink(const std::string& path, const std::string& target, std::string& error) {
  // Kept in KernelParts form so that LinkAt's Joined comparison matches it.
  const std::pair<std::string, std::string> pending{Joined(KernelParts(path)), target};
  bool inside = SymlinkStaysInside(path, target) && ResolvesInside(path, target, pending);
  // An earlier link whose text walks through the new link's name could now lead outside, so each
  // earlier link is walked again.
  for (std::size_t i = 0; inside && i < links_.size(); ++i)
    inside = ResolvesInside(links_[i].first, links_[i].second, pending);
  if (!inside) {
    error = "Verweis " + path + " -> " + target + " zeigt aus dem Zielverzeichnis hinaus: übergangen";
    return false;
  }
  char message[LZH_ERROR_SIZE];
  const char* leafStart = nullptr;
  const int parent = lzh_target_open_parent(&target_, path.c_str(), 1, &leafStart, message);
  if (parent < 0) {
    error = message;
    return false;
  }
  const std::string leaf = leafStart;
  // Made beside its name and renamed over it, so that a failure keeps what is there.
  std::string temporary;
  int failure = 0;
  // An existing name leads to the next attempt. Any other error ends the loop.
  for (int attempt = 0; temporary.empty() && attempt < kNameAttempts; ++attempt) {
    char name[VLX_TEMPORARY_NAME_SIZE];
    vlx_temporary_name(leaf.c_str(), attempt, name);
    if (::symlinkat(target.c_str(), parent, name) == 0) {
      temporary = name;
    } else if (errno != EEXIST) {
      failure = errno;
      break;
    }
  }
  // The rename replaces what is at the name in one step. On failure the temporary link is removed
  // and nothing changes.
  if (!temporary.empty() && ::renameat(parent, temporary.c_str(), parent, leaf.c_str()) != 0) {
    failure = errno;
    ::unlinkat(parent, temporary.c_str(), 0);
    temporary.clear();
  }
  ::close(parent);
  if (temporary.empty()) {
    // Failure 0 means every attempted name already existed.
    error = "Verweis " + path + " kann nicht angelegt werden: " + SystemReason(failure ? failure : EEXIST);
    return false;
  }
  // Recorded only once it exists, so every later link is judged with it.
  links_.push_back(pending);
  return true;
}

}  // namespace vlx::lzh

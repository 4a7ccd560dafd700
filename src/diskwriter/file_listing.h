#pragma once
// What the file and directory selection dialogs show and decide, without a window:
// the listing of one directory for a file pattern, the starting point taken from the
// caller's buffer, the meaning of a name typed into the name edit, and the results.
// All texts are CP1252 unless said otherwise; directories are absolute and end with "/".
// A name that CP1252 cannot hold is listed all the same, so the user sees it, but it is
// marked as not usable: the dialogs refuse it when it is chosen.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// Names stored by the multiple-selection dialog at most; further selections are ignored.
inline constexpr std::size_t kMaxSelectedFiles = 50;

// One line of the file list.
struct FileEntry {
  std::string name;        // CP1252; empty when not usable
  std::string nativeName;  // as the file system holds it (UTF-8)
  bool usable = true;      // false when CP1252 cannot hold the name
};

enum class DirEntryKind { Parent, Subdirectory, Root, Home };

// One line of the directory list. A subdirectory that is not usable has no label, name
// or directory, only its native name.
struct DirEntry {
  DirEntryKind kind;
  std::string label;       // as shown: "[..]", "[name]", "[-/-]", "[-~-]"
  std::string name;        // the subdirectory's own name (Subdirectory only)
  std::string directory;   // where a double-click leads, absolute with trailing "/"
  std::string nativeName;  // the subdirectory's name as the file system holds it (UTF-8)
  bool usable = true;      // false when CP1252 cannot hold the subdirectory's name
};

// The text a list shows for an entry, UTF-8: the real name, also when it is not usable.
std::string ShownText(const FileEntry& entry);
std::string ShownText(const DirEntry& entry);

struct DirectoryListing {
  std::string directory;                 // absolute, trailing "/"
  std::string pattern;                   // e.g. "*.vlx"
  std::vector<FileEntry> files;          // matching files, sorted
  std::vector<DirEntry> directories;     // parent, subdirectories sorted, root, home
};

// Lists `directory` (absolute, or relative to the current directory) for `pattern` and
// makes it the current directory. Hidden names (leading ".") are left out; names that
// CP1252 cannot hold are listed as not usable, sorted and matched against the pattern
// as if each character CP1252 cannot hold were a "?". nullopt, and the current
// directory unchanged, when the directory cannot be read.
std::optional<DirectoryListing> ListDirectory(std::string_view directory, std::string_view pattern);

// The list boxes' order: without regard to case, ties by byte value.
bool ListOrderLess(const std::string& a, const std::string& b);

// Where a dialog starts from the caller's buffer: its directory (the current one when
// the buffer names none) and "*" plus its extension, or "*.*" when it has no file name.
struct StartPoint {
  std::string directory;  // absolute, trailing "/"
  std::string pattern;
  std::string fileName;   // the buffer's name and extension, to preselect; may be empty
};
StartPoint StartPointOf(std::string_view buffer);

// The opening listing: the start point's pattern, or "*.*" in the current directory when
// that cannot be listed. nullopt only when not even the current directory can be read.
std::optional<DirectoryListing> OpeningListing(const StartPoint& start);

// What OK does with the text of the name edit in `current`.
struct NameInput {
  enum Kind {
    Invalid,        // not a valid path: beep and stay open
    ChangeListing,  // a pattern or a directory: list `directory` with `pattern`, stay open
    Choose,         // any other name: close with `path`
  } kind = Invalid;
  std::string directory;
  std::string pattern;
  std::string path;  // full path of the chosen file (need not exist)
};
NameInput InterpretNameInput(std::string_view text, const DirectoryListing& current);

// The text a selected directory-list entry puts into the name edit: the entry followed
// by the current pattern.
std::string NameEditTextFor(const DirEntry& entry, std::string_view pattern);

// The path text of a directory: without its trailing "/", except for the root.
std::string PathTextOf(std::string_view directory);

// The directory dialog's result from its path text: one trailing "/".
std::string DirectoryResultOf(std::string_view pathText);

// The names the multiple-selection dialog stores: the selected ones in list order, at
// most kMaxSelectedFiles.
std::vector<std::string> SelectedNamesInListOrder(const std::vector<std::string>& listed,
                                                  const std::vector<bool>& selected);

}  // namespace vlx

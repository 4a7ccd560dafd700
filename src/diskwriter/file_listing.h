#pragma once
// What the file and directory selection dialogs show and decide, without a window:
// the listing of one directory for a file pattern, the starting point taken from the
// caller's buffer, the meaning of a name typed into the name edit, and the results.
// All texts are CP1252 unless said otherwise; directories are absolute and end with "/".
// A name the program cannot keep (see NameProblem) is listed all the same, so the user
// sees it, but it is marked as not usable: the dialogs refuse it when it is chosen.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// Names stored by the multiple-selection dialog at most; further selections are ignored.
inline constexpr std::size_t kMaxSelectedFiles = 50;

// Why the program cannot keep a name: the parameter file holds names as CP1252 text,
// each path alone on its line, read back with blanks at its ends trimmed.
enum class NameProblem {
  None,
  NotCp1252,  // a character CP1252 cannot hold (or not UTF-8 at all)
  LineBreak,  // a line feed or carriage return
  EdgeBlank,  // a blank, tab or other white space at its start or end (file names only)
};

// The problem of one native (UTF-8) name of a file or a directory: a directory's name
// may have blanks at its ends, as its path goes on with "/".
NameProblem ProblemOfName(std::string_view nativeName, bool directory);

// One line of the file list.
struct FileEntry {
  std::string name;        // CP1252; empty when not usable
  std::string nativeName;  // as the file system holds it (UTF-8)
  NameProblem problem = NameProblem::None;
  bool usable() const { return problem == NameProblem::None; }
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
  NameProblem problem = NameProblem::None;
  bool usable() const { return problem == NameProblem::None; }
};

// A native name as the dialogs show it, UTF-8: line breaks as "↵", all else as it is.
std::string ShownName(std::string_view nativeName);
// The text a list shows for an entry, UTF-8: the real name, also when it is not usable.
std::string ShownText(const FileEntry& entry);
std::string ShownText(const DirEntry& entry);

struct DirectoryListing {
  std::string directory;              // absolute, trailing "/"
  std::string pattern;                // e.g. "*.vlx"
  std::vector<FileEntry> files;       // matching files, sorted
  std::vector<DirEntry> directories;  // parent, subdirectories sorted, root, home
};

// Lists `directory` (absolute, or relative to the current directory) for `pattern` and
// makes it the current directory. Hidden names (leading ".") are left out; names the
// program cannot keep are listed as not usable; names that CP1252 cannot hold are
// sorted and matched against the pattern as if each character CP1252 cannot hold were
// a "?". nullopt, and the current directory unchanged, when the directory cannot be read.
std::optional<DirectoryListing> ListDirectory(std::string_view directory, std::string_view pattern);

// The list boxes' order, for German readers: as a German dictionary files words (case
// and accents left out, "Ä" as "a", "ß" as "ss"), then a plain letter before its accented
// form, ties by byte value. The same on every machine, whatever locales it has.
bool ListOrderLess(const std::string& a, const std::string& b);

// Where a dialog starts from the caller's buffer: its directory (the current one when
// the buffer names none) and "*" plus its extension, or "*.*" when it has no file name.
struct StartPoint {
  std::string directory;  // absolute, trailing "/"
  std::string pattern;
  std::string fileName;  // the buffer's name and extension, to preselect; may be empty
};
StartPoint StartPointOf(std::string_view buffer);

// The opening listing: the start point's pattern, or "*.*" in the current directory when
// that cannot be listed. nullopt only when not even the current directory can be read.
std::optional<DirectoryListing> OpeningListing(const StartPoint& start);

// Longest name of one path component, and longest path, the file systems here accept
// (bytes of the native name).
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kMaxPathLength = 4095;

// What OK does with the text of the name edit in `current`. A name of a listed file or
// subdirectory is taken as that name, also when it holds "*" or "?"; any other text with
// "*" or "?" in its last part is a pattern.
struct NameInput {
  enum Kind {
    Refuse,         // not to be chosen: tell the user why (`reason`) and stay open
    ChangeListing,  // a pattern or a directory: list `directory` with `pattern`, stay open
    Choose,         // any other name: close with `path`
  } kind = Refuse;
  enum Reason {
    Empty,
    NotKept,             // a name the program cannot keep: `problem`, `aboutDirectory`
    NoSuchDirectory,     // a directory or pattern to list in a directory that does not exist
    PatternInDirectory,  // the same, with "*" or "?" in the directory part
    NameTooLong,         // a name longer than kMaxNameLength bytes
    PathTooLong,         // a path longer than kMaxPathLength bytes
  } reason = Empty;
  NameProblem problem = NameProblem::None;
  bool aboutDirectory = false;
  std::string subject;  // UTF-8: the typed text, its directory part or the name concerned

  std::string directory;
  std::string pattern;
  std::string path;  // full path of the chosen file (need not exist)
};
// `text` is UTF-8, as typed.
NameInput InterpretNameInput(std::string_view text, const DirectoryListing& current);

// What OK does in the directory dialog, with `selected` the directory-list entry selected
// (or null): Choose with `path` the listed directory, or Refuse (a selected subdirectory
// the program cannot keep, which OK would mean to enter, or a listed directory whose
// path holds a line break).
NameInput InterpretDirectoryChoice(const DirectoryListing& current, const DirEntry* selected);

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

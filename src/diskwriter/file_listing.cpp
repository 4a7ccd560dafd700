/*
 * Builds what the selection dialogs show and decide. ListDirectory reads one directory, converts
 * each name to CP1252 and checks whether it can be kept, filters files through the pattern, sorts
 * both lists with ListOrderLess, and adds parent, root and home entries. InterpretNameInput
 * classifies the edit text against such a listing as a refusal, a new listing or a choice. The
 * remaining functions give the starting point, the edit text for a directory entry and the final
 * results. ListDirectory changes the process's current directory, which StartPointOf and
 * OpeningListing resolve relative paths against.
 */
#include "diskwriter/file_listing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx {

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; }

bool HasPatternCharacter(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Absolute (relative names are taken from `base`), "." and ".." resolved, trailing "/".
std::string AbsoluteDirectory(std::string_view directory, std::string_view base) {
  std::string full(directory);
  // An empty or relative directory is joined to base. Example: "../b" with base "/data/a/"
  // normalizes to "/data/b", returned as "/data/b/".
  if (full.empty() || full.front() != '/') full = JoinPath(base, full);
  std::string normal = fs::path(full).lexically_normal().generic_string();
  // An empty normal form, from empty input, is taken as the root.
  if (normal.empty()) normal = "/";
  return WithTrailingSlash(normal);
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  // An unset or relative HOME gives an empty result, and the listing then has no home entry.
  if (home == nullptr || *home != '/') return {};
  const auto text = FromNativePath(fs::path(home));
  if (!text) return {};
  return AbsoluteDirectory(*text, "/");
}

// A name found in a directory, with what it is sorted and matched by: the CP1252 name,
// or for a name CP1252 cannot hold, that name with "?" for each character it cannot hold.
struct FoundName {
  // The name exactly as the directory iterator returned it. It is used to break ties in sorting
  // and to show unusable names.
  std::string native;
  // Empty when the native name cannot be converted.
  std::optional<std::string> name;
  // Sort and match key: the CP1252 name, or Ansi's lossy form of the native name.
  std::string key;
  NameProblem problem;
};

FoundName FoundNameOf(std::string native, bool directory) {
  FoundName found{std::move(native), std::nullopt, {}, NameProblem::None};
  found.name = Utf8ToCp1252(found.native);
  found.key = found.name ? *found.name : Ansi(found.native);
  found.problem = ProblemOfName(found.native, directory);
  return found;
}

NameInput Refused(NameInput::Reason reason, std::string subject) {
  NameInput input;
  input.kind = NameInput::Refuse;
  input.reason = reason;
  input.subject = std::move(subject);
  return input;
}

NameInput NotKept(NameProblem problem, bool directory, std::string subject) {
  NameInput input = Refused(NameInput::NotKept, std::move(subject));
  input.problem = problem;
  input.aboutDirectory = directory;
  return input;
}

NameInput Listed(std::string directory, std::string pattern) {
  NameInput input;
  input.kind = NameInput::ChangeListing;
  input.directory = std::move(directory);
  input.pattern = std::move(pattern);
  return input;
}

// A file path to close with, unless the file system or the parameter file cannot take it.
NameInput Chosen(std::string path) {
  // Measured on the native bytes, which can exceed the CP1252 length because UTF-8 uses several
  // bytes for a non-ASCII character.
  if (ToNativePath(path).native().size() > kMaxPathLength) return Refused(NameInput::PathTooLong, Cp1252ToUtf8(path));
  const std::string directory = DirectoryOf(path);
  // The file name was checked by the caller. The directory it sits in is checked here, since the
  // parameter file keeps each path on one line.
  if (HasLineBreak(directory)) return NotKept(NameProblem::LineBreak, true, ShownName(Cp1252ToUtf8(directory)));
  NameInput input;
  input.kind = NameInput::Choose;
  input.path = std::move(path);
  return input;
}

bool FoundOrderLess(const FoundName& a, const FoundName& b) {
  // Keys tie when two native names differ only in characters CP1252 cannot hold. The native bytes
  // then fix the order.
  if (a.key != b.key) return ListOrderLess(a.key, b.key);
  return a.native < b.native;
}

}  // namespace

NameProblem ProblemOfName(std::string_view nativeName, bool directory) {
  // Checked first, so a name with both faults reports NotCp1252.
  if (!Utf8ToCp1252(nativeName)) return NameProblem::NotCp1252;
  if (HasLineBreak(nativeName)) return NameProblem::LineBreak;
  // Only file names are checked for edge blanks. Example: "a.txt " is EdgeBlank as a file, but "
  // old " is accepted as a directory.
  if (!directory && !nativeName.empty() && (IsBlank(nativeName.front()) || IsBlank(nativeName.back())))
    return NameProblem::EdgeBlank;
  return NameProblem::None;
}

std::string ShownName(std::string_view nativeName) {
  std::string shown;
  shown.reserve(nativeName.size());
  for (char c : nativeName) {
    if (c == '\n' || c == '\r')
      shown += "\xe2\x86\xb5";  // U+21B5
    else
      shown += c;
  }
  return shown;
}

std::string ShownText(const FileEntry& entry) {
  // An unusable entry has an empty name, so its native name is shown instead.
  return entry.usable() ? Cp1252ToUtf8(entry.name) : ShownName(entry.nativeName);
}

std::string ShownText(const DirEntry& entry) {
  // An unusable directory has no label, so the native name gets the label's brackets.
  return entry.usable() ? Cp1252ToUtf8(entry.label) : "[" + ShownName(entry.nativeName) + "]";
}

namespace {

// A CP1252 character as a German dictionary files it: case and accents left out, the
// umlauts as their vowel, ß as ss, Æ, Œ and Þ as two letters. Anything else stays.
std::string_view BaseLetters(unsigned char c) {
  // Built once, on the first call. Each byte maps to a string, so one character can become two
  // letters.
  static const auto table = [] {
    std::array<std::string, 256> letters;
    // Identity first, then ASCII capitals lowered, then the groups below overwrite their bytes.
    for (int i = 0; i < 256; ++i) letters[i] = std::string(1, static_cast<char>(i));
    for (int i = 'A'; i <= 'Z'; ++i) letters[i] = std::string(1, static_cast<char>(i - 'A' + 'a'));
    const struct {
      const char* bytes;
      const char* base;
    } groups[] = {
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", "a"},
        {"\xC6\xE6", "ae"},
        {"\xC7\xE7", "c"},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", "e"},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "i"},
        {"\xD0\xF0", "d"},
        {"\xD1\xF1", "n"},
        {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", "o"},
        {"\x8C\x9C", "oe"},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", "u"},
        {"\xDD\xFD\xFF\x9F", "y"},
        {"\xDE\xFE", "th"},
        {"\xDF", "ss"},
        {"\x8A\x9A", "s"},
        {"\x8E\x9E", "z"},
    };
    for (const auto& group : groups)
      for (const char* p = group.bytes; *p; ++p) letters[static_cast<unsigned char>(*p)] = group.base;
    return letters;
  }();
  return table[c];
}

std::string DictionaryKey(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  // The key can be longer than the name when a character expands to two letters.
  for (char c : name) key += BaseLetters(static_cast<unsigned char>(c));
  return key;
}

}  // namespace

bool ListOrderLess(const std::string& a, const std::string& b) {
  // First as a dictionary files them; then a plain letter before its accented form
  // (a lower-cased comparison, where "a" lies below "ä"); then the bytes.
  const std::string ka = DictionaryKey(a);
  const std::string kb = DictionaryKey(b);
  // Example: "Bar" and "bar" have the same key "bar" and the same lower-cased form. The bytes then
  // decide, and "B" sorts before "b", so "Bar" comes first.
  if (ka != kb) return ka < kb;
  const std::string la = AnsiLowerCase(a);
  const std::string lb = AnsiLowerCase(b);
  if (la != lb) return la < lb;
  return a < b;
}

std::optional<DirectoryListing> ListDirectory(std::string_view directory, std::string_view pattern) {
  DirectoryListing listing;
  // A relative directory is taken from the process's current directory.
  listing.directory = AbsoluteDirectory(directory, CurrentDirectory());
  listing.pattern = std::string(pattern);

  const fs::path native = ToNativePath(listing.directory);
  std::error_code error;
  fs::directory_iterator it(native, fs::directory_options::none, error);
  // An unreadable directory returns here, before the current directory changes.
  if (error) return std::nullopt;

  std::vector<FoundName> files;
  std::vector<FoundName> subdirectories;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // An error in the middle of reading discards the whole listing.
    if (error) return std::nullopt;
    std::string nativeName = it->path().filename().native();
    if (nativeName.empty() || nativeName.front() == '.') continue;
    std::error_code statError;
    // Both tests follow symbolic links, so a link to a directory is listed as a subdirectory. An
    // entry that is neither, such as a broken link, is skipped.
    if (it->is_directory(statError)) {
      subdirectories.push_back(FoundNameOf(std::move(nativeName), true));
    } else if (it->is_regular_file(statError)) {
      FoundName found = FoundNameOf(std::move(nativeName), false);
      // Only files are filtered by the pattern, and they are matched by key, so unconvertible
      // characters match "?". Subdirectories are always listed.
      if (MatchesFilePattern(found.key, pattern)) files.push_back(std::move(found));
    }
  }
  // A failing increment turns the iterator into the end iterator, which ends the loop before the
  // check inside it. So the error is checked again here.
  if (error) return std::nullopt;

  // The current directory changes only after the whole directory was read. If the change itself
  // fails, the listing is still refused.
  fs::current_path(native, error);
  if (error) return std::nullopt;

  std::sort(files.begin(), files.end(), FoundOrderLess);
  std::sort(subdirectories.begin(), subdirectories.end(), FoundOrderLess);

  for (auto& found : files) {
    // An unusable file keeps an empty CP1252 name, and only its native name.
    if (found.problem == NameProblem::None)
      listing.files.push_back({std::move(*found.name), std::move(found.native), NameProblem::None});
    else
      listing.files.push_back({"", std::move(found.native), found.problem});
  }

  // The root has no parent entry. Example: for "/data/a/" the parent leads to "/data/".
  if (listing.directory != "/")
    listing.directories.push_back({DirEntryKind::Parent, "[..]", "", AbsoluteDirectory("..", listing.directory), ""});
  for (auto& found : subdirectories) {
    if (found.problem == NameProblem::None)
      listing.directories.push_back({DirEntryKind::Subdirectory, "[" + *found.name + "]", *found.name,
                                     listing.directory + *found.name + "/", std::move(found.native)});
    else
      listing.directories.push_back({DirEntryKind::Subdirectory, "", "", "", std::move(found.native), found.problem});
  }
  // Root and home always follow the subdirectories. Home is added even when it equals the listed
  // directory.
  listing.directories.push_back({DirEntryKind::Root, "[-/-]", "", "/", ""});
  if (const std::string home = HomeDirectory(); !home.empty())
    listing.directories.push_back({DirEntryKind::Home, "[-~-]", "", home, ""});
  return listing;
}

StartPoint StartPointOf(std::string_view buffer) {
  const PathParts parts = SplitPath(buffer);
  StartPoint start;
  start.directory = AbsoluteDirectory(parts.directory, CurrentDirectory());
  start.fileName = parts.name + parts.extension;
  // Example: "/x/kunden.vlx" gives fileName "kunden.vlx" and pattern "*.vlx". "/x/" gives an empty
  // name and "*.*".
  start.pattern = start.fileName.empty() ? "*.*" : "*" + parts.extension;
  return start;
}

std::optional<DirectoryListing> OpeningListing(const StartPoint& start) {
  if (auto listing = ListDirectory(start.directory, start.pattern)) return listing;
  // The first attempt failed, so the current directory is still the one it was before.
  return ListDirectory(CurrentDirectory(), "*.*");
}

NameInput InterpretNameInput(std::string_view text, const DirectoryListing& current) {
  if (text.empty()) return Refused(NameInput::Empty, "");
  const std::string typed(text);

  const std::size_t slash = text.rfind('/');
  const std::string_view directoryPart = slash == std::string_view::npos ? "" : text.substr(0, slash + 1);
  const std::string_view lastPart = slash == std::string_view::npos ? text : text.substr(slash + 1);

  // A listed file as the list shows it: that file, whatever its name holds.
  if (directoryPart.empty()) {
    for (const FileEntry& entry : current.files) {
      // The shown UTF-8 text is compared, so a listed name holding "*", "?" or "↵" is taken before
      // any pattern handling.
      if (ShownText(entry) != text) continue;
      if (!entry.usable()) return NotKept(entry.problem, false, typed);
      return Chosen(current.directory + entry.name);
    }
  }
  // A listed subdirectory the program cannot keep, alone or in front of a pattern.
  {
    std::string_view first = directoryPart.empty() ? text : directoryPart.substr(0, directoryPart.size() - 1);
    for (const DirEntry& entry : current.directories)
      if (!entry.usable() && ShownName(entry.nativeName) == first) return NotKept(entry.problem, true, typed);
  }

  const auto directoryAnsi = Utf8ToCp1252(directoryPart);
  if (!directoryAnsi) return NotKept(NameProblem::NotCp1252, true, typed);
  if (HasLineBreak(directoryPart)) return NotKept(NameProblem::LineBreak, true, typed);
  const auto lastAnsi = Utf8ToCp1252(lastPart);
  if (!lastAnsi) {
    std::error_code error;
    // Only decides whether the message speaks of a directory. A typed relative name is resolved
    // against the listed directory.
    const bool directory = fs::is_directory(ToNativePath(current.directory) / fs::path(typed), error);
    return NotKept(NameProblem::NotCp1252, directory, typed);
  }

  // The directory part is never a pattern: "*" and "?" there are parts of names. A
  // directory to list must exist; a file to choose need not, nor need its directory.
  const std::string directory = AbsoluteDirectory(*directoryAnsi, current.directory);
  // No directory part means the listed directory, which is known to exist.
  const bool directoryExists = directoryPart.empty() || IsDirectory(directory);
  const NameInput noDirectory =
      Refused(HasPatternCharacter(directoryPart) ? NameInput::PatternInDirectory : NameInput::NoSuchDirectory,
              std::string(directoryPart));
  // Text ending in "/" lists that directory with the current pattern.
  if (lastAnsi->empty()) return directoryExists ? Listed(directory, current.pattern) : noDirectory;
  const std::string full = directory + *lastAnsi;
  // An existing directory is entered even when its name holds "*" or "?".
  if (directoryExists && IsDirectory(full)) return Listed(AbsoluteDirectory(full, "/"), current.pattern);
  if (HasPatternCharacter(*lastAnsi)) return directoryExists ? Listed(directory, *lastAnsi) : noDirectory;
  // A file may be chosen in a missing directory, but not when that directory part holds a pattern
  // character. That case is refused as PatternInDirectory.
  if (!directoryExists && HasPatternCharacter(directoryPart)) return noDirectory;

  // Checked on the UTF-8 text as typed.
  if (const NameProblem problem = ProblemOfName(lastPart, false); problem != NameProblem::None)
    return NotKept(problem, false, typed);
  // Every component of the full path is checked, the directory's components included.
  for (const auto& component : ToNativePath(full))
    if (component.native().size() > kMaxNameLength) return Refused(NameInput::NameTooLong, component.native());
  return Chosen(full);
}

NameInput InterpretDirectoryChoice(const DirectoryListing& current, const DirEntry* selected) {
  if (selected && !selected->usable()) return NotKept(selected->problem, true, ShownName(selected->nativeName));
  if (HasLineBreak(current.directory))
    return NotKept(NameProblem::LineBreak, true, ShownName(Cp1252ToUtf8(current.directory)));
  NameInput input;
  input.kind = NameInput::Choose;
  input.path = current.directory;
  return input;
}

std::string NameEditTextFor(const DirEntry& entry, std::string_view pattern) {
  switch (entry.kind) {
    case DirEntryKind::Parent:
      return "../" + std::string(pattern);
    case DirEntryKind::Subdirectory:
      return entry.name + "/" + std::string(pattern);
    case DirEntryKind::Root:
    case DirEntryKind::Home:
      break;
  }
  return entry.directory + std::string(pattern);
}

std::string PathTextOf(std::string_view directory) {
  std::string text = WithTrailingSlash(directory);
  // Example: "/data/" becomes "/data", while "/" stays "/".
  if (text.size() > 1) text.pop_back();
  return text;
}

std::string DirectoryResultOf(std::string_view pathText) { return WithTrailingSlash(pathText); }

std::vector<std::string> SelectedNamesInListOrder(const std::vector<std::string>& listed,
                                                  const std::vector<bool>& selected) {
  std::vector<std::string> names;
  // A selection vector shorter than the list leaves the remaining names unselected.
  for (std::size_t i = 0; i < listed.size() && i < selected.size(); ++i) {
    if (!selected[i]) continue;
    // Selections after the limit are ignored.
    if (names.size() == kMaxSelectedFiles) break;
    names.push_back(listed[i]);
  }
  return names;
}

}  // namespace vlx

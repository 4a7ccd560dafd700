#include "diskwriter/file_listing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx {

namespace fs = std::filesystem;

namespace {

// Longest name of one path component the file systems here accept.
constexpr std::size_t kMaxNameLength = 255;

bool HasPatternCharacter(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

// Absolute (relative names are taken from `base`), "." and ".." resolved, trailing "/".
std::string AbsoluteDirectory(std::string_view directory, std::string_view base) {
  std::string full(directory);
  if (full.empty() || full.front() != '/') full = JoinPath(base, full);
  std::string normal = fs::path(full).lexically_normal().generic_string();
  if (normal.empty()) normal = "/";
  return WithTrailingSlash(normal);
}

bool IsDirectory(std::string_view cp1252Path) {
  std::error_code error;
  return fs::is_directory(ToNativePath(cp1252Path), error);
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') return {};
  const auto text = FromNativePath(fs::path(home));
  if (!text) return {};
  return AbsoluteDirectory(*text, "/");
}

// A name found in a directory, with what it is sorted and matched by: the CP1252 name,
// or for a name CP1252 cannot hold, that name with "?" for each character it cannot hold.
struct FoundName {
  std::string native;
  std::optional<std::string> name;
  std::string key;
};

FoundName FoundNameOf(std::string native) {
  FoundName found{std::move(native), std::nullopt, {}};
  found.name = Utf8ToCp1252(found.native);
  found.key = found.name ? *found.name : Ansi(found.native);
  return found;
}

bool FoundOrderLess(const FoundName& a, const FoundName& b) {
  if (a.key != b.key) return ListOrderLess(a.key, b.key);
  return a.native < b.native;
}

}  // namespace

std::string ShownText(const FileEntry& entry) { return entry.usable ? Cp1252ToUtf8(entry.name) : entry.nativeName; }

std::string ShownText(const DirEntry& entry) {
  return entry.usable ? Cp1252ToUtf8(entry.label) : "[" + entry.nativeName + "]";
}

bool ListOrderLess(const std::string& a, const std::string& b) {
  const std::string la = AnsiLowerCase(a);
  const std::string lb = AnsiLowerCase(b);
  if (la != lb) return la < lb;
  return a < b;
}

std::optional<DirectoryListing> ListDirectory(std::string_view directory, std::string_view pattern) {
  DirectoryListing listing;
  listing.directory = AbsoluteDirectory(directory, CurrentDirectory());
  listing.pattern = std::string(pattern);

  const fs::path native = ToNativePath(listing.directory);
  std::error_code error;
  fs::directory_iterator it(native, fs::directory_options::none, error);
  if (error) return std::nullopt;

  std::vector<FoundName> files;
  std::vector<FoundName> subdirectories;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return std::nullopt;
    std::string nativeName = it->path().filename().native();
    if (nativeName.empty() || nativeName.front() == '.') continue;
    std::error_code statError;
    if (it->is_directory(statError)) {
      subdirectories.push_back(FoundNameOf(std::move(nativeName)));
    } else if (it->is_regular_file(statError)) {
      FoundName found = FoundNameOf(std::move(nativeName));
      if (MatchesFilePattern(found.key, pattern)) files.push_back(std::move(found));
    }
  }
  if (error) return std::nullopt;

  fs::current_path(native, error);
  if (error) return std::nullopt;

  std::sort(files.begin(), files.end(), FoundOrderLess);
  std::sort(subdirectories.begin(), subdirectories.end(), FoundOrderLess);

  for (auto& found : files) {
    if (found.name)
      listing.files.push_back({std::move(*found.name), std::move(found.native), true});
    else
      listing.files.push_back({"", std::move(found.native), false});
  }

  if (listing.directory != "/")
    listing.directories.push_back(
        {DirEntryKind::Parent, "[..]", "", AbsoluteDirectory("..", listing.directory), "", true});
  for (auto& found : subdirectories) {
    if (found.name)
      listing.directories.push_back({DirEntryKind::Subdirectory, "[" + *found.name + "]", *found.name,
                                     listing.directory + *found.name + "/", std::move(found.native), true});
    else
      listing.directories.push_back({DirEntryKind::Subdirectory, "", "", "", std::move(found.native), false});
  }
  listing.directories.push_back({DirEntryKind::Root, "[-/-]", "", "/", "", true});
  if (const std::string home = HomeDirectory(); !home.empty())
    listing.directories.push_back({DirEntryKind::Home, "[-~-]", "", home, "", true});
  return listing;
}

StartPoint StartPointOf(std::string_view buffer) {
  const PathParts parts = SplitPath(buffer);
  StartPoint start;
  start.directory = AbsoluteDirectory(parts.directory, CurrentDirectory());
  start.fileName = parts.name + parts.extension;
  start.pattern = start.fileName.empty() ? "*.*" : "*" + parts.extension;
  return start;
}

std::optional<DirectoryListing> OpeningListing(const StartPoint& start) {
  if (auto listing = ListDirectory(start.directory, start.pattern)) return listing;
  return ListDirectory(CurrentDirectory(), "*.*");
}

NameInput InterpretNameInput(std::string_view text, const DirectoryListing& current) {
  NameInput input;
  if (text.empty()) return input;

  const std::size_t slash = text.rfind('/');
  const std::string_view directoryPart = slash == std::string_view::npos ? "" : text.substr(0, slash + 1);
  const std::string_view lastPart = slash == std::string_view::npos ? text : text.substr(slash + 1);

  if (HasPatternCharacter(text)) {
    if (HasPatternCharacter(directoryPart) || lastPart.empty()) return input;
    const std::string directory = AbsoluteDirectory(directoryPart, current.directory);
    if (!IsDirectory(directory)) return input;
    input.kind = NameInput::ChangeListing;
    input.directory = directory;
    input.pattern = std::string(lastPart);
    return input;
  }

  const std::string full = text.front() == '/' ? std::string(text) : current.directory + std::string(text);
  if (IsDirectory(full)) {
    input.kind = NameInput::ChangeListing;
    input.directory = AbsoluteDirectory(full, "/");
    input.pattern = current.pattern;
    return input;
  }
  if (lastPart.empty()) return input;  // "name/" that is no directory

  const std::string normal = fs::path(full).lexically_normal().generic_string();
  const fs::path normalPath(normal);
  if (normalPath.filename().empty() || normalPath.filename() == "." || normalPath.filename() == "..") return input;
  for (const auto& component : normalPath)
    if (component.native().size() > kMaxNameLength) return input;

  input.kind = NameInput::Choose;
  input.path = normal;
  return input;
}

std::string NameEditTextFor(const DirEntry& entry, std::string_view pattern) {
  switch (entry.kind) {
    case DirEntryKind::Parent: return "../" + std::string(pattern);
    case DirEntryKind::Subdirectory: return entry.name + "/" + std::string(pattern);
    case DirEntryKind::Root:
    case DirEntryKind::Home: break;
  }
  return entry.directory + std::string(pattern);
}

std::string PathTextOf(std::string_view directory) {
  std::string text = WithTrailingSlash(directory);
  if (text.size() > 1) text.pop_back();
  return text;
}

std::string DirectoryResultOf(std::string_view pathText) { return WithTrailingSlash(pathText); }

std::vector<std::string> SelectedNamesInListOrder(const std::vector<std::string>& listed,
                                                  const std::vector<bool>& selected) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listed.size() && i < selected.size(); ++i) {
    if (!selected[i]) continue;
    if (names.size() == kMaxSelectedFiles) break;
    names.push_back(listed[i]);
  }
  return names;
}

}  // namespace vlx

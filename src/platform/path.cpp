/*
 * Splits, joins and normalizes slash-separated CP1252 path strings by their text alone, and
 * converts them to and from the UTF-8 names the file system uses. SplitPath is the base of
 * DirectoryOf. CurrentDirectory converts the system's directory back to CP1252, and AbsolutePath
 * resolves relative paths against it; both give empty where that fails.
 */
#include "platform/path.h"

#include <system_error>

#include "platform/cp1252.h"

namespace vlx {

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const std::size_t slash = path.rfind('/');
  std::string_view file = path;
  if (slash != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, slash + 1));
    file = path.substr(slash + 1);
  }
  const std::size_t dot = file.rfind('.');
  // dot == 0 keeps a hidden name whole: ".profile" gives the name ".profile" and no extension,
  // while "a.tar.gz" gives the name "a.tar" and the extension ".gz".
  if (dot == std::string_view::npos || dot == 0) {
    parts.name = std::string(file);
  } else {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  }
  return parts;
}

std::string JoinPath(std::string_view directory, std::string_view name, std::string_view extension) {
  std::string out(directory);
  // An empty directory adds no slash: ("", "x", ".txt") gives "x.txt", while "/tmp" gives
  // "/tmp/x.txt".
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  out += extension;
  return out;
}

std::string DirectoryOf(std::string_view path) { return SplitPath(path).directory; }

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string WithTrailingSlash(std::string_view directory) {
  std::string out(directory);
  while (out.size() > 1 && out.back() == '/' && out[out.size() - 2] == '/') out.pop_back();
  // Runs of trailing slashes shrink to one, and the root stays "/": "a//" becomes "a/", "a"
  // becomes "a/", "//" becomes "/".
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::filesystem::path ToNativePath(std::string_view cp1252Path) {
  return std::filesystem::path(Cp1252ToUtf8(cp1252Path));
}

std::optional<std::string> FromNativePath(const std::filesystem::path& path) { return Utf8ToCp1252(path.native()); }

bool IsDirectory(std::string_view cp1252Path) {
  std::error_code error;
  return std::filesystem::is_directory(ToNativePath(cp1252Path), error);
}

std::string CurrentDirectory() {
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (error) return {};
  const auto text = FromNativePath(current);
  return text ? WithTrailingSlash(*text) : std::string();
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
  // An empty path stays empty instead of turning into the base.
  if (path.empty()) return std::string(path);
  std::string joined =
      path.front() == '/' ? std::string(path) : WithTrailingSlash(base.empty() ? "/" : base) + std::string(path);
  // The bytes pass through unchanged: a POSIX path is a byte string.
  std::string normal = std::filesystem::path(joined).lexically_normal().string();
  return normal.empty() ? "/" : normal;
}

// Where the current directory cannot be determined, CurrentDirectory gives empty, so a relative
// path is resolved against "/".
std::string AbsolutePath(std::string_view path) { return AbsolutePath(path, CurrentDirectory()); }

}  // namespace vlx

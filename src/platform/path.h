#pragma once
// POSIX paths in CP1252: "/" separates, a directory kept by the program ends with "/".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vlx {

struct PathParts {
  std::string directory;  // up to and including the last "/", or empty
  std::string name;       // the file name without its extension
  std::string extension;  // from the last "." of the file name on, or empty
};

// A leading dot belongs to the name (".profile" has no extension).
PathParts SplitPath(std::string_view path);
std::string JoinPath(std::string_view directory, std::string_view name, std::string_view extension = {});

std::string DirectoryOf(std::string_view path);  // with its trailing "/"
std::string FileNameOf(std::string_view path);   // name and extension

// The directory with exactly one trailing "/" ("/" for the root).
std::string WithTrailingSlash(std::string_view directory);

// File names handed to the file system are UTF-8.
std::filesystem::path ToNativePath(std::string_view cp1252Path);
// nullopt when CP1252 cannot hold the name.
std::optional<std::string> FromNativePath(const std::filesystem::path& path);

// Whether `path` names a directory (after links); false when it cannot be told.
bool IsDirectory(std::string_view cp1252Path);

// The current directory with one trailing "/"; empty if it cannot be determined
// or CP1252 cannot hold it.
std::string CurrentDirectory();

// `path` unchanged when it is absolute, else joined to `base` (a directory); "." and ".."
// steps and doubled "/" are resolved by their text. An empty base stands for "/".
std::string AbsolutePath(std::string_view path, std::string_view base);
// The same against the current directory.
std::string AbsolutePath(std::string_view path);

}  // namespace vlx

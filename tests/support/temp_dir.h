#pragma once
// A private directory per test, removed with everything in it at the end, also what the
// test made read-only.
#include <filesystem>
#include <string>
#include <string_view>

namespace vlx::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in this directory, as a CP1252 text with "/" separators.
  std::string File(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vlx::test

#pragma once
// Keeps a test's working directory: the one current at construction is current again after
// destruction, also when the test ended early.
#include <filesystem>
#include <system_error>

namespace vlx::test {

class ScopedCurrentPath {
 public:
  ScopedCurrentPath() : saved_(std::filesystem::current_path()) {}
  ~ScopedCurrentPath() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  ScopedCurrentPath(const ScopedCurrentPath&) = delete;
  ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace vlx::test

#pragma once
// A private directory for a fuzz target's files, removed when the target ends normally.
// In memory where possible: the targets write small files at every run.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vlx::fuzz {

// The directory's path with a trailing "/"; `name` tells the targets' directories apart.
inline std::string WorkDirectory(const char* name) {
  static char made[128];  // no destructor: the removal at exit still has it
  if (!made[0]) {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::snprintf(made, sizeof made, "%s/vendolux-%s-XXXXXX", base, name);
      if (::mkdtemp(made)) break;
      made[0] = '\0';
    }
    if (!made[0]) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
  }
  return std::string(made) + "/";
}

}  // namespace vlx::fuzz

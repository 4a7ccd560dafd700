#pragma once
// A private temporary directory for files other programs must not read or replace (a
// response file, a Krypto work file).
#include <string>

namespace vlx {

// Makes a private directory (mode 0700) in `tmpdir` (the value of TMPDIR) when that is an
// absolute path of a directory, else in `fallback`. Its path with a "/" at the end
// (native), or empty when it cannot be made.
std::string MakePrivateDirectory(const char* tmpdir, const std::string& fallback = "/tmp");

}  // namespace vlx

#pragma once
// One file compressed into the archive being written: -lh5-, or stored (-lh0-) when it does
// not shrink, with a level-2 header (level 0 in a self-extracting program).
#include <cstdint>
#include <functional>
#include <string>

#include "lha/archiver/archive_output.h"
#include "lha/archiver/lh5_encoder.h"

namespace vlx::lzh {

// A file to be added.
struct Input {
  std::string nativePath;  // as given or found
  std::string stored;      // UTF-8, "/"-separated
  std::int64_t time = 0;
  unsigned mode = 0;
  bool used = false;       // replaced a member or was appended
  std::uint64_t size = 0;  // when it was found
};

class MemberWriter {
 public:
  // `advance` is told each stretch of input read (may be empty).
  explicit MemberWriter(std::function<void(std::uint64_t)> advance) : advance_(std::move(advance)) {}

  enum class Result { Ok, InputFailed, OutputFailed };
  // Writes the member; on failure the message in `error`. An input that fails leaves the
  // output as it was before.
  Result Write(const Input& input, int level, ArchiveOutput& out, std::string& error, std::uint64_t& packedSize,
               std::uint64_t& originalSize);

 private:
  std::function<void(std::uint64_t)> advance_;
  Lh5Encoder encoder_;  // one for all members
  std::string packed_;  // a small member's packed data
};

}  // namespace vlx::lzh

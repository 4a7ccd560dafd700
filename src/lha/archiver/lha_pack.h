#pragma once
// One directory's files packed into a new archive or self-extracting program in one go,
// for a program that makes many of them (the batch of customer disks) without starting
// the archiver for each.
#include <string>

namespace vlx::lzh {

enum class PackedForm {
  kArchive,
  kSelfExtracting,
};

// Packs the regular files directly in `directory` (native path), in name order, into the
// new file `target` with the archiver's library: an archive as "a" writes it, or the
// self-extracting program "s" makes of it (`stub`: the extractor, see FindSfxStub).
// The file takes its name only once complete, and never a name that is taken. False with
// the reason (UTF-8) in `error`: then no `target` was written.
bool PackDirectory(const std::string& directory, const std::string& target, PackedForm form, const std::string& stub,
                   std::string& error);

}  // namespace vlx::lzh

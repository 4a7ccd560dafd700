#pragma once
// One directory's files packed into a new archive or self-extracting program in one go,
// for a program that makes many of them (the batch of customer disks) without starting
// the archiver for each.
#include <string>

namespace vlx::lzh {

enum class PackedForm {
  kArchive,         // level-2 headers, as "a" writes them
  kSelfExtracting,  // the extractor in front, level-0 headers and the trailer, as "s" writes it
};

// Packs the regular files directly in `directory` (native path), in name order, into the
// new file `target`: -lh5-, or stored where that does not shrink a file. `stub` is the
// extractor program (see FindSfxStub) for kSelfExtracting. The file takes its name only
// once complete (a link at that name is replaced, never written through); a
// self-extracting program is executable. False with the reason (UTF-8) in `error`: then
// no `target` was written.
bool PackDirectory(const std::string& directory, const std::string& target, PackedForm form, const std::string& stub,
                   std::string& error);

}  // namespace vlx::lzh

#pragma once
// The one table from a member's method to its decoder: our own for -lh0-, -lh5-, -lh6- and
// -lh7- (faster, and the self-extractor's), liblhasa's raw decoders for every other method
// it knows and for data ours refuses (some tables liblhasa tolerates). The CRC is taken
// over the whole decoded stream; a MacLHA member's MacBinary header, which that CRC covers,
// is left out of what is written, as lhasa extracts it.
#include <cstdint>
#include <functional>
#include <string>

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lha_archive.h"

namespace vlx::lzh {

// Whether a member of this method ("-lh5-") can be decoded.
bool CanDecode(const std::string& method);

struct DecodeOutcome {
  bool unsupported = false;  // no decoder for the method
  bool writeError = false;   // `write` refused (or `restart` did)
  bool intact = false;       // its length and CRC are right
  std::uint16_t crc = 0;     // of the whole decoded stream
  std::uint64_t length = 0;  // of the whole decoded stream
};

// Decodes the member's data, read at its place in `archiveFd`, into `write`. Should our
// decoder refuse the data, liblhasa's decodes them afresh: `restart` is called first and
// must discard what was written (false: give up, as a write error).
DecodeOutcome DecodeMember(int archiveFd, const ArchiveMember& member, const WriteFunction& write,
                           const std::function<bool()>& restart);

}  // namespace vlx::lzh

/*
 * Decodes one archive member's data, handing the output to a write callback. DecodeMember uses
 * this program's own LH decoder when the method has dictionary bits for it, and otherwise
 * liblhasa. When the own decoder refuses the data and liblhasa knows the method, the caller's
 * restart callback is run and the member is decoded again through liblhasa. For members with OS
 * type 'm', output passes through MacBinaryFilter, which strips a MacBinary header. The outcome
 * reports the CRC, the length and whether the data was intact, unsupported or failed to write.
 */
#include "lha/archiver/member_decoder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

extern "C" {
#include <lhasa.h>
}

#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/read_at.h"

namespace vlx::lzh {
namespace {

// Size of each buffer handed to liblhasa's reader.
constexpr std::size_t kBlock = 1 << 16;

// One entry of the table: our decoder's dictionary bits (-1: none) and liblhasa's decoder.
struct Decoders {
  int ownBits = -1;
  LHADecoderType* lhasa = nullptr;
};

Decoders DecodersFor(const std::string& method) {
  char name[6] = {};
  // Cut to five bytes and NUL-terminated, the form both lookups take.
  std::memcpy(name, method.c_str(), std::min<std::size_t>(method.size(), 5));
  return {DecoderDictionaryBits(name), lha_decoder_for_name(name)};
}

// MacLHA stores a Mac file as MacBinary: a 128-byte header, then the data fork. Where the
// first 128 bytes are such a header for this member (name, sizes, time as lhasa checks
// them), only the data fork is written (or the resource fork where there is no data fork).
class MacBinaryFilter {
 public:
  MacBinaryFilter(const ArchiveMember& member, const WriteFunction& write)
      : member_(member), write_(write), remaining_(member.originalSize), buffering_(member.originalSize >= 128) {}

  bool Write(const unsigned char* data, std::size_t size) {
    if (buffering_) {
      const std::size_t take = std::min(size, sizeof header_ - held_);
      std::memcpy(header_ + held_, data, take);
      held_ += take;
      data += take;
      size -= take;
      if (held_ < sizeof header_) return true;
      buffering_ = false;
      // Bytes that turn out not to be a header for this member are written unchanged, ahead of the
      // rest.
      if (!TakeHeader() && !write_(header_, sizeof header_)) return false;
    }
    // Once a header is taken, `remaining_` is the fork's size, so padding and the other fork are
    // dropped here.
    const std::size_t pass = static_cast<std::size_t>(std::min<std::uint64_t>(size, remaining_));
    remaining_ -= pass;
    return pass == 0 || write_(data, pass);
  }

 private:
  static std::uint32_t Be32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  }
  static bool Zero(const unsigned char* p, std::size_t size) {
    return std::all_of(p, p + size, [](unsigned char c) { return c == 0; });
  }
  // Whether the held bytes are a MacBinary header of this member; then what follows is cut
  // to the fork it names.
  bool TakeHeader() {
    const unsigned char* h = header_;
    if (h[0] != 0 || h[0x4A] != 0 || h[0x52] != 0 || !Zero(h + 0x63, 2) || !Zero(h + 0x65, 128 - 0x65)) return false;
    const std::string& path = member_.path;
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const std::size_t nameSize = h[1];
    // The stored name must equal the member's file name byte for byte, with the rest of its
    // 63-byte field zero.
    if (nameSize > 63 || nameSize != name.size() || std::memcmp(h + 2, name.data(), nameSize) != 0 ||
        !Zero(h + 2 + nameSize, 63 - nameSize))
      return false;
    const std::uint32_t dataFork = Be32(h + 0x53), resourceFork = Be32(h + 0x57);
    const std::uint64_t expected = std::uint64_t{dataFork} + resourceFork + 128;
    // A data fork of 1000 bytes and no resource fork gives 1128, rounded up to 1152. Only a member
    // of exactly that size is taken.
    if (member_.originalSize != ((expected + 0x7F) & ~std::uint64_t{0x7F})) return false;
    constexpr std::uint32_t kMacEpoch = 2082844800u;  // 1904 to 1970, in seconds
    const std::uint32_t changed = Be32(h + 0x5F);
    if (changed < kMacEpoch) return false;
    const std::int64_t difference = static_cast<std::int64_t>(changed - kMacEpoch) - member_.time;
    // Allows up to 14 hours either way, as the Mac time is local.
    if (difference > 14 * 3600 || difference < -14 * 3600) return false;
    remaining_ = dataFork > 0 ? dataFork : resourceFork;
    return true;
  }

  const ArchiveMember& member_;
  const WriteFunction& write_;
  std::uint64_t remaining_;
  bool buffering_;
  unsigned char header_[128] = {};
  std::size_t held_ = 0;
};

DecodeOutcome DecodeWithLhasa(LHADecoderType* type, int fd, const ArchiveMember& member, const WriteFunction& write) {
  struct Source {
    int fd;
    std::uint64_t at, end;
  } source{fd, member.offset + member.headerSize, member.offset + member.headerSize + member.dataSize};
  const auto feed = [](void* buffer, std::size_t size, void* data) -> std::size_t {
    auto* s = static_cast<Source*>(data);
    // Capped at the end of this member's data, so the decoder never reads into the next header.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, s->end - s->at));
    ssize_t got;
    do {
      got = ::pread(s->fd, buffer, want, static_cast<off_t>(s->at));
    } while (got < 0 && errno == EINTR);
    // 0 tells liblhasa there is no more input, for end of data and read errors alike.
    if (got <= 0) return 0;
    s->at += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  };
  DecodeOutcome outcome;
  LHADecoder* decoder = lha_decoder_new(type, feed, &source, member.originalSize);
  if (!decoder) return outcome;
  std::vector<std::uint8_t> buffer(kBlock);
  // Runs until liblhasa returns no more bytes, so `length` shows how much it actually produced.
  for (std::size_t got; (got = lha_decoder_read(decoder, buffer.data(), buffer.size())) > 0;) {
    outcome.crc = Crc16(outcome.crc, buffer.data(), got);
    outcome.length += got;
    if (!write(buffer.data(), got)) {
      outcome.writeError = true;
      break;
    }
  }
  lha_decoder_free(decoder);
  return outcome;
}

}  // namespace

bool CanDecode(const std::string& method) {
  const Decoders decoders = DecodersFor(method);
  // Whether either decoder knows the method.
  return decoders.ownBits >= 0 || decoders.lhasa != nullptr;
}

DecodeOutcome DecodeMember(int archiveFd, const ArchiveMember& member, const WriteFunction& write,
                           const std::function<bool()>& restart) {
  const Decoders decoders = DecodersFor(member.method);
  DecodeOutcome outcome;
  if (decoders.ownBits < 0 && !decoders.lhasa) {
    outcome.unsupported = true;
    return outcome;
  }
  std::optional<MacBinaryFilter> macBinary;
  if (member.osType == 'm') macBinary.emplace(member, write);
  const WriteFunction out = [&](const unsigned char* data, std::size_t size) {
    return macBinary ? macBinary->Write(data, size) : write(data, size);
  };
  if (decoders.ownBits >= 0) {
    const DecodeResult result = DecodeLh(decoders.ownBits, ReaderAt(archiveFd, member.offset + member.headerSize),
                                         member.dataSize, out, member.originalSize);
    // A write error, a success or no liblhasa decoder to fall back on ends the work here.
    if (result.writeError || result.ok || !decoders.lhasa) {
      outcome.writeError = result.writeError;
      outcome.crc = result.crc;
      // The own decoder's success counts as the full original size.
      outcome.length = result.ok ? member.originalSize : 0;
      outcome.intact = result.ok && result.crc == member.crc;
      return outcome;
    }
    // Refused: liblhasa reads some tables ours does not.
    if (!restart()) {
      outcome.writeError = true;
      return outcome;
    }
    // A fresh filter, since the old one has already taken in the first bytes.
    if (member.osType == 'm') macBinary.emplace(member, write);
  }
  outcome = DecodeWithLhasa(decoders.lhasa, archiveFd, member, out);
  // Intact only when liblhasa produced exactly the original size with a matching CRC.
  outcome.intact = !outcome.writeError && outcome.length == member.originalSize && outcome.crc == member.crc;
  return outcome;
}

}  // namespace vlx::lzh

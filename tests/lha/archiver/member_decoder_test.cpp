// The decoder table: which decoder a method gets, the fallback to liblhasa where ours
// refuses the data, methods nothing decodes, the CRC over the whole stream and the
// MacBinary header MacLHA members begin with.
#include "lha/archiver/member_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "support/temp_dir.h"

namespace vlx::lzh {
namespace {

// An archive of one member with `packed` data, in a file; the member as the walk reads it.
class OneMember {
 public:
  OneMember(const char* method, const std::string& packed, const std::string& original, char system = 'U',
            std::int64_t time = 1700000000) {
    MemberHeader header;
    std::memcpy(header.method, method, 6);
    header.path = "datei";
    header.time = time;
    header.packedSize = static_cast<std::uint32_t>(packed.size());
    header.originalSize = static_cast<std::uint32_t>(original.size());
    header.crc = Crc16(0, original.data(), original.size());
    std::string bytes = BuildLevel2Header(header);
    bytes[23] = system;
    bytes[27] = bytes[28] = 0;  // the header's CRC is made anew for the changed system
    const std::uint16_t crc = Crc16(0, bytes.data(), bytes.size());
    bytes[27] = static_cast<char>(crc & 0xFF);
    bytes[28] = static_cast<char>(crc >> 8);
    const std::string path = dir_.File("a.lzh");
    test::WriteFileBytes(path, bytes + packed + std::string(1, '\0'));
    std::string error;
    EXPECT_TRUE(WalkArchive(path, index_, error)) << error;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  ~OneMember() { ::close(fd_); }

  // Decodes it; `restarts` counts the calls of restart.
  DecodeOutcome Decode(std::string& out, int& restarts, bool writeFails = false) const {
    const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
      out.append(reinterpret_cast<const char*>(data), size);
      return !writeFails;
    };
    return DecodeMember(fd_, index_.members.at(0), write, [&] {
      ++restarts;
      out.clear();
      return true;
    });
  }

 private:
  test::TempDir dir_;
  ArchiveIndex index_;
  int fd_ = -1;
};

std::string Packed(const std::string& data) {
  std::string packed;
  std::size_t at = 0;
  EncodeLh5(
      [&](unsigned char* buffer, std::size_t size) -> long {
        const std::size_t n = std::min(size, data.size() - at);
        std::memcpy(buffer, data.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      [&](const unsigned char* buffer, std::size_t size) {
        packed.append(reinterpret_cast<const char*>(buffer), size);
        return true;
      });
  return packed;
}

TEST(MemberDecoder, EachMethodGetsItsDecoder) {
  const std::string text = "Kundendiskette Kundendiskette Kundendiskette\n";
  // -lz4- is stored data of LArc: liblhasa's decoder alone knows it.
  const struct Case {
    const char* method;
    std::string packed;
    bool decodable;
  } cases[] = {
      {"-lh5-", Packed(text), true}, {"-lh0-", text, true},  {"-lz4-", text, true},
      {"-lh3-", text, false},        {"-lhz-", text, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanDecode(c.method), c.decodable) << c.method;
    const OneMember member(c.method, c.packed, text);
    std::string out;
    int restarts = 0;
    const DecodeOutcome outcome = member.Decode(out, restarts);
    EXPECT_EQ(outcome.unsupported, !c.decodable) << c.method;
    EXPECT_EQ(outcome.intact, c.decodable) << c.method;
    if (c.decodable) {
      EXPECT_EQ(out, text) << c.method;
    }
    EXPECT_EQ(restarts, 0) << c.method;
  }
}

TEST(MemberDecoder, WhatOursRefusesLiblhasaDecodesAfresh) {
  // -lh6-: a code table that leaves bit patterns unused; liblhasa decodes a blank.
  const OneMember member("-lh6-", std::string("\x03\x0a\x04\xb1\x00\x00\x00\x01\x00\x00\x2d\xb8\xda", 13), " ");
  std::string out;
  int restarts = 0;
  EXPECT_TRUE(member.Decode(out, restarts).intact);
  EXPECT_EQ(out, " ");
  EXPECT_EQ(restarts, 1);
}

TEST(MemberDecoder, DamageAndWriteErrorsAreTold) {
  const std::string text(5000, 'k');
  std::string damaged = Packed(text);
  damaged[damaged.size() / 2] ^= 0x10;
  std::string out;
  int restarts = 0;
  EXPECT_FALSE(OneMember("-lh5-", damaged, text).Decode(out, restarts).intact);
  out.clear();
  const DecodeOutcome failed = OneMember("-lh5-", Packed(text), text).Decode(out, restarts, true);
  EXPECT_TRUE(failed.writeError);
  EXPECT_FALSE(failed.intact);
}

// MacLHA stores MacBinary: 128 bytes of header (name, fork sizes, time), the data fork, and
// padding to 128 bytes. Extracting writes the data fork; the CRC covers it all.
std::string MacBinary(const std::string& name, const std::string& fork, std::uint32_t macTime) {
  std::string header(128, '\0');
  header[1] = static_cast<char>(name.size());
  std::memcpy(&header[2], name.data(), name.size());
  const auto be32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
  };
  be32(0x53, static_cast<std::uint32_t>(fork.size()));
  be32(0x5F, macTime);
  std::string whole = header + fork;
  whole.resize((whole.size() + 127) / 128 * 128, '\0');
  return whole;
}

TEST(MemberDecoder, MacLhaMembersLoseTheirMacBinaryHeader) {
  const std::int64_t time = 1700000000;
  const std::uint32_t macTime = static_cast<std::uint32_t>(time + 2082844800);
  const std::string fork = "Inhalt der Datei\n";
  const struct Case {
    const char* what;
    std::string stream;
    char system;
    std::string written;
  } cases[] = {
      {"MacLHA, MacBinary of this member", MacBinary("datei", fork, macTime), 'm', fork},
      {"MacLHA, another name in it", MacBinary("andere", fork, macTime), 'm', MacBinary("andere", fork, macTime)},
      {"MacLHA, a day apart", MacBinary("datei", fork, macTime + 86400), 'm',
       MacBinary("datei", fork, macTime + 86400)},
      {"another system", MacBinary("datei", fork, macTime), 'U', MacBinary("datei", fork, macTime)},
  };
  for (const Case& c : cases) {
    const OneMember member("-lh5-", Packed(c.stream), c.stream, c.system, time);
    std::string out;
    int restarts = 0;
    const DecodeOutcome outcome = member.Decode(out, restarts);
    EXPECT_TRUE(outcome.intact) << c.what;
    EXPECT_EQ(outcome.crc, Crc16(0, c.stream.data(), c.stream.size())) << c.what;
    EXPECT_EQ(out, c.written) << c.what;
  }
}

}  // namespace
}  // namespace vlx::lzh

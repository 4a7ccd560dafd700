// The -lh5- encoder against liblhasa's decoder and our own, the level-2 header against
// liblhasa's reader, and the text rules of member paths and response files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <lhasa.h>
}

#include "lha/archiver/lh5_encoder.h"
#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lha_tool.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/read_at.h"
#include "lha/archiver/safe_extract.h"
#include "platform/command_line.h"
#include "platform/cp1252.h"
#include "support/case_name.h"
#include "support/lh_bits.h"
#include "support/temp_dir.h"

namespace vlx::lzh {
namespace {

// The codec's input from `bytes`, at most `piece` bytes a call.
ReadFunction ReaderOf(const std::string& bytes, std::size_t piece = SIZE_MAX) {
  return [&bytes, piece, at = std::size_t{0}](unsigned char* data, std::size_t size) mutable -> long {
    const std::size_t n = std::min({size, bytes.size() - at, piece});
    std::copy_n(bytes.data() + at, n, data);
    at += n;
    return static_cast<long>(n);
  };
}

struct Encoded {
  EncodeResult result;
  std::string bytes;
};

Encoded Encode(const std::string& input, std::uint64_t limit = UINT64_MAX) {
  Encoded encoded;
  const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
    encoded.bytes.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  encoded.result = EncodeLh5(ReaderOf(input, 4000), write, limit);
  return encoded;
}

struct Source {
  const std::string* bytes;
  std::size_t at = 0;
};

std::size_t FeedLhasa(void* buf, std::size_t len, void* data) {
  auto* source = static_cast<Source*>(data);
  const std::size_t n = std::min(len, source->bytes->size() - source->at);
  std::copy_n(source->bytes->data() + source->at, n, static_cast<char*>(buf));
  source->at += n;
  return n;
}

std::string DecodeWithLhasa(const std::string& packed, std::size_t length, const char* method = "-lh5-") {
  Source source{&packed};
  char name[6];
  std::copy_n(method, 6, name);
  LHADecoder* decoder = lha_decoder_new(lha_decoder_for_name(name), FeedLhasa, &source, length);
  std::string out;
  std::vector<std::uint8_t> buffer(4096);
  for (;;) {
    const std::size_t got = lha_decoder_read(decoder, buffer.data(), buffer.size());
    if (got == 0) break;
    out.append(reinterpret_cast<const char*>(buffer.data()), got);
  }
  lha_decoder_free(decoder);
  return out;
}

DecodeResult DecodeWithOurs(const std::string& packed, std::size_t length, std::string& out) {
  const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
    out.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  return DecodeLh(13, ReaderOf(packed), packed.size(), write, length);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string Words(std::size_t size) {
  static const char* words[] = {"Kunde ", "Diskette ", "Archiv ", "Programm\n", "Zahlung ", "Datum ", "Vendolux "};
  std::mt19937 random(7);
  std::string text;
  while (text.size() < size) text += words[random() % 7];
  return text.substr(0, size);
}

// Byte values whose Huffman tree is deeper than the 16 levels a code may have: in each of
// four blocks of the encoder (32768 codes), 128 values used evenly and 13 rare ones
// occurring 1, 1, 2, 3, 5, ... times. The even values run in steps that change every 128
// bytes (and flip their lowest bit every 64 runs), so that no three bytes repeat within
// the window: every byte is one code.
std::string DeepHuffmanTree() {
  std::mt19937 random(11);
  std::string bytes;
  for (int block = 0; block < 4; ++block) {
    std::string part(32768, '\0');
    for (std::size_t i = 0; i < part.size(); ++i) {
      const std::size_t run = i / 128, step = 2 * (run % 64) + 1;
      part[i] = static_cast<char>((((i % 128) * step) % 128) ^ ((run / 64) % 2));
    }
    int previous = 0, count = 1;
    for (int rare = 0; rare < 13; ++rare) {
      for (int i = 0; i < count; ++i) part[random() % part.size()] = static_cast<char>(128 + rare);
      const int next = previous + count;
      previous = count;
      count = next;
    }
    bytes += part;
  }
  return bytes;
}

struct CodecCase {
  const char* name;
  std::string input;
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

std::vector<CodecCase> CodecCases() {
  const std::string block = RandomBytes(8192, 3);
  const std::string block1 = RandomBytes(8193, 4);
  std::string cycling;
  for (int i = 0; i < 100000; ++i) cycling += static_cast<char>(i & 0xFF);
  std::string sparse(200000, '\0');
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i) sparse[random() % sparse.size()] = static_cast<char>(random());
  return {
      {"OneByte", "A"},
      {"TwoDifferentBytes", "AB"},
      {"OneByteRepeated", std::string(70000, 'x')},
      {"TextOfManyBlocks", Words(300000)},
      {"Random", RandomBytes(150000, 1)},
      {"AllByteValuesCycling", cycling},
      {"MatchesAtTheLargestDistance", block + block + block},
      {"RepeatsJustBeyondTheWindow", block1 + block1},
      {"SparseBinary", sparse},
      {"HuffmanTreeDeeperThanSixteenLevels", DeepHuffmanTree()},
      {"MaximalRuns",
       std::string(256, 'a') + std::string(257, 'b') + std::string(3, 'a') + "xyz" + std::string(1000, 'a')},
  };
}

class CodecRoundTrip : public testing::TestWithParam<CodecCase> {};

TEST_P(CodecRoundTrip, LhasaAndOurDecoderGiveTheInputBack) {
  const std::string& input = GetParam().input;
  const Encoded encoded = Encode(input);
  ASSERT_TRUE(encoded.result.Ok());
  EXPECT_EQ(encoded.result.inputSize, input.size());
  EXPECT_EQ(encoded.result.outputSize, encoded.bytes.size());
  EXPECT_EQ(encoded.result.crc, Crc16(0, input.data(), input.size()));
  EXPECT_TRUE(DecodeWithLhasa(encoded.bytes, input.size()) == input);
  std::string ours;
  const DecodeResult decoded = DecodeWithOurs(encoded.bytes, input.size(), ours);
  EXPECT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.crc, encoded.result.crc);
  EXPECT_TRUE(ours == input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CodecRoundTrip, testing::ValuesIn(CodecCases()), test::ReadableCaseName());

TEST(Lh5Encoder, FindsMatches) {
  const std::string text = Words(200000);
  EXPECT_LT(Encode(text).bytes.size(), text.size() / 3);
  EXPECT_LT(Encode(std::string(100000, 'z')).bytes.size(), 200u);
}

TEST(Lh5Encoder, StopsAtTheOutputLimit) {
  const std::string random = RandomBytes(200000, 9);
  const Encoded encoded = Encode(random, random.size() - 1);
  EXPECT_TRUE(encoded.result.limitReached);
  EXPECT_LE(encoded.bytes.size(), random.size() - 1);
  EXPECT_FALSE(Encode(Words(50000), 49999).result.limitReached);
}

TEST(Lh5Encoder, OneEncoderForManyInputsGivesWhatANewOneGives) {
  // Large inputs (the window slid) and small ones, a stop at the limit and a failed write
  // between them: what one input leaves behind must not change the next one's bytes.
  Lh5Encoder encoder;
  std::string bytes;
  const WriteFunction append = [&](const unsigned char* data, std::size_t size) {
    bytes.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  const WriteFunction full = [](const unsigned char*, std::size_t) { return false; };
  const std::string random = RandomBytes(300000, 11);
  EXPECT_TRUE(encoder.Encode(ReaderOf(random), append, random.size() / 2).limitReached);
  for (const CodecCase& c : CodecCases()) {
    for (const std::string& input : {c.input, c.input.substr(0, 1000)}) {
      bytes.clear();
      const EncodeResult result = encoder.Encode(ReaderOf(input, 4000), append);
      const Encoded fresh = Encode(input);
      EXPECT_TRUE(result.Ok()) << c.name;
      EXPECT_EQ(result.crc, fresh.result.crc) << c.name;
      EXPECT_TRUE(bytes == fresh.bytes) << c.name << " at " << input.size() << " bytes";
    }
    EXPECT_TRUE(encoder.Encode(ReaderOf(c.input), full).writeError) << c.name;
  }
}

TEST(Lh5Encoder, ReportsReadAndWriteErrors) {
  const ReadFunction failingRead = [](unsigned char*, std::size_t) -> long { return -1; };
  const WriteFunction sink = [](const unsigned char*, std::size_t) { return true; };
  EXPECT_TRUE(EncodeLh5(failingRead, sink).readError);
  const std::string text = Words(300000);
  const WriteFunction full = [](const unsigned char*, std::size_t) { return false; };
  EXPECT_TRUE(EncodeLh5(ReaderOf(text), full).writeError);
}

TEST(LhDecoder, RefusesDamagedDataWithoutCrashing) {
  const std::string text = Words(20000);
  std::string packed = Encode(text).bytes;
  for (std::size_t i = 10; i < packed.size(); i += 97) packed[i] = static_cast<char>(packed[i] ^ 0x5A);
  std::string out;
  const DecodeResult damaged = DecodeWithOurs(packed, text.size(), out);
  EXPECT_FALSE(damaged.ok && out == text);
  out.clear();
  EXPECT_FALSE(DecodeWithOurs(packed.substr(0, 20), text.size(), out).ok);
}

TEST(LhDecoder, UsesNoBitBeyondThePackedData) {
  // 43 bits of tables, then 14 literals of one bit each: 57 bits in 8 bytes.
  const std::string packed = test::OneBitLiterals(14);
  ASSERT_EQ(packed.size(), 8u);
  std::string out;
  EXPECT_TRUE(DecodeWithOurs(packed, 14, out).ok);
  EXPECT_EQ(out, std::string(14, '\x01'));
  EXPECT_EQ(DecodeWithLhasa(packed, 14), out);
  // Without the last byte the last literal lies beyond the data.
  out.clear();
  EXPECT_FALSE(DecodeWithOurs(packed.substr(0, 7), 14, out).ok);
  EXPECT_EQ(DecodeWithLhasa(packed.substr(0, 7), 14), std::string(13, '\x01'));
}

TEST(LhDecoder, GivesLhasasOutputOnEveryMemberOfTheFixtures) {
  // Every member our decoder knows, of archives made by many programs: where liblhasa
  // decodes it to its length and CRC, ours gives the same bytes; where it does not, ours
  // never claims a good member.
  int compared = 0;
  for (const char* folder : {"lzh", "lzh_jlha"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VENDOLUX_FIXTURES) / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      const std::string file = entry.path().string();
      ArchiveIndex index;
      std::string error;
      if (!WalkArchive(file, index, error)) continue;
      std::ifstream in(file, std::ios::binary);
      const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const ArchiveMember& member : index.members) {
        const int bits = DecoderDictionaryBits(member.method.c_str());
        if (bits < 0 || member.directory || member.symlink || member.size64) continue;
        const std::string packed = archive.substr(member.offset + member.headerSize, member.dataSize);
        const std::string theirs = DecodeWithLhasa(packed, member.originalSize, member.method.c_str());
        const bool theyDecode =
            theirs.size() == member.originalSize && Crc16(0, theirs.data(), theirs.size()) == member.crc;
        std::string ours;
        const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
          ours.append(reinterpret_cast<const char*>(data), size);
          return true;
        };
        const DecodeResult result = DecodeLh(bits, ReaderOf(packed, 777), packed.size(), write, member.originalSize);
        const std::string where = entry.path().filename().string() + ": " + member.path;
        if (theyDecode) {
          ++compared;
          EXPECT_TRUE(result.ok) << where;
          EXPECT_EQ(result.crc, member.crc) << where;
          EXPECT_TRUE(ours == theirs) << where;
        } else {
          EXPECT_FALSE(result.ok && result.crc == member.crc) << where;
        }
      }
    }
  }
  EXPECT_GE(compared, 20);
}

TEST(Crc16, EightBytesAtATimeGiveTheBitwiseCrc) {
  // Against the polynomial applied bit by bit, for every length up to a few words and
  // every starting CRC kind: zero, and one carried over from earlier data.
  auto bitwise = [](std::uint16_t crc, const std::string& data) {
    unsigned value = crc;
    for (unsigned char byte : data) {
      value ^= byte;
      for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    }
    return static_cast<std::uint16_t>(value);
  };
  const std::string data = RandomBytes(100, 21);
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t size = 0; offset + size <= data.size(); ++size) {
      const std::string piece = data.substr(offset, size);
      for (const std::uint16_t start : {std::uint16_t{0}, std::uint16_t{0xBEEF}}) {
        EXPECT_EQ(Crc16(start, piece.data(), piece.size()), bitwise(start, piece)) << offset << "+" << size;
      }
    }
  }
  EXPECT_EQ(Crc16(0, "123456789", 9), 0xBB3D);  // the check value of CRC-16/ARC
}

TEST(LhDecoder, RefusesACodeTableThatLeavesBitPatternsUnused) {
  // -lh6-: 392 literal codes, all 16 bits long, so that most bit patterns begin no code;
  // liblhasa reads such data otherwise (a blank here), ours refuses it.
  const std::string packed("\x03\x0a\x04\xb1\x00\x00\x00\x01\x00\x00\x2d\xb8\xda", 13);
  ASSERT_EQ(DecodeWithLhasa(packed, 1, "-lh6-"), " ");
  std::string out;
  const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
    out.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  EXPECT_FALSE(DecodeLh(15, ReaderOf(packed), packed.size(), write, 1).ok);
}

// A -lh5- block of four bytes 0x01 whose tables count the given numbers of codes: two of
// one bit each, the rest unused. The temporary table codes a run of zeros and length 1.
std::string FourLiteralsWithTablesOf(unsigned blockCodes, unsigned temporaryCodes, unsigned literalCodes,
                                     unsigned positionCodes) {
  test::LhBits bits;
  bits.Put(blockCodes, 16);
  bits.Put(temporaryCodes, 5);
  for (unsigned i = 0; i < temporaryCodes; ++i) {
    bits.Put(i == 2 || i == 3 ? 1 : 0, 3);  // 2, a run of 20 and more zeros: "0"; 3, length 1: "1"
    if (i == 2) bits.Put(0, 2);             // no lengths skipped
  }
  bits.Put(literalCodes, 9);
  bits.Put(1, 1).Put(1, 1);                                        // bytes 0 and 1: one bit each
  if (literalCodes > 2) bits.Put(0, 1).Put(literalCodes - 22, 9);  // the rest unused
  bits.Put(positionCodes, 4);
  for (unsigned i = 0; i < positionCodes; ++i) bits.Put(i < 2 ? 1 : 0, 3);
  bits.Put(0xF, 4);  // byte 1 four times
  return bits.Bytes();
}

// A table may count as many codes as its kind has (temporary 19, literal 510, position 14
// for -lh5-), and a block must hold a code: data beyond that are refused, also where the
// codes within the limit would make a complete table on their own.
TEST(LhDecoder, RefusesTablesWithMoreCodesThanTheirKindHas) {
  const struct {
    const char* name;
    unsigned block, temporary, literal, position;
    bool ok;
  } cases[] = {
      {"AtTheLimits", 4, 19, 510, 14, true},   {"TemporaryCodes", 4, 20, 510, 14, false},
      {"LiteralCodes", 4, 19, 511, 14, false}, {"PositionCodes", 4, 19, 510, 15, false},
      {"EmptyBlock", 0, 19, 510, 14, false},
  };
  for (const auto& c : cases) {
    const std::string packed = FourLiteralsWithTablesOf(c.block, c.temporary, c.literal, c.position);
    std::string out;
    const DecodeResult result = DecodeWithOurs(packed, 4, out);
    EXPECT_EQ(result.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, std::string(4, '\x01')) << c.name;
      EXPECT_EQ(DecodeWithLhasa(packed, 4), out) << c.name;
    }
  }
}

// A match that runs past the member's size gives only the bytes up to it.
TEST(LhDecoder, CutsAMatchAtTheEndOfTheMember) {
  test::LhBits bits;
  bits.Put(2, 16);                                                   // two codes: "A", a match of 5
  bits.Put(4, 5).Put(0, 3).Put(0, 3).Put(1, 3).Put(0, 2).Put(1, 3);  // as above: "0" zeros, "1" length 1
  const unsigned match = 256 + 5 - 3;
  bits.Put(match + 1, 9);
  bits.Put(0, 1).Put('A' - 20, 9).Put(1, 1);              // "A": one bit
  bits.Put(0, 1).Put(match - 'A' - 1 - 20, 9).Put(1, 1);  // the match of 5: one bit
  bits.Put(0, 4).Put(0, 4);                               // one position code: distance 1
  bits.Put(0, 1).Put(1, 1);
  const std::string packed = bits.Bytes();
  std::string out;
  const DecodeResult result = DecodeWithOurs(packed, 3, out);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(out, "AAA");
  EXPECT_EQ(result.crc, Crc16(0, "AAA", 3));
  EXPECT_EQ(DecodeWithLhasa(packed, 3), "AAA");
}

// Stored data are exactly the member: a packed size other than the size is refused.
TEST(LhDecoder, RefusesStoredDataOfAnotherSize) {
  const std::string packed = "Hallo";
  for (const std::size_t size : {4u, 6u}) {
    std::string out;
    const WriteFunction write = [&](const unsigned char* data, std::size_t n) {
      out.append(reinterpret_cast<const char*>(data), n);
      return true;
    };
    EXPECT_FALSE(DecodeLh(0, ReaderOf(packed), packed.size(), write, size).ok) << size;
  }
}

TEST(LhDecoder, KnowsTheMethodsOfTheExtractor) {
  EXPECT_EQ(DecoderDictionaryBits("-lh0-"), 0);
  EXPECT_EQ(DecoderDictionaryBits("-lh5-"), 13);
  EXPECT_EQ(DecoderDictionaryBits("-lh6-"), 15);
  EXPECT_EQ(DecoderDictionaryBits("-lh7-"), 16);
  EXPECT_EQ(DecoderDictionaryBits("-lh1-"), -1);
  EXPECT_EQ(DecoderDictionaryBits("-LH5-"), -1);
}

// Writes one member with the given header and reads it back through liblhasa.
struct ReadBack {
  std::string path;
  std::string method;
  std::size_t headerLength = 0;
  unsigned mode = 0;
  std::string data;
};

ReadBack ThroughLhasa(const std::string& header, const std::string& data) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "a.lzh", header + data + std::string(1, '\0'));
  ReadBack back;
  FILE* file = std::fopen((dir.path() / "a.lzh").c_str(), "rb");
  LHAInputStream* stream = lha_input_stream_from_FILE(file);
  LHAReader* reader = lha_reader_new(stream);
  if (LHAFileHeader* h = lha_reader_next_file(reader)) {
    back.path = std::string(h->path ? h->path : "") + (h->filename ? h->filename : "");
    back.method = h->compress_method;
    back.headerLength = h->raw_data_len;
    back.mode = h->unix_perms;
    char buffer[256];
    for (std::size_t got; (got = lha_reader_read(reader, buffer, sizeof buffer)) > 0;) back.data.append(buffer, got);
  }
  lha_reader_free(reader);
  lha_input_stream_free(stream);
  std::fclose(file);
  return back;
}

TEST(Level2Header, IsReadByLhasaWithDirectoryModeAndHeaderCrc) {
  MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.packedSize = header.originalSize = 5;
  header.crc = Crc16(0, "Hallo", 5);
  header.path = "Unter Ordner/Tief/Name Mit Blank.TXT";
  header.hasMode = true;
  header.mode = 0640;
  const ReadBack back = ThroughLhasa(BuildLevel2Header(header), "Hallo");
  EXPECT_EQ(back.path, header.path);
  EXPECT_EQ(back.method, "-lh0-");
  EXPECT_EQ(back.mode & 07777, 0640u);
  EXPECT_EQ(back.data, "Hallo");
}

TEST(Level2Header, NeverEndsItsSizeInAZeroByte) {
  MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.hasMode = true;
  // 26 base bytes, 5 for the header CRC, 3 + name, 5 for the mode: 256 with a 217-byte name.
  header.path = std::string(217, 'n');
  const std::string bytes = BuildLevel2Header(header);
  EXPECT_EQ(bytes.size(), 257u);
  EXPECT_EQ(LoadLe16(reinterpret_cast<const unsigned char*>(bytes.data())), 257u);
  const ReadBack back = ThroughLhasa(bytes, "");
  EXPECT_EQ(back.path, header.path);
  EXPECT_EQ(back.headerLength, 257u);
}

TEST(Level0Header, HoldsDosPathsUpToItsLimit) {
  MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.packedSize = header.originalSize = 2;
  header.crc = Crc16(0, "ok", 2);
  header.path = "sub/datei.txt";
  const auto bytes = BuildLevel0Header(header);
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->find("sub\\datei.txt"), std::string::npos);
  const ReadBack back = ThroughLhasa(*bytes, "ok");
  EXPECT_EQ(back.path, "sub/datei.txt");
  EXPECT_EQ(back.data, "ok");
  header.path = std::string(kMaxLevel0Path, 'x');
  EXPECT_TRUE(BuildLevel0Header(header));
  header.path += 'x';
  EXPECT_FALSE(BuildLevel0Header(header));
}

TEST(SfxTrailer, NamesTheArchiveOffset) {
  EXPECT_EQ(ParseSfxTrailer(BuildSfxTrailer(123456789)), std::optional<std::uint64_t>(123456789));
  std::string damaged = BuildSfxTrailer(5);
  damaged[0] = 'X';
  EXPECT_FALSE(ParseSfxTrailer(damaged));
  EXPECT_FALSE(ParseSfxTrailer("short"));
}

// Leading separators and drive letters are dropped (the path lands below the target, as
// other extractors put it); a ".." part is refused.
TEST(MemberPaths, RootsAreDroppedAndParentStepsRefused) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"datei.txt", "datei.txt"},
      {"a/b/c.txt", "a/b/c.txt"},
      {"./a//b/./c", "a/b/c"},
      {"dos\\pfad\\x.txt", "dos/pfad/x.txt"},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/..", std::nullopt},
      {"/etc/passwd", "etc/passwd"},
      {"\\abs", "abs"},
      {"//\\server\\x.txt", "server/x.txt"},
      {"C:\\DOS\\x.txt", "DOS/x.txt"},
      {"c:/x.txt", "x.txt"},
      {"\\D:\\x.txt", "x.txt"},
      {"a:b.txt", "a:b.txt"},
      {"sub/C:/x", "sub/C:/x"},
      {"/../x", std::nullopt},
      {"C:..\\x", "C:../x"},
      {"/", std::nullopt},
      {"C:\\", std::nullopt},
      {"", std::nullopt},
      {"./", std::nullopt},
      {"..foo/x..", "..foo/x.."},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(SafeMemberPath(path), expected) << path;
}

TEST(MemberPaths, SymlinksMustStayInside) {
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"link", "datei.txt", true},    {"a/link", "../datei.txt", true},
      {"a/link", "../../x", false},   {"link", "../x", false},
      {"link", "/etc/passwd", false}, {"a/b/link", "../c/./d", true},
      {"link", "a/../../x", false},   {"link", "", false},
  };
  for (const auto& [link, target, inside] : cases)
    EXPECT_EQ(SymlinkStaysInside(link, target), inside) << link << " -> " << target;
}

TEST(ResponseLine, BlanksSeparateAndQuotesGroup) {
  using Words = std::vector<std::string>;
  const std::vector<std::pair<std::string, Words>> cases = {
      {"u /p/prog.lzh a.txt b.txt", {"u", "/p/prog.lzh", "a.txt", "b.txt"}},
      {"a \"/mein ordner/prog.lzh\" \"name mit blank.txt\" x",
       {"a", "/mein ordner/prog.lzh", "name mit blank.txt", "x"}},
      {"  e  arc.lzh\t/ziel/  \r\n", {"e", "arc.lzh", "/ziel/"}},
      {"d arc.lzh \"\"", {"d", "arc.lzh", ""}},
      {"a b\"c d\"e", {"a", "bc de"}},
      {"", {}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(SplitCommandLine(line), words) << line;
}

TEST(StoredNames, Utf8IsKeptAndOtherBytesAreCp1252) {
  EXPECT_EQ(StoredNameToNative("plain.txt"), "plain.txt");
  EXPECT_EQ(StoredNameToNative("Gr\xC3\xB6\xC3\x9F"
                               "e.txt"),
            "Gr\xC3\xB6\xC3\x9F"
            "e.txt");
  EXPECT_EQ(StoredNameToNative("Gr\xF6\xDF"
                               "e.txt"),
            "Gr\xC3\xB6\xC3\x9F"
            "e.txt");
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
  // Not UTF-8 either: an overlong "/", a surrogate, a lead byte beyond U+10FFFF. Such bytes
  // are CP1252 text ("à€¯").
  for (const char* bytes : {"\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80"})
    EXPECT_FALSE(IsValidUtf8(bytes)) << bytes;
  EXPECT_EQ(StoredNameToNative("\xE0\x80\xAF"), "\xC3\xA0\xE2\x82\xAC\xC2\xAF");
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

// What a terminal would take for a control character, C0 and DEL as well as C1 (U+0080 to
// U+009F, which an 8-bit terminal also reads from a lone byte), is shown as one "?"; every
// other character stays, also one whose UTF-8 bytes lie in 0x80 to 0x9F.
TEST(StoredNames, ControlCharactersAreShownAsQuestionMarks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name.txt", "plain name.txt"},
      {"a\x1b[2Jb\tc\nd\x7f", "a?[2Jb?c?d?"},
      {"csi\xC2\x9B"
       "2J osc\xC2\x9D"
       "0;x\xC2\x9C nel\xC2\x85 \xC2\x80",
       "csi?2J osc?0;x? nel? ?"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xC2\xA0\xE2\x80\x9E",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x82\xAC \xC2\xA0\xE2\x80\x9E"},
      {"lone \x9B\x80 \xA0 \xC2", "lone ?? \xA0 \xC2"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(WithoutControls(text), shown) << text;
}

}  // namespace
}  // namespace vlx::lzh

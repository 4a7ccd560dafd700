// The archive scanner against real archives (expected values from the fixtures' manifest,
// worked out from the scanning rules) and against small hand-built headers for the rules
// and edge cases the archives do not reach.
#include "lha/archive_scanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/archive_rules.h"
#include "support/case_name.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kFixtureDir = std::string(VENDOLUX_FIXTURES) + "/lzh/";

// ---- expected values: the JSON lines of the manifest ----

struct ExpectedHeader {
  std::uint64_t offset;
  int level;
  std::string method;
};

struct ExpectedArchive {
  std::string file;
  std::uint64_t size = 0;
  int type = -1;
  std::vector<std::string> names;
  std::vector<ExpectedHeader> headers;
};

// A reader for the flat JSON of the manifest lines: objects of strings, numbers and
// arrays. Strings may use \\, \", \n, \t and \u00XX.
class JsonLine {
 public:
  explicit JsonLine(std::string_view text) : text_(text) {}

  ExpectedArchive Parse() {
    ExpectedArchive archive;
    Expect('{');
    do {
      const std::string key = String();
      Expect(':');
      if (key == "file") {
        archive.file = String();
      } else if (key == "size") {
        archive.size = Number();
      } else if (key == "type") {
        archive.type = static_cast<int>(Number());
      } else if (key == "names") {
        Expect('[');
        if (!Peek(']')) do
            archive.names.push_back(String());
          while (Accept(','));
        Expect(']');
      } else if (key == "headers") {
        Expect('[');
        if (!Peek(']')) {
          do {
            ExpectedHeader header;
            Expect('[');
            header.offset = Number();
            Expect(',');
            header.level = static_cast<int>(Number());
            Expect(',');
            header.method = String();
            Expect(']');
            archive.headers.push_back(header);
          } while (Accept(','));
        }
        Expect(']');
      } else {
        ADD_FAILURE() << "unknown key " << key;
      }
    } while (Accept(','));
    Expect('}');
    return archive;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool Peek(char c) {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool Accept(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }
  void Expect(char c) {
    if (!Accept(c)) throw std::runtime_error(std::string("manifest line: expected ") + c);
  }
  std::uint64_t Number() {
    SkipBlanks();
    std::uint64_t value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
      value = value * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
    return value;
  }
  std::string String() {
    Expect('"');
    std::string value;
    while (text_.at(pos_) != '"') {
      char c = text_[pos_++];
      if (c == '\\') {
        c = text_.at(pos_++);
        switch (c) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'u': {
            const unsigned code = std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16);
            if (code > 0xFF) throw std::runtime_error("manifest line: \\u beyond one byte");
            c = static_cast<char>(code);
            pos_ += 4;
            break;
          }
          default:
            break;  // \\ and \" stand for themselves
        }
      }
      value += c;
    }
    ++pos_;
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

void PrintTo(const ExpectedArchive& archive, std::ostream* os) { *os << archive.file; }

std::vector<ExpectedArchive> LoadManifest() {
  std::ifstream in(kFixtureDir + "MANIFEST.md");
  std::vector<ExpectedArchive> archives;
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("{\"file\"", 0) == 0) archives.push_back(JsonLine(line).Parse());
  return archives;
}

std::vector<std::string> Texts(const TStringArray& names) { return {names.begin(), names.end()}; }

// A header as reported, with its name kept beyond the visit.
struct Found {
  std::uint64_t offset;
  int level;
  std::string method;
  std::string name;
  std::string directory;
};

std::vector<Found> ScanBytes(std::string_view bytes, std::size_t blockSize = kScanBlockSize,
                             ScanExtent extent = ScanExtent::kEveryHeader) {
  MemoryScanSource source(bytes);
  std::vector<Found> headers;
  int nullNames = 0;
  ScanArchive(
      source,
      [&](const ArchiveHeader& header) {
        nullNames += header.name.data() == nullptr;
        headers.push_back(
            {header.offset, header.level, header.method, std::string(header.name), std::string(header.directory)});
        return true;
      },
      blockSize, extent);
  // An empty name, too, points somewhere: callers copy names with memcpy.
  EXPECT_EQ(nullNames, 0);
  return headers;
}

// What a scan for the first header reports: the first of all, or none.
void ExpectFirstOfAll(std::string_view bytes, std::size_t blockSize, const std::vector<Found>& all) {
  const std::vector<Found> first = ScanBytes(bytes, blockSize, ScanExtent::kFirstHeader);
  ASSERT_EQ(first.size(), all.empty() ? 0u : 1u) << "block size " << blockSize;
  if (!all.empty()) {
    EXPECT_EQ(first[0].offset, all[0].offset) << "block size " << blockSize;
    EXPECT_EQ(first[0].name, all[0].name) << "block size " << blockSize;
  }
}

// ---- the archives of the fixture set ----

class FixtureArchive : public ::testing::TestWithParam<ExpectedArchive> {};

TEST_P(FixtureArchive, TypeAndMembersAsTheRulesGive) {
  const ExpectedArchive& expected = GetParam();
  const std::string path = kFixtureDir + expected.file;
  ASSERT_EQ(test::ReadFileBytes(path).size(), expected.size) << "fixture damaged";

  EXPECT_EQ(DetectArchiveType(path), expected.type);

  TStringArray names;
  names.Add("kept");
  ListArchiveMembers(path, names);
  std::vector<std::string> expectedNames{"kept"};
  expectedNames.insert(expectedNames.end(), expected.names.begin(), expected.names.end());
  EXPECT_EQ(Texts(names), expectedNames);
}

// Block boundaries may fall anywhere, also inside a header or its extended headers.
TEST_P(FixtureArchive, SameHeadersWhateverTheBlockSize) {
  const ExpectedArchive& expected = GetParam();
  const std::string bytes = test::ReadFileBytes(kFixtureDir + expected.file);
  for (std::size_t blockSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{13}, std::size_t{97}, std::size_t{1024}, kScanBlockSize}) {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    const std::vector<Found> headers = ScanBytes(bytes, blockSize);
    ASSERT_EQ(headers.size(), expected.headers.size());
    for (std::size_t i = 0; i < headers.size(); ++i) {
      EXPECT_EQ(headers[i].offset, expected.headers[i].offset);
      EXPECT_EQ(headers[i].level, expected.headers[i].level);
      EXPECT_EQ(headers[i].method, expected.headers[i].method);
      EXPECT_EQ(headers[i].name, expected.names[i]);
    }
    ExpectFirstOfAll(bytes, blockSize, headers);
  }
}

INSTANTIATE_TEST_SUITE_P(Manifest, FixtureArchive, ::testing::ValuesIn(LoadManifest()), test::ReadableCaseName());

TEST(FixtureManifest, ListsEveryArchiveOfTheFolder) {
  std::size_t archives = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtureDir))
    if (entry.path().filename() != "MANIFEST.md") ++archives;
  EXPECT_EQ(LoadManifest().size(), archives);
}

// ---- hand-built headers ----

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (unsigned v : values) bytes += static_cast<char>(v);
  return bytes;
}

std::string Word(unsigned value) { return Bytes({value & 0xFF, value >> 8}); }

// Fields between the method id and the level byte (sizes, time, attribute) do not
// matter to the scanner; they are filled with a byte that is no part of a method id.
const std::string kFiller(13, 'x');

std::string Level0(std::string_view method, std::string_view name) {
  std::string h = Bytes({static_cast<unsigned>(22 + name.size()), 0});
  h += method;
  h += kFiller;
  h += Bytes({0, static_cast<unsigned>(name.size())});
  h += name;
  h += Word(0);  // CRC
  return h;
}

// One extended header: type, data; the size of the next one follows it.
struct Ext {
  unsigned type;
  std::string data;
};

std::string Chain(const std::vector<Ext>& exts) {
  std::string chain;
  for (const Ext& ext : exts) {
    chain += static_cast<char>(ext.type);
    chain += ext.data;
    chain += Word(0);  // patched below with the next size, 0 ends the chain
  }
  // The size of header i+1 stands in the last two bytes of header i.
  std::size_t at = 0;
  for (std::size_t i = 0; i < exts.size(); ++i) {
    at += 1 + exts[i].data.size() + 2;
    if (i + 1 < exts.size()) chain.replace(at - 2, 2, Word(static_cast<unsigned>(exts[i + 1].data.size() + 3)));
  }
  return chain;
}

std::string FirstSize(const std::vector<Ext>& exts) {
  return Word(exts.empty() ? 0 : static_cast<unsigned>(exts.front().data.size() + 3));
}

std::string Level1(std::string_view method, std::string_view name, const std::vector<Ext>& exts = {}) {
  std::string h = Bytes({static_cast<unsigned>(25 + name.size()), 0});
  h += method;
  h += kFiller;
  h += Bytes({1, static_cast<unsigned>(name.size())});
  h += name;
  h += Word(0);  // CRC
  h += 'M';      // OS id
  h += FirstSize(exts);
  return h + Chain(exts);
}

std::string Level2(std::string_view method, const std::vector<Ext>& exts = {}) {
  std::string h = Word(0);  // total size, not read
  h += method;
  h += kFiller;
  h += Bytes({2});
  h += Word(0);  // CRC
  h += 'U';      // OS id
  h += FirstSize(exts);
  return h + Chain(exts);
}

struct ScanCase {
  const char* what;
  std::string bytes;
  int type;
  std::vector<std::string> names;
};

std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.what; }

std::vector<ScanCase> ScanCases() {
  const std::string text = "Ein Text ohne Kennung - lh - -l h5- und -lh5 ohne Strich.";
  std::string behindLevel3 = Level0("-lh5-", "VORHER");
  behindLevel3[20] = 3;
  behindLevel3 += Level1("-lh5-", "danach.txt");
  std::string level0AtStart = "-lh5-" + std::string(40, '\0');
  std::string level0AtOne = "?" + level0AtStart;
  const std::string longName(300, 'n');
  std::string chainThenEnd = Level2("-lh5-", {{0x50, std::string(2, 'x')}, {1, "ganz.txt"}});
  std::string nameThenChain = Level2("-lh5-", {{1, "vorn.txt"}, {0x50, "abc"}});
  std::string zeroBeforeName = Level0("-lh0-", std::string("kurz\0Kommentar", 14));
  // Levels above 2 with the bytes of an empty level-2 chain.
  std::string level3 = Level2("-lh5-");
  level3[20] = 3;
  std::string level255 = Level2("-lh5-");
  level255[20] = static_cast<char>(255);
  // With blocks of 29 bytes, the method id of this level-1 header is the first offset
  // tested in the second block (the first tests offsets 2 to 30, and the file is longer
  // than the first buffer); its chain and its type-1 name lie in that block as well.
  const std::string pastFirstBlock =
      std::string(29, 'z') + Level1("-lh5-", "alt", {{1, "neu.txt"}}) + std::string(300, 'z');
  // A chain of more extended headers than are followed at once, with a complete header in
  // the data of one of them: found before the chain has ended, it is reported after the
  // header of that chain.
  std::vector<Ext> longChain(40, Ext{0x50, ""});
  longChain.push_back({0x41, Level0("-lh5-", "innen")});
  longChain.push_back({1, "aussen.txt"});
  const std::string headerInLongChain = Level2("-lh5-", longChain);
  // Two long chains, each with a name of its own, meet at one extended header and go on
  // together to their end: the level-2 header b lies in the data of an extended header of
  // a, and the size that ends that one is also the size that follows b's last one.
  std::vector<Ext> bExts(40, Ext{0x50, ""});
  bExts.push_back({1, "b.txt"});
  std::string b = Level2("-lh5-", bExts);
  b.resize(b.size() - 2);
  std::vector<Ext> aExts(40, Ext{0x50, ""});
  aExts.push_back({1, "a.txt"});
  aExts.push_back({0x50, b});
  aExts.insert(aExts.end(), 40, Ext{0x50, ""});
  const std::string chainsMeet = Level2("-lh5-", aExts);

  return {
      {"empty file", "", 0, {}},
      {"text without a method id", text, 0, {}},
      {"method id only at offset 0", level0AtStart, 0, {}},
      {"method id only at offset 1", level0AtOne, 0, {}},
      {"level 0", Level0("-lh5-", "GPL-2"), 3, {"GPL-2"}},
      {"level 1", Level1("-lh0-", "Prog.exe"), 1, {"Prog.exe"}},
      {"level 2", Level2("-lh7-", {{1, "data.dat"}}), 1, {"data.dat"}},
      {"directory entry -lhd-", Level0("-lhd-", "dir\\"), 3, {"dir\\"}},
      {"other family -lz5-", Level0("-lz5-", "a"), 0, {}},
      {"upper case -LH5-", Level0("-LH5-", "a"), 0, {}},
      {"fourth character neither digit nor d", Level0("-lhx-", "a"), 0, {}},
      {"fifth character not a dash", Level0("-lh5x", "a"), 0, {}},
      {"level 3 with an empty chain is no header", level3, 0, {}},
      {"level 255 with an empty chain is no header", level255, 0, {}},
      {"level 3 skipped, header behind it found", behindLevel3, 1, {"danach.txt"}},
      {"names keep their case, file order",
       Level1("-lh5-", "README.TXT") + Level0("-lh5-", "Prog.exe") + Level2("-lh5-", {{1, "data.dat"}}),
       1,
       {"README.TXT", "Prog.exe", "data.dat"}},
      {"packed data are scanned, not skipped",
       Level0("-lh0-", "aussen") + "packed " + Level0("-lh5-", "innen") + " more",
       3,
       {"aussen", "innen"}},
      {"name field ends at a zero byte", zeroBeforeName, 3, {"kurz"}},
      {"level 1: type-1 extended header replaces the name",
       Level1("-lh5-", "ALT.TXT", {{0x40, "ab"}, {1, std::string("neu.txt\0x", 9)}, {0x54, "cccc"}}),
       1,
       {"neu.txt"}},
      {"level 1: without a type-1 header the name field stays",
       Level1("-lh5-", "bleibt.txt", {{2, "verz\xff"}, {0x54, "cccc"}}),
       1,
       {"bleibt.txt"}},
      {"level 2 without a type-1 header has an empty name", Level2("-lhd-", {{2, "subdir\xff"}}), 1, {""}},
      {"level 2 without extended headers has an empty name", Level2("-lh0-"), 1, {""}},
      {"extended name cut to 255 characters", Level2("-lh5-", {{1, longName}}), 1, {std::string(kMaxMemberName, 'n')}},
      {"chain after the type-1 header", chainThenEnd, 1, {"ganz.txt"}},
      {"level-0 name ending with the last byte of the file", Level0("-lh5-", "ende").substr(0, 26), 3, {"ende"}},
      {"level-0 name cut off by the end of the file", Level0("-lh5-", "ende").substr(0, 25), 0, {}},
      {"level byte is the last byte of the file", Level0("-lh5-", "x").substr(0, 21), 0, {}},
      {"level byte beyond the end of the file", "ab-lh5-" + std::string(10, 'y'), 0, {}},
      {"level-2 chain: next size cut off by the end", chainThenEnd.substr(0, chainThenEnd.size() - 1), 0, {}},
      {"level-2 chain ending with the last byte", chainThenEnd, 1, {"ganz.txt"}},
      {"chain behind the type-1 header cut off", nameThenChain.substr(0, nameThenChain.size() - 1), 0, {}},
      {"of two type-1 headers the later one names", Level2("-lh5-", {{1, "erst"}, {1, "dann"}}), 1, {"dann"}},
      {"level-1 chain running past the end",
       Level1("-lh5-", "a", {{1, "b.txt"}}).substr(0, Level1("-lh5-", "a", {{1, "b.txt"}}).size() - 2),
       0,
       {}},
      {"cut-off header behind a complete one",
       Level0("-lh5-", "eins") + Level0("-lh5-", "zwei").substr(0, 20),
       3,
       {"eins"}},
      {"level 1 with a type-1 name just past the first block", pastFirstBlock, 1, {"neu.txt"}},
      {"header inside a long chain comes after the chain's header", headerInLongChain, 1, {"aussen.txt", "innen"}},
      {"chains that meet keep the names read before", chainsMeet, 1, {"a.txt", "b.txt"}},
      {"header inside a long chain that runs past the end",
       headerInLongChain.substr(0, headerInLongChain.size() - 1),
       3,
       {"innen"}},
  };
}

class HandBuilt : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HandBuilt, TypeAndNames) {
  const ScanCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.File("archiv.lzh");
  test::WriteFileBytes(path, c.bytes);

  EXPECT_EQ(DetectArchiveType(path), c.type);
  TStringArray names;
  ListArchiveMembers(path, names);
  EXPECT_EQ(Texts(names), c.names);

  for (std::size_t blockSize : {std::size_t{1}, std::size_t{3}, std::size_t{29}}) {
    const std::vector<Found> headers = ScanBytes(c.bytes, blockSize);
    std::vector<std::string> blockNames;
    for (const Found& header : headers) blockNames.push_back(header.name);
    EXPECT_EQ(blockNames, c.names) << "block size " << blockSize;
    ExpectFirstOfAll(c.bytes, blockSize, headers);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, HandBuilt, ::testing::ValuesIn(ScanCases()), test::ReadableCaseName());

// A chain that leaves the block held in memory is followed with positioned reads.
TEST(ArchiveScanner, LongChainBeyondTheBlock) {
  const std::string archive =
      std::string(5000, 'z') + Level1("-lh5-", "x", {{0x50, std::string(60000, 'e')}, {1, "weit.txt"}}) + "-lh";
  for (std::size_t blockSize : {std::size_t{64}, std::size_t{4096}, kScanBlockSize}) {
    const auto headers = ScanBytes(archive, blockSize);
    ASSERT_EQ(headers.size(), 1u) << "block size " << blockSize;
    EXPECT_EQ(headers[0].offset, 5000u);
    EXPECT_EQ(headers[0].name, "weit.txt");
  }
}

// ---- against the rules followed literally ----

void ExpectAsTheRules(const std::string& bytes) {
  const std::vector<test::RuleHeader> expected = test::HeadersByTheRules(bytes);
  for (std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{331}, kScanBlockSize}) {
    const std::vector<Found> headers = ScanBytes(bytes, blockSize);
    std::vector<test::RuleHeader> got;
    for (const Found& f : headers) got.push_back({f.offset, f.level, f.method, f.name, f.directory});
    ASSERT_EQ(got, expected) << "block size " << blockSize;
    ExpectFirstOfAll(bytes, blockSize, headers);
  }
}

// Files made at random of the pieces the rules look at: method ids, header starts of every
// level, size words that lead into one another, type-1 headers, zeros. Chains run into
// one another, through other headers, past the end and across block boundaries.
std::string CraftedFile(std::mt19937& random) {
  const auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
  std::string file;
  const unsigned pieces = pick(160);
  for (unsigned i = 0; i < pieces; ++i) {
    switch (pick(9)) {
      case 0:
        file += "-lh5-";
        break;
      case 1: {
        static const unsigned kLevels[] = {0, 1, 1, 2, 2, 2, 3, 255};
        file += Bytes({pick(40), 0}) + (pick(4) ? "-lh5-" : "-lhd-") + std::string(13, '\0');
        file += Bytes({kLevels[pick(8)], pick(6)});
        break;
      }
      case 2:
        file += Word(pick(12));
        break;
      case 3:
        file += Word(pick(600));
        break;
      case 4:
        // A name (type 1) or a directory (type 2).
        file += Bytes({pick(3) ? 1u : 2u}) + std::string(pick(6), static_cast<char>('a' + pick(26)));
        break;
      case 5:
        file += std::string(pick(8), '\0');
        break;
      case 6:
        file += static_cast<char>(pick(256));
        break;
      case 7:
        for (unsigned n = pick(12); n > 0; --n) file += Bytes({0x41, 3, 0});
        break;
      default:
        // A unit repeated: many headers of the same make, whose chains meet.
        if (!file.empty() && file.size() < 3000) {
          const std::size_t from =
              file.size() - 1 - pick(static_cast<unsigned>(std::min<std::size_t>(file.size(), 300)));
          const std::string unit = file.substr(from);
          for (unsigned n = pick(5); n > 0; --n) file += unit;
        }
        break;
    }
  }
  return file;
}

TEST(ArchiveScanner, CraftedFilesGiveWhatTheRulesGive) {
  std::mt19937 random(20240611);
  for (int i = 0; i < 1500; ++i) {
    const std::string file = CraftedFile(random);
    SCOPED_TRACE("file " + std::to_string(i) + ", " + std::to_string(file.size()) + " bytes");
    ExpectAsTheRules(file);
    if (HasFatalFailure()) return;
  }
}

// Real archives with bytes overwritten by small numbers, which make sizes and chains go astray.
TEST(ArchiveScanner, DamagedArchivesGiveWhatTheRulesGive) {
  std::mt19937 random(7);
  for (const ExpectedArchive& archive : LoadManifest()) {
    const std::string bytes = test::ReadFileBytes(kFixtureDir + archive.file);
    for (int i = 0; i < 4; ++i) {
      std::string damaged = bytes;
      for (int n = 0; n < 40; ++n) damaged[random() % damaged.size()] = static_cast<char>(random() % 8);
      SCOPED_TRACE(archive.file + " damaged " + std::to_string(i));
      ExpectAsTheRules(damaged);
      if (HasFatalFailure()) return;
    }
  }
}

// Reads are counted: a file with a candidate header every 56 bytes, each with a chain of
// small extended headers that leads on into the headers behind it, is read once, not once
// per header.
TEST(ArchiveScanner, ChainsThatMeetAreReadOnce) {
  class CountingSource final : public ScanSource {
   public:
    explicit CountingSource(std::string_view bytes) : inner_(bytes) {}
    std::size_t Read(unsigned char* dst, std::size_t count) override {
      const std::size_t got = inner_.Read(dst, count);
      bytes += got;
      return got;
    }
    std::size_t ReadAt(std::uint64_t offset, unsigned char* dst, std::size_t count) override {
      const std::size_t got = inner_.ReadAt(offset, dst, count);
      bytes += got;
      return got;
    }
    std::uint64_t bytes = 0;

   private:
    MemoryScanSource inner_;
  };
  std::string unit = Bytes({0, 0}) + "-lh5-" + std::string(13, '\0') + Bytes({2, 0, 0, 0}) + Word(3);
  for (int i = 0; i < 10; ++i) unit += Bytes({0x41, 3, 0});
  std::string file;
  for (int i = 0; i < 4000; ++i) file += unit;
  ASSERT_THAT(test::HeadersByTheRules(file), IsEmpty());  // every chain runs past the end

  for (const ScanExtent extent : {ScanExtent::kEveryHeader, ScanExtent::kFirstHeader}) {
    CountingSource source(file);
    int headers = 0;
    ScanArchive(
        source, [&headers](const ArchiveHeader&) { return ++headers, true; }, 4096, extent);
    EXPECT_EQ(headers, 0);
    EXPECT_EQ(source.bytes, file.size());
  }
}

// Detection stops at the first header: a later damage or header does not matter.
TEST(ArchiveScanner, DetectionTakesTheFirstHeader) {
  test::TempDir dir;
  const std::string path = dir.File("a.lzh");
  test::WriteFileBytes(path, Level0("-lh5-", "null") + Level2("-lh5-", {{1, "zwei"}}));
  EXPECT_EQ(DetectArchiveType(path), 3);
  test::WriteFileBytes(path, Level2("-lh5-", {{1, "zwei"}}) + Level0("-lh5-", "null"));
  EXPECT_EQ(DetectArchiveType(path), 1);
}

// The result of fn (0 to 100) in a child process that is stopped if it hangs; -1 then.
int InChildUnlessItHangs(const std::function<int()>& fn) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const test::HangGuard guard;
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArchiveScanner, FilesThatCannotBeReadAreNewArchives) {
  test::TempDir dir;
  // A pipe without a writer would block the open; /dev/zero never ends.
  const std::string fifo = dir.File("pipe.lzh");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path :
       {dir.File("fehlt.lzh"), dir.path().string(), dir.File("x/y.lzh"), fifo, std::string("/dev/zero")}) {
    EXPECT_EQ(InChildUnlessItHangs([&] { return DetectArchiveType(path); }), 5) << path;
    EXPECT_EQ(InChildUnlessItHangs([&] {
                TStringArray names;
                names.Add("vorher");
                ListArchiveMembers(path, names);
                return names.Count() == 1 && names.TextAt(0) == "vorher" ? 0 : 1;
              }),
              0)
        << path;
  }

  test::OpenToEveryone(dir.path());
  const std::string locked = dir.File("gesperrt.lzh");
  const std::string open = dir.File("lesbar.lzh");
  for (const std::string& path : {locked, open}) test::WriteFileBytes(path, Level0("-lh5-", "a"));
  test::SetRunnerPermissions(locked, std::filesystem::perms::owner_write);
  test::SetRunnerPermissions(open, std::filesystem::perms::others_read);
  EXPECT_EQ(test::RunUnprivileged([&] { return DetectArchiveType(locked); }), 5);
  EXPECT_EQ(test::RunUnprivileged([&] { return DetectArchiveType(open); }), 3);
}

class RecordingFeedback : public UserFeedback {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowError(const std::string&, const std::string&) override {}
  void SetBusy(bool busy) override { calls.push_back(busy); }
  std::vector<bool> calls;
};

TEST(ArchiveScanner, WaitCursorOnlyWhileAnOpenFileIsScanned) {
  test::TempDir dir;
  const std::string path = dir.File("a.lzh");
  test::WriteFileBytes(path, Level0("-lh5-", "a"));
  RecordingFeedback feedback;
  TStringArray names;
  ListArchiveMembers(path, names, &feedback);
  EXPECT_EQ(DetectArchiveType(path, &feedback), 3);
  EXPECT_THAT(feedback.calls, ElementsAre(true, false, true, false));

  RecordingFeedback missing;
  EXPECT_EQ(DetectArchiveType(dir.File("fehlt"), &missing), 5);
  EXPECT_THAT(missing.calls, IsEmpty());
}

}  // namespace
}  // namespace vlx

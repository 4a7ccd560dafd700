// The one header reader: what it reads from headers of each level, which headers it
// refuses, and where it finds the first header behind a self-extractor's code.
#include "lha/archiver/lzh_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lha/archiver/lzh_header.h"
#include "support/temp_dir.h"

namespace vlx::lzh {
namespace {

int ReadBytes(void* context, std::uint64_t offset, void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::string*>(context);
  if (offset > bytes->size() || size > bytes->size() - offset) return 0;
  std::memcpy(data, bytes->data() + offset, size);
  return 1;
}

// What the reader gives for the header at the start of `bytes`; nullopt when it refuses it.
struct Read {
  std::string path, method, link;
  std::uint64_t headerSize = 0, packedSize = 0;
  int level = 0;
  bool directory = false, symlink = false, allCapitals = false, hasMode = false;
  unsigned mode = 0;
  std::int64_t time = 0;
};

std::optional<Read> ReadHeader(const std::string& bytes) {
  lzh_member m;
  if (!lzh_read_member(ReadBytes, const_cast<std::string*>(&bytes), 0, bytes.size(), &m)) return std::nullopt;
  Read read{m.path,           m.method,       m.symlink_target ? m.symlink_target : "",
            m.header_size,    m.packed_size,  m.level,
            m.directory != 0, m.symlink != 0, m.all_capitals != 0,
            m.has_mode != 0,  m.mode,         m.time};
  lzh_member_free(&m);
  return read;
}

MemberHeader Header(const char* method, const std::string& path, unsigned mode = 0) {
  MemberHeader header;
  std::memcpy(header.method, method, 6);
  header.path = path;
  header.time = 1700000000;
  header.hasMode = mode != 0;
  header.mode = mode;
  return header;
}

std::string Level2(const char* method, const std::string& path, unsigned mode = 0) {
  return BuildLevel2Header(Header(method, path, mode));
}

std::string Level0(const std::string& path) { return *BuildLevel0Header(Header("-lh0-", path)); }

void Put32(std::string& out, std::size_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A level-1 header with `name` in its base, then its extended headers (type, data) in
// order; `packed` bytes of data follow them.
std::string Level1(const std::string& name, std::size_t packed,
                   const std::vector<std::pair<unsigned char, std::string>>& extensions) {
  // Each extended header: its type and data, then the size of the next (0 after the last).
  std::string chain;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    chain += static_cast<char>(extensions[i].first) + extensions[i].second;
    const std::size_t next = i + 1 < extensions.size() ? extensions[i + 1].second.size() + 3 : 0;
    chain += static_cast<char>(next & 0xFF);
    chain += static_cast<char>(next >> 8);
  }
  const std::size_t first = extensions.empty() ? 0 : extensions[0].second.size() + 3;
  std::string h(2, '\0');
  h += "-lh5-";
  Put32(h, packed + chain.size());  // the packed size counts the extended headers
  Put32(h, 0);                      // original size
  Put32(h, 0);                      // DOS time
  h += "\x20\x01";
  h += static_cast<char>(name.size()) + name;
  h += std::string("\0\0M", 3);  // CRC, system
  h += static_cast<char>(first & 0xFF);
  h += static_cast<char>(first >> 8);
  h[0] = static_cast<char>(h.size() - 2);
  unsigned sum = 0;
  for (std::size_t i = 2; i < h.size(); ++i) sum += static_cast<unsigned char>(h[i]);
  h[1] = static_cast<char>(sum & 0xFF);
  return h + chain;
}

TEST(LzhReader, ReadsEveryLevelAsLhasaDoes) {
  std::string badLevel2 = Level2("-lh5-", "a.txt");
  badLevel2[10] ^= 1;  // the header's own CRC no longer fits
  std::string badLevel0 = Level0("a.txt");
  badLevel0[1] ^= 1;  // its checksum
  const struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::string> path;  // nullopt: refused
    bool allCapitals = false;
  } cases[] = {
      {"level 2 with its directory", Level2("-lh5-", "a/b/c.txt"), "a/b/c.txt"},
      {"level 2 whose CRC does not fit", badLevel2, std::nullopt},
      {"level 2 directory steps collapse", Level2("-lh0-", "a/../../b/c.txt"), "b/c.txt"},
      {"level 2 cut short", Level2("-lh5-", "a.txt").substr(0, 30), std::nullopt},
      {"level 0 with DOS separators", Level0("DIR\\NAME.TXT"), "DIR/NAME.TXT", true},
      {"level 0 in mixed case", Level0("Dir\\Name.txt"), "Dir/Name.txt"},
      {"level 0 whose checksum does not fit", badLevel0, std::nullopt},
      {"level 0 without a name", Level0(""), std::nullopt},
      {"level 1 named by its extended headers", Level1("OLD.TXT", 0, {{0x01, "neu.txt"}, {0x02, "sub\xFF"}}),
       "sub/neu.txt"},
      {"the end mark", std::string(30, '\0'), std::nullopt},
      {"level 4", std::string(20, '-') + "\x04" + std::string(30, 'x'), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto read = ReadHeader(c.bytes);
    EXPECT_EQ(read ? std::optional<std::string>(read->path) : std::nullopt, c.path) << c.what;
    if (read) {
      EXPECT_EQ(read->allCapitals, c.allCapitals) << c.what;
    }
  }
}

TEST(LzhReader, Level1CountsItsExtendedHeadersInThePackedSize) {
  const std::string bytes = Level1("x", 100, {{0x01, "name.txt"}, {0x50, std::string("\xA4\x81", 2)}});
  const auto read = ReadHeader(bytes + std::string(100, 'd'));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->packedSize, 100u);
  EXPECT_EQ(read->headerSize, bytes.size());
  EXPECT_TRUE(read->hasMode);
  EXPECT_EQ(read->mode, 0100644u);
}

TEST(LzhReader, DirectoriesAndLinks) {
  const auto directory = ReadHeader(Level2("-lhd-", "a/b/", 040755));
  ASSERT_TRUE(directory);
  EXPECT_TRUE(directory->directory);
  EXPECT_EQ(directory->path, "a/b/");

  const auto link = ReadHeader(Level2("-lhd-", "a/link|../ziel", 0120777));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->symlink);
  EXPECT_FALSE(link->directory);
  EXPECT_EQ(link->path, "a/link");
  EXPECT_EQ(link->link, "../ziel");

  // A directory entry without a directory, and a link without its target, are no members.
  EXPECT_FALSE(ReadHeader(Level2("-lhd-", "name", 040755)));
  EXPECT_FALSE(ReadHeader(Level2("-lhd-", "a/link", 0120777)));
}

// The self-extractor reads back what BuildLevel0Header writes (through this reader), and
// refuses a header whose checksum, size or name length does not fit.
TEST(LzhReader, ReadsBackTheLevel0HeadersOfSelfExtractingPrograms) {
  MemberHeader header;
  std::memcpy(header.method, "-lh5-", 6);
  header.packedSize = 10;
  header.originalSize = 20;
  header.time = 1000000000;
  header.crc = 0xBEEF;
  header.path = "sub/name.txt";
  header.hasMode = true;
  header.mode = 0100750;
  const std::string bytes = *BuildLevel0Header(header);
  const std::string file = bytes + std::string(10, 'd');
  lzh_member m;
  ASSERT_TRUE(lzh_read_member(ReadBytes, const_cast<std::string*>(&file), 0, file.size(), &m));
  EXPECT_STREQ(m.method, "-lh5-");
  EXPECT_EQ(m.packed_size, 10u);
  EXPECT_EQ(m.original_size, 20u);
  EXPECT_STREQ(m.path, "sub/name.txt");
  EXPECT_EQ(m.crc, 0xBEEF);
  EXPECT_TRUE(m.has_mode);
  EXPECT_EQ(m.time, 1000000000);
  EXPECT_EQ(m.mode, 0100750u);
  lzh_member_free(&m);

  // Each damage with the checksum made to fit again, but the first.
  const auto summed = [](std::string raw) {
    unsigned sum = 0;
    for (std::size_t i = 2; i < raw.size(); ++i) sum += static_cast<unsigned char>(raw[i]);
    raw[1] = static_cast<char>(sum & 0xFF);
    return raw;
  };
  std::string checksum = bytes, name = bytes;
  checksum[15] = static_cast<char>(checksum[15] ^ 1);
  name[21] = static_cast<char>(bytes.size() - 23);  // the CRC after it would lie beyond the header
  const std::pair<const char*, std::string> damaged[] = {
      {"Checksum", checksum},
      {"NameBeyondTheHeader", summed(name)},
      {"SizeFieldLongerThanTheHeader", bytes.substr(0, bytes.size() - 1)},
  };
  for (const auto& [what, raw] : damaged) EXPECT_FALSE(ReadHeader(raw)) << what;
}

// Where the first header lies: at 0 when one begins there (readable or not), else the first
// readable one behind a program's code.
TEST(LzhReader, FindsTheFirstHeaderBehindAProgram) {
  const std::string member = Level2("-lh0-", "a.txt");
  std::string unreadable = member;
  unreadable[10] ^= 1;
  const std::string code = std::string("code\0\0-lhd-\0\0\0junk", 17) + std::string(100, 'p');
  const struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::uint64_t> offset;
  } cases[] = {
      {"an archive", member, 0},
      {"an archive whose first header is damaged", unreadable, 0},
      {"a program, then the archive", std::string(5000, 'p') + member, 5000},
      {"a method id in the code first", code + member, code.size()},
      {"nothing", std::string(5000, 'p'), std::nullopt},
  };
  for (const Case& c : cases) {
    std::uint64_t offset = 0;
    const bool found = lzh_find_first_header(ReadBytes, const_cast<std::string*>(&c.bytes), c.bytes.size(), &offset);
    EXPECT_EQ(found ? std::optional<std::uint64_t>(offset) : std::nullopt, c.offset) << c.what;
  }
}

// Self-extracting programs of other archivers.
TEST(LzhReader, ReadsTheSelfExtractorsOfOtherArchivers) {
  const struct Case {
    const char* file;
    const char* first;  // the first member's path
  } cases[] = {
      {"explzh723_sfx_declha_ansi.exe", "gpl-2"},  // "-lhd-" in its code is no header
      {"lha_amiga122_sfx_l0.run", "gpl-2"},        // its program holds an archive of its own
      {"lha213_sfx_l0_lh5.exe", "GPL-2"},          // as stored (shown in lower case)
  };
  for (const Case& c : cases) {
    const std::string path = std::string(VENDOLUX_FIXTURES) + "/lzh/" + c.file;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    const auto size = static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END));
    std::uint64_t offset = 0;
    lzh_member member;
    ASSERT_TRUE(lzh_find_first_header(lzh_read_fd_at, &fd, size, &offset)) << c.file;
    ASSERT_TRUE(lzh_read_member(lzh_read_fd_at, &fd, offset, size, &member)) << c.file;
    EXPECT_STREQ(member.path, c.first) << c.file;
    lzh_member_free(&member);
    ::close(fd);
  }
}

}  // namespace
}  // namespace vlx::lzh

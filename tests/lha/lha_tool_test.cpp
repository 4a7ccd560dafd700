// vendolux-lha run as a program: each command on small archives, archives read both ways
// with lhasa and with jlha's, extraction that never leaves its directory, a full disk,
// and the self-extracting program.
#include "lha/archiver/lha_tool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lha/archive_scanner.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/safe_extract.h"
#include "platform/file_lock.h"
#include "platform/terminal_progress.h"
#include "platform/version.h"
#include "support/case_name.h"
#include "support/lh_bits.h"
#include "support/man_page.h"
#include "support/patience.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/terminal_runner.h"
#include "support/unprivileged.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `args` in directory `cwd`, never through a shell, with `environment`
// ("NAME=value") added to its own. A program that hangs is ended by an alarm.
ProgramRun RunIn(const fs::path& cwd, const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {}) {
  TempDir capture;
  const std::string outPath = capture.File("out"), errPath = capture.File("err");
  test::ProgramStart start{cwd, environment};
  start.out = test::OpenForWriting(outPath);
  start.err = test::OpenForWriting(errPath);
  const test::ProgramEnd end = test::RunProgram(program, args, start);
  ::close(start.out);
  ::close(start.err);
  return {end.status, ReadFileBytes(outPath), ReadFileBytes(errPath)};
}

ProgramRun Lha(const fs::path& cwd, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {}) {
  return RunIn(cwd, VENDOLUX_LHA, args, environment);
}
ProgramRun Lhasa(const fs::path& cwd, const std::vector<std::string>& args) {
  return RunIn(cwd, "/usr/bin/lhasa", args);
}

// Every regular file below `root` with its contents, by relative path.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && !entry.is_symlink())
      files[fs::relative(entry.path(), root).string()] = ReadFileBytes(entry.path());
  return files;
}

std::string Octal(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", value);
  return text;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string Text(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += "Zeile " + std::to_string(i * 37 % 1000) + " der Kundendiskette\n";
  return text;
}

void SetTime(const fs::path& path, std::int64_t time) {
  struct timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::vector<std::string> Members(const fs::path& archive) {
  TStringArray names;
  ListArchiveMembers(archive.string(), names);
  return std::vector<std::string>(names.begin(), names.end());
}

// The members by their stored paths.
std::vector<std::string> Paths(const fs::path& archive) {
  std::vector<std::string> paths;
  ListMemberPaths(archive.string(), paths);
  return paths;
}

// One member of a hand-made archive: a stored file, or a symbolic link when `link` is
// given (stored as liblhasa reads it: "name|target", method "-lhd-", mode 0120777).
std::string Member(const std::string& path, const std::string& data, const std::optional<std::string>& link = {}) {
  MemberHeader header;
  std::memcpy(header.method, link ? "-lhd-" : "-lh0-", 6);
  header.packedSize = header.originalSize = static_cast<std::uint32_t>(data.size());
  header.crc = Crc16(0, data.data(), data.size());
  header.path = link ? path + "|" + *link : path;
  header.hasMode = true;
  header.mode = link ? 0120777 : 0100644;
  return BuildLevel2Header(header) + data;
}
std::string Link(const std::string& path, const std::string& target) { return Member(path, "", target); }
std::string Ended(const std::string& members) { return members + std::string(1, '\0'); }

// Whether every symbolic link below `root` resolves inside it.
bool LinksStayInside(const fs::path& root) {
  const fs::path canonicalRoot = fs::canonical(root);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink()) continue;
    const std::string resolved = fs::weakly_canonical(entry.path()).string();
    if (resolved != canonicalRoot.string() && resolved.rfind(canonicalRoot.string() + "/", 0) != 0) return false;
  }
  return true;
}

// Contents of the members as vendolux-lha extracts them.
std::map<std::string, std::string> Extracted(const fs::path& archive) {
  TempDir out;
  const ProgramRun run = Lha(out.path(), {"e", archive.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  return Tree(out.path());
}

TEST(LhaTool, ArchivesItWritesAreReadByLhasa) {
  TempDir dir;
  const std::map<std::string, std::string> files = {
      {"text.txt", Text(3000)},
      {"random.bin", RandomBytes(70000, 1)},
      {"empty", ""},
      {"sub/deeper/note.txt", "in einem Unterordner\n"},
      {"name with blanks.txt", Text(10)},
      {"one", "x"},
  };
  for (const auto& [name, bytes] : files) {
    fs::create_directories((dir.path() / name).parent_path());
    WriteFileBytes(dir.path() / name, bytes);
  }
  const ProgramRun add =
      Lha(dir.path(), {"a", "out.lzh", "text.txt", "random.bin", "empty", "sub", "name with blanks.txt", "one"});
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(Lhasa(dir.path(), {"t", "out.lzh"}).status, 0);
  fs::create_directory(dir.path() / "x");
  ASSERT_EQ(Lhasa(dir.path(), {"xqfw=x", "out.lzh"}).status, 0);
  EXPECT_EQ(Tree(dir.path() / "x"), files);
  // Methods: text compressed, random data and empty files stored.
  const ProgramRun list = Lha(dir.path(), {"l", "out.lzh"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("-lh5-   "), std::string::npos);
  const std::size_t random = list.out.find("random.bin");
  ASSERT_NE(random, std::string::npos);
  EXPECT_EQ(
      list.out.substr(list.out.rfind('\n', random) + 1, random - list.out.rfind('\n', random) - 1).find("-lh0-") !=
          std::string::npos,
      true)
      << list.out;
  EXPECT_NE(list.out.find("6 Dateien"), std::string::npos);
  EXPECT_EQ(DetectArchiveType((dir.path() / "out.lzh").string()), kArchiveTypeLevel12);
}

TEST(LhaTool, ReadsTheJlhaArchivesOfEveryStaticHuffmanMethod) {
  const fs::path fixtures = fs::path(VENDOLUX_FIXTURES) / "lzh_jlha";
  const auto expected = Tree(fixtures / "content");
  for (const char* name : {"jlha_l2_lh5.lzh", "jlha_l2_lh6.lzh", "jlha_l2_lh7.lzh"}) {
    EXPECT_EQ(Extracted(fixtures / name), expected) << name;
    const ProgramRun list = Lha(fixtures, {"l", name});
    EXPECT_NE(list.out.find("Mixed Case.TXT"), std::string::npos) << name;
  }
}

TEST(LhaTool, ExtractsTheSharedFixturesAsLhasaDoes) {
  const fs::path fixtures = fs::path(VENDOLUX_FIXTURES) / "lzh";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fixtures)) {
    const std::string name = entry.path().filename().string();
    // A member beyond 4 GiB: lhasa cuts it, vendolux-lha refuses it (below).
    if (name == "MANIFEST.md" || name.find("badterm") != std::string::npos || name.find("huge") != std::string::npos)
      continue;
    TempDir theirs, ours;
    const ProgramRun reference = Lhasa(theirs.path(), {"xqf", entry.path().string()});
    const ProgramRun run = Lha(ours.path(), {"e", entry.path().string()});
    if (reference.status != 0 || Tree(theirs.path()).empty()) continue;
    ++compared;
    EXPECT_EQ(Tree(ours.path()), Tree(theirs.path())) << name << "\n" << run.err;
  }
  EXPECT_GE(compared, 25);
}

TEST(LhaTool, WhatOurDecoderRefusesIsExtractedAsLiblhasaReadsIt) {
  // A -lh6- member whose code table leaves bit patterns unused: our decoder refuses it,
  // liblhasa decodes a blank, which the CRC confirms.
  TempDir dir;
  const std::string packed("\x03\x0a\x04\xb1\x00\x00\x00\x01\x00\x00\x2d\xb8\xda", 13);
  MemberHeader header;
  std::memcpy(header.method, "-lh6-", 6);
  header.packedSize = static_cast<std::uint32_t>(packed.size());
  header.originalSize = 1;
  header.crc = Crc16(0, " ", 1);
  header.path = "blank.txt";
  WriteFileBytes(dir.path() / "arc.lzh", BuildLevel2Header(header) + packed + std::string(1, '\0'));
  const std::map<std::string, std::string> files = {{"blank.txt", " "}};
  EXPECT_EQ(Extracted(dir.path() / "arc.lzh"), files);
}

TEST(LhaTool, DamagedMembersAreRefusedWithACrcErrorAndNotExtracted) {
  // Each member of one archive (-lh5- text, -lh0- random bytes, a large -lh5- member of
  // many blocks) damaged in turn at a third, the middle and the last byte.
  TempDir dir;
  WriteFileBytes(dir.path() / "text.txt", Text(3000));
  WriteFileBytes(dir.path() / "random.bin", RandomBytes(5000, 3));
  WriteFileBytes(dir.path() / "large.txt", Text(40000));
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "text.txt", "random.bin", "large.txt"}).status, 0);
  const std::string archive = ReadFileBytes(dir.path() / "arc.lzh");
  ArchiveIndex index;
  std::string error;
  ASSERT_TRUE(WalkArchive((dir.path() / "arc.lzh").string(), index, error));
  ASSERT_EQ(index.members.size(), 3u);
  for (const ArchiveMember& member : index.members) {
    for (const std::uint64_t at : {member.dataSize / 3, member.dataSize / 2, member.dataSize - 1}) {
      std::string damaged = archive;
      damaged[member.offset + member.headerSize + at] ^= static_cast<char>(0x80);  // a bit that is always used
      WriteFileBytes(dir.path() / "damaged.lzh", damaged);
      TempDir out;
      const ProgramRun run = Lha(out.path(), {"e", (dir.path() / "damaged.lzh").string()});
      const std::string where = member.path + " at " + std::to_string(at);
      EXPECT_EQ(run.status, 1) << where;
      EXPECT_NE(run.err.find(member.path + ": CRC-Fehler"), std::string::npos) << where << "\n" << run.err;
      EXPECT_EQ(Tree(out.path()).count(member.path), 0u) << where;
      EXPECT_EQ(Tree(out.path()).size(), 2u) << where;
    }
  }
}

TEST(LhaTool, ParentStepsAndOutwardLinksAreRefusedAbsolutePathsLandInside) {
  TempDir dir;
  fs::create_directories(dir.path() / "target" / "inner");
  fs::create_directories(dir.path() / "outside");
  fs::create_symlink(dir.path() / "outside", dir.path() / "target" / "escape");
  // A hand-made archive: each member stored, one header each.
  std::string archive;
  auto member = [&](const std::string& path, const std::string& method, const std::string& data) {
    MemberHeader header;
    std::memcpy(header.method, method.c_str(), 6);
    header.packedSize = header.originalSize = static_cast<std::uint32_t>(data.size());
    header.crc = Crc16(0, data.data(), data.size());
    header.path = path;
    header.hasMode = true;
    header.mode = method == "-lhd-" ? 0120777 : 0100644;  // "-lhd-" with a link's mode: a symbolic link
    archive += BuildLevel2Header(header) + data;
  };
  const std::string absolute = (dir.path() / "abs-evil.txt").string();
  member("../evil.txt", "-lh0-", "böse");
  member(absolute, "-lh0-", "böse");
  member("inner/../../evil2.txt", "-lh0-", "böse");
  member("escape/evil3.txt", "-lh0-", "böse");
  member("outlink|..", "-lhd-", "");
  member("inlink|ok.txt", "-lhd-", "");
  member("ok.txt", "-lh0-", "gut");
  archive += '\0';
  WriteFileBytes(dir.path() / "evil.lzh", archive);

  const ProgramRun run = Lha(dir.path(), {"e", "evil.lzh", "target/"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFileBytes(dir.path() / "target" / "ok.txt"), "gut");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "target" / "inlink"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "target" / "outlink")));
  // liblhasa drops ".." parts of level-2 paths: what is left lands inside.
  EXPECT_FALSE(fs::exists(dir.path() / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "evil2.txt"));
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "evil2.txt"));
  EXPECT_FALSE(fs::exists(absolute));
  EXPECT_EQ(ReadFileBytes(dir.path() / "target" / fs::path(absolute).relative_path()), "böse");
  EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
  for (const std::string& name : {std::string("escape/"), std::string("outlink -> ..")})
    EXPECT_NE(run.err.find(name), std::string::npos) << name << "\n" << run.err;
  EXPECT_EQ(run.err.find(absolute), std::string::npos) << run.err;
}

// How many control characters a text for a terminal holds, line ends aside: C0, DEL, and
// C1 (U+0080 to U+009F) as UTF-8.
std::ptrdiff_t ControlCharacters(const std::string& text) {
  std::ptrdiff_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) ++count;
  }
  return count;
}

TEST(LhaTool, ListingAndMessagesShowNoControlCharacters) {
  // Names, method ids and link targets are stored bytes: none may steer a terminal, neither
  // in the listings nor in what extracting and testing say. C1 characters come as UTF-8 or
  // from a CP1252 name (0x9D).
  TempDir dir;
  std::string archive;
  auto member = [&](const std::string& path, const char* method, unsigned mode) {
    MemberHeader header;
    std::memcpy(header.method, method, 5);
    header.path = path;
    header.hasMode = true;
    header.mode = mode;
    archive += BuildLevel2Header(header);
  };
  member("a\x1b[2J.txt", "-lh\x1b-", 0100644);
  member("link|\x1b]0;x\x07ziel", "-lhd-", 0120777);
  member(
      "csi\xC2\x9B"
      "2J.txt",
      "-lh0-", 0100644);
  member(
      "osc\x9D"
      "0.txt",
      "-lh0-", 0100644);
  archive += '\0';
  WriteFileBytes(dir.path() / "arc.lzh", archive);
  fs::create_directory(dir.path() / "aus");
  for (const char* command : {"l", "v", "e", "t"}) {
    SCOPED_TRACE(command);
    const std::vector<std::string> args = std::string(command) == "e"
                                              ? std::vector<std::string>{command, "arc.lzh", "aus/"}
                                              : std::vector<std::string>{command, "arc.lzh"};
    const ProgramRun run = Lha(dir.path(), args);
    EXPECT_EQ(run.status, std::string(command) == "l" || std::string(command) == "v" ? 0 : 1) << run.err;
    EXPECT_EQ(ControlCharacters(run.out) + ControlCharacters(run.err), 0) << run.out << run.err;
    for (const char* shown : {"-lh?-", "csi?2J.txt", "osc?0.txt"})
      EXPECT_NE((run.out + run.err).find(shown), std::string::npos) << shown << "\n" << run.out << run.err;
  }
  const ProgramRun list = Lha(dir.path(), {"l", "arc.lzh"});
  for (const char* shown : {"a?[2J.txt", "link -> ?]0;x?ziel"})
    EXPECT_NE(list.out.find(shown), std::string::npos) << shown;
}

struct AddCase {
  const char* name;
  const char* command;
  // Expected member contents afterwards ("" = not in the archive).
  const char* a;
  const char* b;
  const char* c;
  bool sourcesRemoved;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddModes : public testing::TestWithParam<AddCase> {};

// The archive holds a.txt and b.txt; on disk a.txt is newer, b.txt older, c.txt new.
TEST_P(AddModes, ReplaceAndAddAsTheModeSays) {
  const AddCase& mode = GetParam();
  TempDir dir;
  WriteFileBytes(dir.path() / "a.txt", "a alt");
  WriteFileBytes(dir.path() / "b.txt", "b alt");
  SetTime(dir.path() / "a.txt", 1000000000);
  SetTime(dir.path() / "b.txt", 1000000000);
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "a.txt", "b.txt"}).status, 0);
  WriteFileBytes(dir.path() / "a.txt", "a neu");
  WriteFileBytes(dir.path() / "b.txt", "b neu");
  WriteFileBytes(dir.path() / "c.txt", "c neu");
  SetTime(dir.path() / "a.txt", 1000000100);
  SetTime(dir.path() / "b.txt", 999999000);

  const ProgramRun run = Lha(dir.path(), {mode.command, "arc.lzh", "a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto contents = Extracted(dir.path() / "arc.lzh");
  auto member = [&](const char* name) { return contents.count(name) ? contents.at(name) : std::string(); };
  EXPECT_EQ(member("a.txt"), mode.a);
  EXPECT_EQ(member("b.txt"), mode.b);
  EXPECT_EQ(member("c.txt"), mode.c);
  EXPECT_EQ(!fs::exists(dir.path() / "a.txt"), mode.sourcesRemoved);
  EXPECT_EQ(!fs::exists(dir.path() / "c.txt"), mode.sourcesRemoved);
  EXPECT_EQ(Lhasa(dir.path(), {"t", "arc.lzh"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, AddModes,
                         testing::Values(AddCase{"Add", "a", "a neu", "b neu", "c neu", false},
                                         AddCase{"Move", "m", "a neu", "b neu", "c neu", true},
                                         AddCase{"Update", "u", "a neu", "b alt", "c neu", false},
                                         AddCase{"Freshen", "f", "a neu", "b alt", "", false}),
                         test::ReadableCaseName());

TEST(LhaTool, MembersOfOtherArchiversAreKeptByteForByte) {
  TempDir dir;
  fs::copy_file(fs::path(VENDOLUX_FIXTURES) / "lzh" / "lha213_l1_lh5.lzh", dir.path() / "old.lzh");
  const std::string before = ReadFileBytes(dir.path() / "old.lzh");
  WriteFileBytes(dir.path() / "neu.txt", Text(50));
  ASSERT_EQ(Lha(dir.path(), {"a", "old.lzh", "neu.txt"}).status, 0);
  const std::string after = ReadFileBytes(dir.path() / "old.lzh");
  EXPECT_EQ(after.substr(0, before.size() - 1), before.substr(0, before.size() - 1));  // all but the end mark
  EXPECT_EQ(Members(dir.path() / "old.lzh"), (std::vector<std::string>{"GPL-2", "neu.txt"}));
  EXPECT_EQ(Lhasa(dir.path(), {"t", "old.lzh"}).status, 0);
}

TEST(LhaTool, DeleteRemovesNamedMembersOnly) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFileBytes(dir.path() / name, name);
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "a.txt", "b.txt", "c.txt"}).status, 0);
  const std::string before = ReadFileBytes(dir.path() / "arc.lzh");

  const ProgramRun none = Lha(dir.path(), {"d", "arc.lzh"});
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.out.find("nichts gelöscht"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.path() / "arc.lzh"), before);

  const ProgramRun missing = Lha(dir.path(), {"d", "arc.lzh", "b.txt", "fehlt.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("fehlt.txt ist nicht im Archiv"), std::string::npos);
  EXPECT_EQ(Members(dir.path() / "arc.lzh"), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_EQ(Extracted(dir.path() / "arc.lzh").at("c.txt"), "c.txt");
}

// What cannot become a member is named and left out, the rest is added (exit 1).
TEST(LhaTool, AddingLeavesOutWhatCannotBeAMember) {
  TempDir dir;
  fs::create_directory(dir.path() / "innen");
  WriteFileBytes(dir.path() / "innen" / "x.txt", "x");
  WriteFileBytes(dir.path() / "innen" / "gut.txt", "gut");
  WriteFileBytes(dir.path() / "draussen.txt", "draußen");
  ASSERT_EQ(::mkfifo((dir.path() / "innen" / "leitung").c_str(), 0600), 0);
  ASSERT_EQ(Lha(dir.path() / "innen", {"a", "arc.lzh", "x.txt"}).status, 0);
  const ProgramRun run =
      Lha(dir.path() / "innen", {"a", "arc.lzh", "gut.txt", "arc.lzh", "leitung", "../draussen.txt", "fehlt.txt"});
  EXPECT_EQ(run.status, 1);
  for (const char* message :
       {"arc.lzh ist das Archiv selbst und wird nicht aufgenommen",
        "leitung ist keine normale Datei und wird nicht aufgenommen",
        "../draussen.txt: ein Name mit \"..\" wird nicht aufgenommen", "fehlt.txt nicht gefunden"})
    EXPECT_NE(run.err.find(message), std::string::npos) << message << "\n" << run.err;
  EXPECT_EQ(Paths(dir.path() / "innen" / "arc.lzh"), (std::vector<std::string>{"x.txt", "gut.txt"}));
}

// The archive manager lists a member by its name read as the archiver reads it (UTF-8,
// else CP1252), in the case it is stored in; the archiver must know it by that name, though
// liblhasa lower-cases an all-capital DOS name.
struct ListedNameCase {
  const char* name;
  std::string stored;  // the member's stored name
  bool dosHeader;      // a level-1 header of MS-DOS (else a level-2 one of Unix)
  std::string listed;  // as the archive manager hands it to the archiver
};

void PrintTo(const ListedNameCase& c, std::ostream* os) { *os << c.name; }

class ListedNames : public testing::TestWithParam<ListedNameCase> {};

TEST_P(ListedNames, SelectTheirMemberForDeletingAndExtracting) {
  const ListedNameCase& c = GetParam();
  TempDir dir;
  if (c.dosHeader) {
    fs::copy_file(fs::path(VENDOLUX_FIXTURES) / "lzh" / "lha213_l1_lh5.lzh", dir.path() / "arc.lzh");  // GPL-2
  } else {
    MemberHeader header;
    std::memcpy(header.method, "-lh0-", 6);
    header.packedSize = header.originalSize = 4;
    header.crc = Crc16(0, "Text", 4);
    header.path = c.stored;
    WriteFileBytes(dir.path() / "arc.lzh", BuildLevel2Header(header) + "Text" + std::string(1, '\0'));
  }
  ASSERT_EQ(Members(dir.path() / "arc.lzh"), std::vector<std::string>{c.stored});
  fs::create_directory(dir.path() / "ziel");
  const ProgramRun extract = Lha(dir.path(), {"e", "arc.lzh", "ziel/", c.listed});
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(Tree(dir.path() / "ziel").size(), 1u);
  const ProgramRun remove = Lha(dir.path(), {"d", "arc.lzh", c.listed});
  EXPECT_EQ(remove.status, 0) << remove.err;
  EXPECT_TRUE(Members(dir.path() / "arc.lzh").empty());
}

INSTANTIATE_TEST_SUITE_P(Names, ListedNames,
                         testing::Values(ListedNameCase{"AllCapitalDosName", "GPL-2", true, "GPL-2"},
                                         ListedNameCase{"Utf8Name",
                                                        "Gr\xC3\xBC\xC3\x9F"
                                                        "e.txt",
                                                        false,
                                                        "Gr\xC3\xBC\xC3\x9F"
                                                        "e.txt"},
                                         ListedNameCase{"Cp1252Name",
                                                        "Gr\xFC\xDF"
                                                        "e.txt",
                                                        false,
                                                        "Gr\xC3\xBC\xC3\x9F"
                                                        "e.txt"}),
                         test::ReadableCaseName());

TEST(LhaTool, NamesAreStoredAsUtf8AndANameThatIsNoUtf8IsRefused) {
  // "ÿ" is byte 0xFF in CP1252, the byte that separates directories in a level-2 header;
  // in UTF-8 no byte of a name is 0xFF.
  TempDir dir;
  const std::string directory = "M\xC3\xBCll \xC3\xBF";  // "Müll ÿ"
  fs::create_directory(dir.path() / directory);
  WriteFileBytes(dir.path() / directory / "x.txt", "x");
  WriteFileBytes(dir.path() / "\xFF.txt", "y");  // a file name of this system that is no UTF-8
  const ProgramRun run = Lha(dir.path(), {"a", "arc.lzh", directory + "/x.txt", "\xFF.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("\xFF.txt: der Name enthält Zeichen, die im Archiv nicht gespeichert werden können"),
            std::string::npos)
      << run.err;
  EXPECT_NE(ReadFileBytes(dir.path() / "arc.lzh").find("M\xC3\xBCll \xC3\xBF\xFF"), std::string::npos);
  EXPECT_EQ(Extracted(dir.path() / "arc.lzh"), (std::map<std::string, std::string>{{directory + "/x.txt", "x"}}));
}

TEST(LhaTool, ExtractsNamedMembersIntoTheGivenDirectory) {
  TempDir dir;
  fs::create_directories(dir.path() / "sub");
  for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) WriteFileBytes(dir.path() / name, name);
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "a.txt", "b.txt", "sub/c.txt"}).status, 0);
  fs::create_directory(dir.path() / "ziel");
  // "c.txt" as the scanner lists it selects sub/c.txt.
  const ProgramRun run = Lha(dir.path(), {"e", "arc.lzh", "ziel/", "b.txt", "c.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Tree(dir.path() / "ziel"),
            (std::map<std::string, std::string>{{"b.txt", "b.txt"}, {"sub/c.txt", "sub/c.txt"}}));
  EXPECT_EQ(Lha(dir.path(), {"e", "arc.lzh", "ziel/", "fehlt.txt"}).status, 1);
}

TEST(LhaTool, ReadsItsCommandLineFromAResponseFile) {
  TempDir dir;
  fs::create_directory(dir.path() / "mein ordner");
  WriteFileBytes(dir.path() / "name mit blank.txt", "eins");
  WriteFileBytes(dir.path() / "zwei.txt", "zwei");
  const std::string archive = (dir.path() / "mein ordner" / "prog.lzh").string();
  WriteFileBytes(dir.path() / "response.txt", "u \"" + archive + "\" \"name mit blank.txt\" zwei.txt");
  const ProgramRun run = Lha(dir.path(), {"@" + (dir.path() / "response.txt").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Members(archive), (std::vector<std::string>{"name mit blank.txt", "zwei.txt"}));
  EXPECT_EQ(Lha(dir.path(), {"@" + (dir.path() / "fehlt.txt").string()}).status, 2);
}

TEST(LhaTool, LeavesFilesThatAreNoArchiveAlone) {
  TempDir dir;
  WriteFileBytes(dir.path() / "brief.txt", "Sehr geehrte Damen und Herren\n");
  WriteFileBytes(dir.path() / "x.txt", "x");
  const ProgramRun run = Lha(dir.path(), {"a", "brief.txt", "x.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("kein LZH-Archiv"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.path() / "brief.txt"), "Sehr geehrte Damen und Herren\n");
  fs::copy_file(fs::path(VENDOLUX_FIXTURES) / "lzh" / "regression_l1_lh5_truncated.lzh", dir.path() / "kaputt.lzh");
  const std::string damaged = ReadFileBytes(dir.path() / "kaputt.lzh");
  EXPECT_EQ(Lha(dir.path(), {"a", "kaputt.lzh", "x.txt"}).status, 1);
  EXPECT_EQ(ReadFileBytes(dir.path() / "kaputt.lzh"), damaged);
  EXPECT_EQ(Lha(dir.path(), {"f", "fehlt.lzh", "x.txt"}).status, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "fehlt.lzh"));
}

TEST(LhaTool, AFullDiskLeavesTheArchiveAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir dir;
  const fs::path disk = dir.path() / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "tmpfs cannot be mounted here";
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  WriteFileBytes(disk / "klein.txt", Text(20));
  ASSERT_EQ(Lha(disk, {"a", "arc.lzh", "klein.txt"}).status, 0);
  const std::string before = ReadFileBytes(disk / "arc.lzh");
  WriteFileBytes(dir.path() / "gross.bin", RandomBytes(400000, 2));
  const ProgramRun run = Lha(disk, {"a", "arc.lzh", (dir.path() / "gross.bin").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("kein Platz"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(disk / "arc.lzh"), before);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(disk)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"arc.lzh", "klein.txt"}));
}

TEST(LhaTool, SelfExtractingProgramHoldsEveryMemberLiblhasaReads) {
  // A -lh5- member whose temporary code table counts 20 codes: liblhasa reads it, the
  // extractor's decoder does not, so it goes into the program compressed anew.
  TempDir dir;
  const std::string packed = test::OneBitLiterals(16, 20);
  const std::string data(16, '\x01');
  MemberHeader header;
  std::memcpy(header.method, "-lh5-", 6);
  header.packedSize = static_cast<std::uint32_t>(packed.size());
  header.originalSize = static_cast<std::uint32_t>(data.size());
  header.crc = Crc16(0, data.data(), data.size());
  header.path = "eins.bin";
  WriteFileBytes(dir.path() / "arc.lzh", BuildLevel2Header(header) + packed + std::string(1, '\0'));
  const std::map<std::string, std::string> files = {{"eins.bin", data}};
  EXPECT_EQ(Extracted(dir.path() / "arc.lzh"), files);

  const ProgramRun make = Lha(dir.path(), {"s", "arc.lzh"});
  ASSERT_EQ(make.status, 0) << make.err;
  TempDir scratch;
  const ProgramRun run = RunIn(scratch.path(), (dir.path() / "arc.exe").string(), {});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Tree(scratch.path()), files);
}

TEST(LhaTool, SelfExtractingProgramRunsAndScansAsLevel0Archive) {
  TempDir dir;
  fs::create_directories(dir.path() / "prod" / "sub");
  const std::map<std::string, std::string> files = {
      {"Prog.DAT", RandomBytes(5000, 3)}, {"liesmich.txt", Text(400)}, {"sub/x.txt", "x"}};
  for (const auto& [name, bytes] : files) WriteFileBytes(dir.path() / "prod" / name, bytes);
  ASSERT_EQ(Lha(dir.path() / "prod", {"a", "prog.lzh", "Prog.DAT", "liesmich.txt", "sub"}).status, 0);
  // The stub alone holds nothing a scanner takes for a header.
  EXPECT_EQ(DetectArchiveType(VENDOLUX_LHA_SFX), kArchiveTypeNone);
  EXPECT_TRUE(Members(VENDOLUX_LHA_SFX).empty());

  const ProgramRun make =
      Lha(dir.path(), {"s", (dir.path() / "prod" / "prog.lzh").string(), (dir.path() / "prod").string() + "/"});
  ASSERT_EQ(make.status, 0) << make.err;
  const fs::path exe = dir.path() / "prod" / "prog.exe";
  EXPECT_EQ(DetectArchiveType(exe.string()), kArchiveTypeLevel0);
  EXPECT_EQ(Members(exe), (std::vector<std::string>{"Prog.DAT", "liesmich.txt", "sub\\x.txt"}));
  EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);

  TempDir scratch;
  const ProgramRun run = RunIn(scratch.path(), exe.string(), {});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Tree(scratch.path()), files);
  EXPECT_NE(run.out.find("Extrahiert: sub/x.txt"), std::string::npos);
  EXPECT_NE(run.out.find("3 Dateien extrahiert."), std::string::npos);

  // Still an archive for the other commands: a file added to it is extracted by the program.
  WriteFileBytes(dir.path() / "prod" / "neu.txt", "neu");
  ASSERT_EQ(Lha(dir.path() / "prod", {"a", "prog.exe", "neu.txt"}).status, 0);
  EXPECT_EQ(DetectArchiveType(exe.string()), kArchiveTypeLevel0);
  TempDir again;
  ASSERT_EQ(RunIn(again.path(), exe.string(), {}).status, 0);
  EXPECT_EQ(ReadFileBytes(again.path() / "neu.txt"), "neu");

  const std::string stub = ReadFileBytes(VENDOLUX_LHA_SFX);
#ifdef VENDOLUX_SANITIZED
  // The sanitizer build instruments the extractor too (linked dynamically then, as the
  // sanitizers' runtimes must be).
  EXPECT_NE(stub.find("__asan_init"), std::string::npos);
  EXPECT_NE(stub.find("__ubsan_handle_"), std::string::npos);
  return;
#endif
  // Statically linked: no program header names an interpreter (PT_INTERP), so no shared
  // libraries are looked for.
  ASSERT_GT(stub.size(), 64u);
  ASSERT_EQ(stub.substr(0, 4),
            "\x7F"
            "ELF");
  const auto* bytes = reinterpret_cast<const unsigned char*>(stub.data());
  std::uint64_t phoff = 0;
  for (int i = 7; i >= 0; --i) phoff = (phoff << 8) | bytes[0x20 + i];
  const unsigned phentsize = LoadLe16(bytes + 0x36), phnum = LoadLe16(bytes + 0x38);
  ASSERT_LE(phoff + std::uint64_t{phentsize} * phnum, stub.size());
  for (unsigned i = 0; i < phnum; ++i) EXPECT_NE(LoadLe32(bytes + phoff + i * phentsize), 3u) << "PT_INTERP";
}

// Links whose texts each stay inside, but which lead outside through links made before
// them, or make a link made before them lead outside, or pass a link already in the
// target: refused, and nothing in the target resolves outside.
struct LinkChainCase {
  const char* name;
  std::string archive;
  std::vector<std::string> refused;  // "link -> text" as reported
  std::vector<std::string> made;     // links that are made
};

class LinkChains : public testing::TestWithParam<LinkChainCase> {};

TEST_P(LinkChains, AreJudgedByWhatTheyResolveTo) {
  const LinkChainCase& c = GetParam();
  TempDir dir;
  fs::create_directories(dir.path() / "kundendiskette");
  fs::create_directories(dir.path() / "outside");
  WriteFileBytes(dir.path() / "outside" / "victim", "Opfer");
  fs::create_symlink(dir.path() / "outside", dir.path() / "kundendiskette" / "escape");
  WriteFileBytes(dir.path() / "arc.lzh", c.archive);

  const ProgramRun run = Lha(dir.path(), {"e", "arc.lzh", "kundendiskette/"});
  EXPECT_EQ(run.status, 1);
  for (const std::string& link : c.refused)
    EXPECT_NE(run.err.find("Verweis " + link + " zeigt aus dem Zielverzeichnis hinaus"), std::string::npos)
        << link << "\n"
        << run.err;
  for (const std::string& link : c.made) EXPECT_TRUE(fs::is_symlink(dir.path() / "kundendiskette" / link)) << link;
  fs::remove(dir.path() / "kundendiskette" / "escape");  // the user's own link
  EXPECT_TRUE(LinksStayInside(dir.path() / "kundendiskette"));
  EXPECT_EQ(ReadFileBytes(dir.path() / "outside" / "victim"), "Opfer");
}

INSTANTIATE_TEST_SUITE_P(
    Archives, LinkChains,
    testing::Values(
        LinkChainCase{"ThroughEarlierLinks",
                      Ended(Link("u", ".") + Link("p1", "u/..") + Link("vendoplan.exe", "p1/../outside/victim")),
                      {"p1 -> u/.."},
                      {"u"}},
        LinkChainCase{
            "LaterLinkRedirectsAnEarlierOne", Ended(Link("a", "w/../victim") + Link("w", ".")), {"w -> ."}, {"a"}},
        LinkChainCase{"ThroughALinkInTheTarget",
                      Ended(Link("l", "escape/victim") + Member("ok.txt", "gut")),
                      {"l -> escape/victim"},
                      {}}),
    [](const testing::TestParamInfo<LinkChainCase>& info) { return std::string(info.param.name); });

TEST(LhaTool, ALinkMemberThatCannotBeMadeKeepsTheFileOfItsName) {
  TempDir dir;
  WriteFileBytes(dir.path() / "brief.txt", "meine Daten");
  WriteFileBytes(dir.path() / "arc.lzh", Ended(Link("brief.txt", std::string(5000, 'z'))));
  const ProgramRun run = Lha(dir.path(), {"e", "arc.lzh"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Verweis brief.txt kann nicht angelegt werden"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.path() / "brief.txt"), "meine Daten");
  EXPECT_EQ(Tree(dir.path()).size(), 2u) << "nothing left beside it";
}

// Names are taken literally, never as patterns; a name without a directory part selects a
// member of that file name only when it is the only one.
struct NameCase {
  const char* name;
  std::vector<std::string> archive;  // member paths
  std::string command;               // "d" or "e"
  std::vector<std::string> names;
  std::vector<std::string> selected;  // the members deleted or extracted
  std::string problem;                // in the error output, "" when none
};

class SelectedMembers : public testing::TestWithParam<NameCase> {};

TEST_P(SelectedMembers, AreExactlyThoseNamed) {
  const NameCase& c = GetParam();
  TempDir dir;
  std::string archive;
  for (const std::string& path : c.archive) archive += Member(path, path);
  WriteFileBytes(dir.path() / "arc.lzh", Ended(archive));
  fs::create_directory(dir.path() / "ziel");
  std::vector<std::string> args{c.command, "arc.lzh"};
  if (c.command == "e") args.push_back("ziel/");
  args.insert(args.end(), c.names.begin(), c.names.end());

  const ProgramRun run = Lha(dir.path(), args);
  EXPECT_EQ(run.status, c.problem.empty() ? 0 : 1) << run.err;
  if (!c.problem.empty()) {
    EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
  }
  std::vector<std::string> expected;
  if (c.command == "d") {
    for (const std::string& path : c.archive)
      if (std::find(c.selected.begin(), c.selected.end(), path) == c.selected.end()) expected.push_back(path);
    EXPECT_EQ(Paths(dir.path() / "arc.lzh"), expected);
  } else {
    std::map<std::string, std::string> files;
    for (const std::string& path : c.selected) files[path] = path;
    EXPECT_EQ(Tree(dir.path() / "ziel"), files);
  }
}

const std::vector<std::string> kInvoices = {"Rechnung [2024].pdf", "Rechnung 2.pdf", "Rechnung 0.pdf"};
const std::vector<std::string> kReadmes = {"readme.txt", "a/readme.txt", "b/readme.txt", "b/nur.txt"};
const std::vector<std::string> kTwoReadmes = {"a/readme.txt", "b/readme.txt"};

INSTANTIATE_TEST_SUITE_P(
    Names, SelectedMembers,
    testing::Values(
        NameCase{"BracketsAreNoPattern", kInvoices, "d", {"Rechnung [2024].pdf"}, {"Rechnung [2024].pdf"}, ""},
        NameCase{"StarIsNoPattern", kInvoices, "d", {"*"}, {}, "* ist nicht im Archiv"},
        NameCase{
            "QuestionMarkIsNoPattern", kInvoices, "e", {"Rechnung ?.pdf"}, {}, "Rechnung ?.pdf ist nicht im Archiv"},
        NameCase{"WholePathBeforeFileName", kReadmes, "d", {"readme.txt"}, {"readme.txt"}, ""},
        NameCase{"PathInADirectory", kReadmes, "d", {"a/readme.txt"}, {"a/readme.txt"}, ""},
        NameCase{"PathWithBackslash", kReadmes, "e", {"a\\readme.txt"}, {"a/readme.txt"}, ""},
        NameCase{"UniqueFileName", kReadmes, "e", {"nur.txt"}, {"b/nur.txt"}, ""},
        NameCase{"RepeatedPathDeletesEveryMemberOfIt",
                 {"readme.txt", "b/nur.txt", "readme.txt"},
                 "d",
                 {"readme.txt"},
                 {"readme.txt"},
                 ""},
        NameCase{"AmbiguousFileNameDeletesNothing",
                 kTwoReadmes,
                 "d",
                 {"readme.txt"},
                 {},
                 "readme.txt ist nicht eindeutig (a/readme.txt, b/readme.txt); nichts davon wird gelöscht"},
        NameCase{"AmbiguousFileNameExtractsNothing",
                 kTwoReadmes,
                 "e",
                 {"readme.txt"},
                 {},
                 "readme.txt ist nicht eindeutig (a/readme.txt, b/readme.txt); nichts davon wird extrahiert"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(LhaTool, DeletingTheListedNameOfTheMixedFixtureKeepsTheMemberInADirectory) {
  TempDir dir;
  fs::copy_file(fs::path(VENDOLUX_FIXTURES) / "lzh" / "lh2_222_l1_l0_mixed_eas.lzh", dir.path() / "arc.lzh");
  const ProgramRun run = Lha(dir.path(), {"d", "arc.lzh", "hello.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Members(dir.path() / "arc.lzh"), (std::vector<std::string>{"EAS\\hello.txt", "Apply-Ea.Cmd"}));
}

// A pipe in the archive's place is refused at once by every command.
TEST(LhaTool, APipeAsTheArchiveIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "arc.lzh").c_str(), 0600), 0);
  WriteFileBytes(dir.path() / "x.txt", "x");
  const std::vector<std::vector<std::string>> calls = {{"l", "arc.lzh"},
                                                       {"a", "arc.lzh", "x.txt"},
                                                       {"d", "arc.lzh", "x.txt"},
                                                       {"s", "arc.lzh"},
                                                       {"e", "arc.lzh", "ziel/"}};
  fs::create_directory(dir.path() / "ziel");
  for (const auto& call : calls) {
    const ProgramRun run = Lha(dir.path(), call);
    EXPECT_EQ(run.status, 1) << call[0];
    EXPECT_NE(run.err.find("arc.lzh ist keine normale Datei"), std::string::npos) << call[0] << "\n" << run.err;
  }
  EXPECT_TRUE(fs::is_fifo(dir.path() / "arc.lzh"));
  EXPECT_FALSE(fs::exists(dir.path() / "arc.exe"));
}

// An archive cut inside its third header: what can be read is extracted, and the exit
// status and a message say that the rest could not be; no self-extracting program is
// made of a part.
TEST(LhaTool, AnArchiveCutShortIsReportedAsSuch) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    names.push_back("teil" + std::to_string(i) + ".txt");
    WriteFileBytes(dir.path() / names.back(), Text(30 + i));
  }
  std::vector<std::string> add{"a", "ganz.lzh"};
  add.insert(add.end(), names.begin(), names.end());
  ASSERT_EQ(Lha(dir.path(), add).status, 0);
  ArchiveIndex index;
  std::string error;
  ASSERT_TRUE(WalkArchive((dir.path() / "ganz.lzh").string(), index, error)) << error;
  ASSERT_EQ(index.members.size(), 5u);
  WriteFileBytes(dir.path() / "arc.lzh",
                 ReadFileBytes(dir.path() / "ganz.lzh").substr(0, index.members[2].offset + 10));

  fs::create_directory(dir.path() / "ziel");
  const ProgramRun extract = Lha(dir.path(), {"e", "arc.lzh", "ziel/"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("arc.lzh: hinter den gelesenen Dateien folgen unlesbare Daten"), std::string::npos)
      << extract.err;
  EXPECT_EQ(Tree(dir.path() / "ziel").size(), 2u);

  const ProgramRun make = Lha(dir.path(), {"s", "arc.lzh"});
  EXPECT_EQ(make.status, 1);
  EXPECT_NE(make.err.find("unlesbare Daten"), std::string::npos) << make.err;
  EXPECT_FALSE(fs::exists(dir.path() / "arc.exe"));

  // A self-extracting program whose end mark is gone says so too.
  ASSERT_EQ(Lha(dir.path(), {"s", "ganz.lzh"}).status, 0);
  std::string program = ReadFileBytes(dir.path() / "ganz.exe");
  program.erase(program.size() - kSfxTrailerSize - 1, 1);
  WriteFileBytes(dir.path() / "ganz.exe", program);
  TempDir scratch;
  const ProgramRun run = RunIn(scratch.path(), (dir.path() / "ganz.exe").string(), {});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("unvollständig"), std::string::npos) << run.err;
  EXPECT_EQ(Tree(scratch.path()).size(), 5u);
}

// A member whose sizes need the 64-bit extended header (a 5 GiB file of zeros): liblhasa
// reads only the low 32 bits, so it is refused, never written short.
TEST(LhaTool, AMemberBeyond4GiBIsRefusedByEveryCommand) {
  TempDir dir;
  const fs::path fixture = fs::path(VENDOLUX_FIXTURES) / "lzh" / "morphos2717_l2_lh5_huge.lzh";
  fs::copy_file(fixture, dir.path() / "arc.lzh");
  WriteFileBytes(dir.path() / "x.txt", "x");
  fs::create_directory(dir.path() / "ziel");
  for (const std::vector<std::string>& call : std::vector<std::vector<std::string>>{
           {"e", "arc.lzh", "ziel/"}, {"l", "arc.lzh"}, {"a", "arc.lzh", "x.txt"}, {"s", "arc.lzh"}}) {
    const ProgramRun run = Lha(dir.path(), call);
    EXPECT_EQ(run.status, 1) << call[0];
    if (call[0] != "a") {
      EXPECT_NE(run.err.find("zero.bin: größer als 4 GiB"), std::string::npos) << call[0] << "\n" << run.err;
    }
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "ziel"));
  EXPECT_EQ(ReadFileBytes(dir.path() / "arc.lzh"), ReadFileBytes(fixture));
  EXPECT_FALSE(fs::exists(dir.path() / "arc.exe"));
}

// The archive is rewritten as the parameter file is saved: a link stays a link and the
// file it names gets the new archive, every hard link sees it, owner and group stay.
struct RewriteCase {
  const char* name;
  void (*prepare)(const fs::path& dir);  // makes arc.lzh (and more names) from old.lzh
  const char* written;                   // the name given to the archiver
  const char* file;                      // the file that holds the new archive
  bool needsRoot;
};

class Rewriting : public testing::TestWithParam<RewriteCase> {};

TEST_P(Rewriting, KeepsLinksAndOwner) {
  const RewriteCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to give the archive another owner";
  TempDir dir;
  WriteFileBytes(dir.path() / "alt.txt", "alt");
  WriteFileBytes(dir.path() / "neu.txt", "neu");
  ASSERT_EQ(Lha(dir.path(), {"a", "old.lzh", "alt.txt"}).status, 0);
  c.prepare(dir.path());
  struct stat before {};
  ASSERT_EQ(::stat((dir.path() / c.file).c_str(), &before), 0);

  const ProgramRun run = Lha(dir.path(), {"a", c.written, "neu.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Paths(dir.path() / c.file), (std::vector<std::string>{"alt.txt", "neu.txt"}));
  EXPECT_EQ(Extracted(dir.path() / c.file),
            (std::map<std::string, std::string>{{"alt.txt", "alt"}, {"neu.txt", "neu"}}));
  struct stat after {};
  ASSERT_EQ(::stat((dir.path() / c.file).c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  // Every name of the archive sees the new one.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    struct stat other {};
    if (::stat(entry.path().c_str(), &other) == 0 && other.st_ino == before.st_ino) {
      EXPECT_EQ(ReadFileBytes(entry.path()), ReadFileBytes(dir.path() / c.file)) << entry.path();
    }
  }
  if (fs::is_symlink(dir.path() / c.written)) {
    EXPECT_EQ(fs::read_symlink(dir.path() / c.written), "echt/arc.lzh");
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, Rewriting,
                         testing::Values(RewriteCase{"SymbolicLink",
                                                     [](const fs::path& d) {
                                                       fs::create_directory(d / "echt");
                                                       fs::rename(d / "old.lzh", d / "echt" / "arc.lzh");
                                                       fs::create_symlink("echt/arc.lzh", d / "arc.lzh");
                                                     },
                                                     "arc.lzh", "echt/arc.lzh", false},
                                         RewriteCase{"HardLink",
                                                     [](const fs::path& d) {
                                                       fs::rename(d / "old.lzh", d / "arc.lzh");
                                                       fs::create_hard_link(d / "arc.lzh", d / "zweiter Name.lzh");
                                                     },
                                                     "arc.lzh", "arc.lzh", false},
                                         RewriteCase{"OtherOwner",
                                                     [](const fs::path& d) {
                                                       fs::rename(d / "old.lzh", d / "arc.lzh");
                                                       ASSERT_EQ(::chown((d / "arc.lzh").c_str(), test::kNobody,
                                                                         test::kNobody),
                                                                 0);
                                                       fs::permissions(d / "arc.lzh", fs::perms(0640));
                                                     },
                                                     "arc.lzh", "arc.lzh", true}),
                         [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// Temporary files of ours that a killed run left behind go with the next run for the same
// target (archive or extracted file: one naming scheme); one still in use stays.
TEST(LhaTool, StaleTemporaryFilesAreRemovedByTheNextRun) {
  TempDir dir;
  WriteFileBytes(dir.path() / "x.txt", "x");
  WriteFileBytes(dir.path() / "y.txt", "y");
  WriteFileBytes(dir.path() / ".arc.lzh.vlxneu", std::string(10000, 's'));
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "x.txt", "y.txt"}).status, 0);
  EXPECT_FALSE(fs::exists(dir.path() / ".arc.lzh.vlxneu"));

  fs::create_directories(dir.path() / "ziel");
  WriteFileBytes(dir.path() / "ziel" / ".x.txt.vlxneu", "liegengeblieben");
  WriteFileBytes(dir.path() / "ziel" / ".y.txt.vlxneu", "in Arbeit");
  const int inUse = ::open((dir.path() / "ziel" / ".y.txt.vlxneu").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(inUse, 0);
  ASSERT_EQ(::flock(inUse, LOCK_EX), 0);
  const ProgramRun run = Lha(dir.path(), {"e", "arc.lzh", "ziel/"});
  ::close(inUse);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(dir.path() / "ziel" / ".x.txt.vlxneu"));
  EXPECT_EQ(ReadFileBytes(dir.path() / "ziel" / ".y.txt.vlxneu"), "in Arbeit");
  EXPECT_EQ(ReadFileBytes(dir.path() / "ziel" / "x.txt"), "x");
  EXPECT_EQ(ReadFileBytes(dir.path() / "ziel" / "y.txt"), "y");
}

// "m" removes only the sources it added: one it cannot read (for an ordinary user) and one
// too large for the archive (for anyone) stay where they are.
TEST(LhaTool, MoveKeepsTheSourcesItCouldNotAdd) {
  TempDir dir;
  WriteFileBytes(dir.path() / "gut.txt", "gut");
  WriteFileBytes(dir.path() / "unlesbar.txt", "geheim");
  fs::permissions(dir.path() / "unlesbar.txt", fs::perms::none);
  const bool readable = std::ifstream(dir.path() / "unlesbar.txt").good();  // as root
  { std::ofstream big(dir.path() / "gross.bin"); }
  fs::resize_file(dir.path() / "gross.bin", 0x100000000ull);  // 4 GiB: a hole, no data
  const ProgramRun run = Lha(dir.path(), {"m", "arc.lzh", "gut.txt", "unlesbar.txt", "gross.bin"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("gross.bin ist zu groß für ein LZH-Archiv (höchstens 4 GiB)"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir.path() / "gut.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "gross.bin"));
  EXPECT_EQ(fs::exists(dir.path() / "unlesbar.txt"), !readable);
  const std::vector<std::string> added =
      readable ? std::vector<std::string>{"gut.txt", "unlesbar.txt"} : std::vector<std::string>{"gut.txt"};
  EXPECT_EQ(Paths(dir.path() / "arc.lzh"), added);
}

// Runs vendolux-lha in `dir` with the call logger: the directory syncs and removals it made,
// one line each.
std::string LoggedCalls(const fs::path& dir, const std::vector<std::string>& args) {
  TempDir logDir;
  const std::string log = logDir.File("calls.log");
  const ProgramRun run = Lha(
      dir, args,
      {"LD_PRELOAD=" VENDOLUX_CALL_LOG_LIBRARY, "VENDOLUX_CALL_LOG=" + log, "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(run.status, 0) << run.err;
  return fs::exists(log) ? ReadFileBytes(log) : "";
}

// "m" removes its sources only once the archive's new name is on the disk.
TEST(LhaTool, MoveSyncsTheArchivesDirectoryBeforeRemovingTheSources) {
  TempDir dir;
  WriteFileBytes(dir.path() / "x.txt", "x");
  const std::string calls = LoggedCalls(dir.path(), {"m", "arc.lzh", "x.txt"});
  EXPECT_FALSE(fs::exists(dir.path() / "x.txt"));
  const std::size_t removed = calls.find("unlink x.txt\n");
  ASSERT_NE(removed, std::string::npos) << calls;
  EXPECT_NE(calls.substr(0, removed).find("fsync directory\n"), std::string::npos) << calls;
}

// An archive emptied by "d" is gone for good once it says so: its directory is synced.
TEST(LhaTool, DeletingEveryMemberSyncsTheDirectoryOfTheRemovedArchive) {
  TempDir dir;
  WriteFileBytes(dir.path() / "x.txt", "x");
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "x.txt"}).status, 0);
  const std::string calls = LoggedCalls(dir.path(), {"d", "arc.lzh", "x.txt"});
  EXPECT_FALSE(fs::exists(dir.path() / "arc.lzh"));
  const std::size_t removed = calls.find("unlink arc.lzh\n");
  ASSERT_NE(removed, std::string::npos) << calls;
  EXPECT_NE(calls.find("fsync directory\n", removed), std::string::npos) << calls;
}

// A new archive gets the mode of a new file, masked by the umask; a new self-extracting
// program the same with the executable bits beside the reading bits.
TEST(LhaTool, NewArchivesAndProgramsGetTheirModeFromTheUmask) {
  const struct {
    mode_t umask;
    unsigned archive, program;
  } cases[] = {{022, 0644, 0755}, {027, 0640, 0750}, {077, 0600, 0700}};
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.path() / "x.txt", "x");
    const mode_t previous = ::umask(c.umask);
    const ProgramRun add = Lha(dir.path(), {"a", "neu.lzh", "x.txt"});
    const ProgramRun make = Lha(dir.path(), {"s", "neu.lzh"});
    ::umask(previous);
    ASSERT_EQ(add.status, 0) << add.err;
    ASSERT_EQ(make.status, 0) << make.err;
    struct stat archive {};
    struct stat program {};
    ASSERT_EQ(::stat((dir.path() / "neu.lzh").c_str(), &archive), 0);
    ASSERT_EQ(::stat((dir.path() / "neu.exe").c_str(), &program), 0);
    EXPECT_EQ(archive.st_mode & 07777, c.archive) << c.umask;
    EXPECT_EQ(program.st_mode & 07777, c.program) << c.umask;
  }
}

// Every fixture that extracting unpacks: its self-extracting program is listed by lhasa
// (which looks for the archive near the start of the file only) and writes exactly the
// files extracting writes, MacBinary-wrapped members, -lh1- and absolute paths included.
// Where extracting fails, no program is made.
TEST(LhaTool, SelfExtractingProgramsOfTheFixturesWriteWhatExtractingWrites) {
  const fs::path fixtures = fs::path(VENDOLUX_FIXTURES) / "lzh";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fixtures)) {
    const std::string name = entry.path().filename().string();
    if (name == "MANIFEST.md") continue;
    SCOPED_TRACE(name);
    TempDir dir, extracted, selfExtracted;
    fs::copy_file(entry.path(), dir.path() / "arc.lzh");
    const ProgramRun extract = Lha(extracted.path(), {"e", (dir.path() / "arc.lzh").string()});
    const std::map<std::string, std::string> files = Tree(extracted.path());
    const ProgramRun make = Lha(dir.path(), {"s", "arc.lzh"});
    if (extract.status != 0 || files.empty()) {
      EXPECT_NE(make.status, 0) << make.out;
      EXPECT_FALSE(fs::exists(dir.path() / "arc.exe"));
      continue;
    }
    ++compared;
    ASSERT_EQ(make.status, 0) << make.err;
    const ProgramRun run = RunIn(selfExtracted.path(), (dir.path() / "arc.exe").string(), {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Tree(selfExtracted.path()), files);
#ifdef VENDOLUX_SANITIZED
    // The sanitizer build's extractor is instrumented and linked dynamically: too large for
    // lhasa, which looks for the archive in the first 64 KiB only.
    continue;
#endif
    const ProgramRun listing = Lhasa(dir.path(), {"l", "arc.exe"});
    EXPECT_EQ(listing.status, 0);
    std::string listed = listing.out;
    std::transform(listed.begin(), listed.end(), listed.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [path, bytes] : files) {
      std::string base = WithoutControls(fs::path(path).filename().string());  // lhasa shows them as "?"
      std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_NE(listed.find(base), std::string::npos) << base << " not listed by lhasa:\n" << listing.out;
    }
  }
  EXPECT_GE(compared, 25);
}

// A link at the name of the new program gives way to it: nothing is written through a
// link "s" did not make.
TEST(LhaTool, SelfExtractingProgramReplacesALinkAtItsName) {
  TempDir dir;
  WriteFileBytes(dir.path() / "a.txt", "a");
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", "a.txt"}).status, 0);
  WriteFileBytes(dir.path() / "fremd", "fremd");
  fs::create_symlink("fremd", dir.path() / "arc.exe");
  const ProgramRun run = Lha(dir.path(), {"s", "arc.lzh"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.path() / "fremd"), "fremd");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "arc.exe"));
  EXPECT_EQ(DetectArchiveType((dir.path() / "arc.exe").string()), kArchiveTypeLevel0);
}

// What the self-extracting program does besides extracting: --help, existing files kept
// unless --overwrite, the count of files written last, the executable bit kept, and the
// time of extracting for a member without a time stamp.
TEST(LhaTool, SelfExtractingProgramKeepsExistingFilesModesAndMissingTimes) {
  TempDir dir;
  WriteFileBytes(dir.path() / "start.sh", "#!/bin/sh\necho hallo\n");
  fs::permissions(dir.path() / "start.sh", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  WriteFileBytes(dir.path() / "liesmich.txt", Text(50));
  fs::permissions(dir.path() / "liesmich.txt", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Lha(dir.path(), {"a", "prog.lzh", "start.sh", "liesmich.txt"}).status, 0);
  // A member whose time field is 0, as PMarc and LArc leave it.
  std::string archive = ReadFileBytes(dir.path() / "prog.lzh");
  MemberHeader undated;
  std::memcpy(undated.method, "-lh0-", 6);
  undated.packedSize = undated.originalSize = 5;
  undated.crc = Crc16(0, "alt\r\n", 5);
  undated.path = "alt.txt";
  archive.insert(archive.size() - 1, BuildLevel2Header(undated) + "alt\r\n");
  WriteFileBytes(dir.path() / "prog.lzh", archive);
  ASSERT_EQ(Lha(dir.path(), {"s", "prog.lzh"}).status, 0);
  const std::string program = (dir.path() / "prog.exe").string();

  const ProgramRun help = RunIn(dir.path(), program, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("selbstentpackendes Archiv"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--overwrite"), std::string::npos) << help.out;
  EXPECT_FALSE(fs::exists(dir.path() / "alt.txt")) << "--help extracts nothing";
  EXPECT_EQ(RunIn(dir.path(), program, {"--bitte"}).status, 2);

  TempDir out;
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  const ProgramRun first = RunIn(out.path(), program, {});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.out.ends_with("3 Dateien extrahiert.\n")) << first.out;
  const auto permissions = [&](const char* name) {
    return fs::status(out.path() / name).permissions() & fs::perms::all;
  };
  EXPECT_EQ(permissions("start.sh"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(permissions("liesmich.txt"), fs::perms::owner_read | fs::perms::owner_write);
  struct stat info {};
  ASSERT_EQ(::stat((out.path() / "alt.txt").c_str(), &info), 0);
  EXPECT_GE(static_cast<std::int64_t>(info.st_mtime), before - 1) << "an undated member keeps the time of extracting";

  WriteFileBytes(out.path() / "liesmich.txt", "eigene Änderung");
  const ProgramRun again = RunIn(out.path(), program, {});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFileBytes(out.path() / "liesmich.txt"), "eigene Änderung");
  for (const char* name : {"start.sh", "liesmich.txt", "alt.txt"})
    EXPECT_NE(again.out.find(std::string("Übersprungen: ") + name), std::string::npos) << again.out;
  EXPECT_TRUE(again.out.ends_with("0 Dateien extrahiert.\n")) << again.out;

  const ProgramRun overwrite = RunIn(out.path(), program, {"--overwrite"});
  EXPECT_EQ(overwrite.status, 0) << overwrite.err;
  EXPECT_EQ(ReadFileBytes(out.path() / "liesmich.txt"), Text(50));
  EXPECT_EQ(overwrite.out.find("Übersprungen"), std::string::npos) << overwrite.out;
  EXPECT_TRUE(overwrite.out.ends_with("3 Dateien extrahiert.\n")) << overwrite.out;
}

TEST(LhaTool, OfOneNameTwiceTheLaterMemberWinsInEveryExtraction) {
  TempDir dir;
  WriteFileBytes(dir.path() / "doppelt.lzh",
                 Ended(Member("a.txt", "eins\n") + Member("b.txt", "b\n") + Member("a.txt", "zwei\n")));
  ASSERT_EQ(Lha(dir.path(), {"s", "doppelt.lzh"}).status, 0);
  const std::map<std::string, std::string> later = {{"a.txt", "zwei\n"}, {"b.txt", "b\n"}};

  TempDir byArchiver, bySelfExtractor, withOwnFile;
  ASSERT_EQ(Lha(dir.path(), {"e", "doppelt.lzh", byArchiver.path().string() + "/"}).status, 0);
  EXPECT_EQ(Tree(byArchiver.path()), later);
  const std::string program = (dir.path() / "doppelt.exe").string();
  const ProgramRun run = RunIn(bySelfExtractor.path(), program, {});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Tree(bySelfExtractor.path()), later);
  EXPECT_EQ(run.out.find("Übersprungen"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("2 Dateien extrahiert.\n")) << run.out;

  WriteFileBytes(withOwnFile.path() / "a.txt", "eigen\n");
  EXPECT_EQ(RunIn(withOwnFile.path(), program, {}).status, 0);
  EXPECT_EQ(ReadFileBytes(withOwnFile.path() / "a.txt"), "eigen\n");
}

// Names that name no file below the target are refused with their reason: "c:" (a drive
// alone) is no ".."; s leaves such a member out and still writes the rest.
TEST(LhaTool, ANameOfADriveAloneIsRefusedForWhatItIs) {
  TempDir dir;
  WriteFileBytes(dir.path() / "arc.lzh", Ended(Member("c:", "Laufwerk") + Member("gut.txt", "gut")));
  const std::string reason = "c:: der Name nennt keine Datei (nur Laufwerk, \".\" oder Trennzeichen)";
  TempDir target;
  const ProgramRun extract = Lha(dir.path(), {"e", "arc.lzh", target.path().string() + "/"});
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find(reason + ", wird nicht extrahiert"), std::string::npos) << extract.err;
  EXPECT_EQ(Tree(target.path()), (std::map<std::string, std::string>{{"gut.txt", "gut"}}));

  const ProgramRun made = Lha(dir.path(), {"s", "arc.lzh"});
  EXPECT_EQ(made.status, 1);
  EXPECT_NE(made.err.find(reason + ", das selbstentpackende Programm nimmt die Datei nicht auf"), std::string::npos)
      << made.err;
  TempDir bySelfExtractor;
  EXPECT_EQ(RunIn(bySelfExtractor.path(), (dir.path() / "arc.exe").string(), {}).status, 0);
  EXPECT_EQ(Tree(bySelfExtractor.path()), (std::map<std::string, std::string>{{"gut.txt", "gut"}}));
}

// A self-extracting program (made by hand) whose member name ends at a zero byte after
// "..": the name is "..", refused as such, with and without --overwrite.
TEST(LhaTool, SelfExtractorRefusesAParentNameForWhatItIs) {
  TempDir dir;
  MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.path = std::string("..\0/x", 5);
  header.packedSize = header.originalSize = 4;
  header.crc = Crc16(0, "boes", 4);
  const std::string stub = ReadFileBytes(VENDOLUX_LHA_SFX);
  const std::string program = (dir.path() / "boese.exe").string();
  WriteFileBytes(program,
                 stub + *BuildLevel0Header(header) + "boes" + std::string(1, '\0') + BuildSfxTrailer(stub.size()));
  fs::permissions(program, fs::perms::owner_all);
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--overwrite"}}) {
    TempDir out;
    const ProgramRun run = RunIn(out.path(), program, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "..: \"..\" im Namen, wird nicht extrahiert\n");
    EXPECT_EQ(run.out.find("Übersprungen"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(out.path()));
  }
}

// What the extractor could not write whole makes no program: a damaged member, a name too
// long for its headers, nothing but links.
TEST(LhaTool, SelfExtractingProgramIsNotWrittenForWhatTheExtractorCannotTake) {
  std::string damaged = Member("kaputt.txt", "Inhalt");
  damaged.back() = 'u';
  const struct {
    const char* name;
    std::string archive;
    const char* message;
  } cases[] = {
      {"DamagedMember", Ended(Member("gut.txt", "gut") + damaged),
       "kaputt.txt: CRC-Fehler, die Daten sind beschädigt; ./arc.exe wird nicht geschrieben"},
      {"NameTooLong", Ended(Member(std::string(230, 'n'), "x")),
       ": der Name ist zu lang für ein selbstentpackendes Programm; ./arc.exe wird nicht geschrieben"},
      {"OnlyLinks", Ended(Link("verweis", "ziel.txt")),
       "arc.lzh enthält keine Dateien; ./arc.exe wird nicht geschrieben"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir.path() / "arc.lzh", c.archive);
    const ProgramRun run = Lha(dir.path(), {"s", "arc.lzh"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / "arc.exe"));
  }
}

// A self-extracting archive named NAME.exe is not made into a program over itself, however
// it is named: the program would be written where the archive is still read, in place where
// the file has a further hard link.
TEST(LhaTool, SelfExtractingProgramIsNotWrittenOverItsOwnArchive) {
  const fs::path fixture = fs::path(VENDOLUX_FIXTURES) / "lzh" / "lha213_sfx_l0_lh5.exe";
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "with a further hard link" : "one name");
    TempDir dir;
    fs::copy_file(fixture, dir.path() / "prog.exe");
    if (hardLink) fs::create_hard_link(dir.path() / "prog.exe", dir.path() / "zweit.exe");
    for (const char* archive : {"prog.exe", "./prog.exe"}) {
      const ProgramRun run = Lha(dir.path(), {"s", archive});
      EXPECT_EQ(run.status, 1) << archive;
      EXPECT_NE(run.err.find("prog.exe ist das Archiv selbst"), std::string::npos) << archive << ": " << run.err;
      EXPECT_TRUE(ReadFileBytes(dir.path() / "prog.exe") == ReadFileBytes(fixture)) << archive;
    }
  }
}

// A stored level-0 member as a self-extracting program holds it; `crc` 0 stands for the right one.
std::string Level0Member(const std::string& path, const std::string& data, const char* method = "-lh0-",
                         std::uint16_t crc = 0) {
  MemberHeader header;
  std::memcpy(header.method, method, 6);
  header.packedSize = header.originalSize = static_cast<std::uint32_t>(data.size());
  header.crc = crc ? crc : Crc16(0, data.data(), data.size());
  header.time = 1000000000;
  header.path = path;
  header.hasMode = true;
  header.mode = 0100644;
  return *BuildLevel0Header(header) + data;
}

// Self-extracting programs made by hand (the extractor, the members, the end mark, the
// trailer) that "s" would never write: what the extractor refuses is named, the rest is
// extracted, and the exit status is 1.
TEST(LhaTool, SelfExtractingProgramRefusesWhatItCannotTrustWithStatus1) {
  std::string damagedHeader = Level0Member("gut.txt", "gut");
  damagedHeader[15] = static_cast<char>(damagedHeader[15] ^ 1);  // the time: the checksum no longer fits
  const struct {
    const char* name;
    std::string members;
    std::string afterEndMark;
    std::map<std::string, std::string> files;  // below the directory it runs in
    const char* message;
  } cases[] = {
      {"HeaderChecksum", damagedHeader, "", {}, "Das Archiv in diesem Programm ist beschädigt."},
      {"UnknownMethod",
       Level0Member("alt.txt", "alt", "-lh1-") + Level0Member("gut.txt", "gut"),
       "",
       {{"innen/gut.txt", "gut"}},
       "alt.txt: unbekannte Methode, wird nicht extrahiert"},
      {"Crc",
       Level0Member("kaputt.txt", "kaputt", "-lh0-", 0x1234) + Level0Member("gut.txt", "gut"),
       "",
       {{"innen/gut.txt", "gut"}},
       "kaputt.txt: CRC-Fehler, die Daten sind beschädigt; nicht extrahiert"},
      {"BytesAfterTheEndMark",
       Level0Member("gut.txt", "gut"),
       "x",
       {{"innen/gut.txt", "gut"}},
       "Das Archiv in diesem Programm ist beschädigt."},
  };
  const std::string stub = ReadFileBytes(VENDOLUX_LHA_SFX);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path program = dir.path() / "prog.exe";
    WriteFileBytes(program, stub + c.members + std::string(1, '\0') + c.afterEndMark + BuildSfxTrailer(stub.size()));
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directories(dir.path() / "aus" / "innen");
    const ProgramRun run = RunIn(dir.path() / "aus" / "innen", program.string(), {});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Tree(dir.path() / "aus"), c.files);
  }
  // A ".." step in a directory is dropped as the one reader (and lhasa) drops it: the file
  // lands inside, as e extracts it.
  {
    TempDir dir;
    const fs::path program = dir.path() / "prog.exe";
    WriteFileBytes(program,
                   stub + Level0Member("../boese.txt", "böse") + std::string(1, '\0') + BuildSfxTrailer(stub.size()));
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directories(dir.path() / "aus" / "innen");
    EXPECT_EQ(RunIn(dir.path() / "aus" / "innen", program.string(), {}).status, 0);
    EXPECT_EQ(Tree(dir.path() / "aus"), (std::map<std::string, std::string>{{"innen/boese.txt", "böse"}}));
  }
  // The extractor alone holds no archive at all.
  TempDir scratch;
  const ProgramRun alone = RunIn(scratch.path(), VENDOLUX_LHA_SFX, {});
  EXPECT_EQ(alone.status, 1);
  EXPECT_NE(alone.err.find("Dieses Programm enthält kein Archiv."), std::string::npos) << alone.err;
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// Extracted files, by the archiver and by the self-extracting program, get the member's time
// and its permission bits masked by the umask; set-user-ID, set-group-ID and sticky bits
// never come back from an archive, for root neither (the owner is not restored, so they
// would lend the extracting user's rights to the archive's program).
TEST(LhaTool, ExtractedFilesGetTheMembersTimeAndPermissionsMaskedByTheUmaskWithoutSetIdBits) {
  const struct {
    const char* name;
    unsigned stored;
  } cases[] = {
      {"start.sh", 0100750}, {"alle.txt", 0100666},    {"offen", 0100777},  {"privat", 0100600},
      {"setuid", 0104755},   {"setuid-alle", 0104777}, {"setgid", 0102755}, {"sticky", 0101755},
  };
  TempDir dir;
  std::string archive;
  for (const auto& c : cases) {
    MemberHeader header;
    std::memcpy(header.method, "-lh0-", 6);
    header.packedSize = header.originalSize = static_cast<std::uint32_t>(std::strlen(c.name));
    header.crc = Crc16(0, c.name, std::strlen(c.name));
    header.path = c.name;
    header.time = 1000000000;
    header.hasMode = true;
    header.mode = c.stored;
    archive += BuildLevel2Header(header) + c.name;
  }
  WriteFileBytes(dir.path() / "arc.lzh", Ended(archive));
  ASSERT_EQ(Lha(dir.path(), {"s", "arc.lzh"}).status, 0);
  const mode_t previous = ::umask(022);
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
    ::umask(mask);  // the programs started inherit it
    TempDir extracted, selfExtracted;
    const ProgramRun extract = Lha(extracted.path(), {"e", (dir.path() / "arc.lzh").string()});
    const ProgramRun run = RunIn(selfExtracted.path(), (dir.path() / "arc.exe").string(), {});
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& c : cases) {
      for (const fs::path& where : {extracted.path(), selfExtracted.path()}) {
        struct stat info {};
        ASSERT_EQ(::stat((where / c.name).c_str(), &info), 0) << c.name;
        EXPECT_EQ(info.st_mode & 07777, c.stored & 0777 & ~mask)
            << c.name << " umask " << Octal(mask) << " in " << where;
        EXPECT_EQ(info.st_mtime, 1000000000) << c.name << " in " << where;
      }
    }
  }
  ::umask(previous);
}

TEST(LhaTool, SelfExtractingProgramShowsNamesAsTheArchiverListsThem) {
  TempDir dir;
  const std::string c1 =
      "csi\xC2\x9B"
      "2J.txt";
  WriteFileBytes(dir.path() / "arc.lzh", Ended(Member("a\x1b[2J.txt", "Inhalt") + Member(c1, "C1")));
  ASSERT_EQ(Lha(dir.path(), {"s", "arc.lzh"}).status, 0);
  TempDir scratch;
  const ProgramRun run = RunIn(scratch.path(), (dir.path() / "arc.exe").string(), {});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ControlCharacters(run.out) + ControlCharacters(run.err), 0) << run.out;
  const std::string listed = Lha(dir.path(), {"l", "arc.lzh"}).out;
  for (const char* name : {"a?[2J.txt", "csi?2J.txt"}) {
    EXPECT_NE(run.out.find(std::string("Extrahiert: ") + name), std::string::npos) << run.out;
    EXPECT_NE(listed.find(name), std::string::npos) << listed;
  }
}

TEST(LhaTool, FindsTheExtractorBesideItOrWhereItIsInstalled) {
  TempDir dir;
  fs::create_directories(dir.path() / "bin");
  fs::create_directories(dir.path() / "lib" / "vendolux");
  const std::string program = (dir.path() / "bin" / "vendolux-lha").string();
  const std::string beside = (dir.path() / "bin" / "vendolux-lha-sfx").string();
  const fs::path installed = dir.path() / "bin" / ".." / "lib" / "vendolux" / "vendolux-lha-sfx";
  EXPECT_EQ(FindSfxStub(program, "../lib/vendolux"), beside) << "none: the name beside it for the message";
  WriteFileBytes(installed, "stub");
  EXPECT_EQ(FindSfxStub(program, "../lib/vendolux"), installed.string());
  EXPECT_EQ(FindSfxStub(program, (dir.path() / "lib" / "vendolux").string()),
            (dir.path() / "lib" / "vendolux" / "vendolux-lha-sfx").string());
  WriteFileBytes(beside, "stub");
  EXPECT_EQ(FindSfxStub(program, "../lib/vendolux"), beside) << "the build tree's own comes first";
}

// The synopsis: what --help prints up to its first empty line.
std::string LhaSynopsis(const std::string& help) { return help.substr(0, help.find("\n\n") + 1); }

TEST(LhaTool, HelpAndVersionOnTheOutputWrongCallsSayWhatWasWrongThenTheSynopsis) {
  TempDir dir;
  const ProgramRun help = Lha(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Aufruf: vendolux-lha [-q] BEFEHL [--] ARCHIV", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("vendolux-lha --help | --version\n"), std::string::npos) << help.out;
  EXPECT_EQ(Lha(dir.path(), {"-h"}).out, help.out) << "-h is --help";
  // Each command and option in a line of its own.
  for (const char* line :
       {"\n  a   ", "\n  e   ", "\n  x   wie e\n", "\n  t   ", "\n  v   ", "\n  -q  ", "\n  --  ", "\n  -   "})
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  const std::string synopsis = LhaSynopsis(help.out);

  const ProgramRun version = Lha(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vendolux-lha " VENDOLUX_VERSION "\n");

  const struct {
    std::vector<std::string> args;
    std::string problem;
  } calls[] = {
      {{}, "es fehlt der Befehl"},
      {{"x"}, "es fehlt das Archiv"},
      {{"--hilfe"}, "unbekannte Option „--hilfe“; möglich ist -q"},
      {{"--help", "a"}, "unbekannte Option „--help“"},
      {{"a"}, "es fehlt das Archiv"},
      {{"ab", "arc.lzh"}, "unbekannter Befehl „ab“; möglich sind a, m, u, f, d, e, x, l, v, t und s"},
      {{"q", "arc.lzh"}, "unbekannter Befehl „q“"},
      {{"s", "a.lzh", "d/", "e/"}, "ein Argument zu viel: „e/“"},
      {{"a", "-", "f"}, "„-“ (Standardeingabe) ist als Archiv nur bei l, v und t möglich"},
      {{"e", "--", "-"}, "„-“ (Standardeingabe) ist als Archiv nur bei l, v und t möglich"},
  };
  for (const auto& call : calls) {
    const ProgramRun run = Lha(dir.path(), call.args);
    EXPECT_EQ(run.status, 2) << call.problem;
    EXPECT_EQ(run.out, "") << call.problem;
    EXPECT_TRUE(run.err.starts_with("vendolux-lha: " + call.problem)) << run.err;
    EXPECT_TRUE(run.err.ends_with(".\n" + synopsis)) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(dir.path())) << "a wrong call writes nothing";
}

// Where the archiver's standard output goes in a run of the conventions' table.
enum class Output { kFile, kFull, kClosedPipe };

struct RawRun {
  int status = -1;  // -1: ended by a signal
  int signal = 0;
  std::string out, err;
};

// Runs vendolux-lha in `cwd` with `input` as standard input and the given output.
RawRun LhaRaw(const fs::path& cwd, const std::vector<std::string>& args, const std::string& input, Output output) {
  TempDir capture;
  const std::string inPath = capture.File("in"), outPath = capture.File("out"), errPath = capture.File("err");
  WriteFileBytes(inPath, input);
  test::ProgramStart start;
  start.cwd = cwd;
  start.out = output == Output::kFull         ? test::OpenBrokenOutput(test::BrokenOutput::kDiskFull)
              : output == Output::kClosedPipe ? test::OpenBrokenOutput(test::BrokenOutput::kClosedPipe)
                                              : test::OpenForWriting(outPath);
  start.in = test::OpenForReading(inPath);
  start.err = test::OpenForWriting(errPath);
  RawRun run;
  if (start.out >= 0 && start.in >= 0 && start.err >= 0) {
    const test::ProgramEnd end = test::RunProgram(VENDOLUX_LHA, args, start);
    run = {end.status, end.signal, output == Output::kFile ? ReadFileBytes(outPath) : "", ReadFileBytes(errPath)};
  }
  for (const int fd : {start.out, start.in, start.err})
    if (fd >= 0) ::close(fd);
  return run;
}

struct ConventionCase {
  std::string name;
  std::vector<std::string> args;
  bool archiveOnInput;  // standard input holds the archive
  Output output;
  int status;       // -1: ended by SIGPIPE
  std::string out;  // a part of standard output; empty: nothing there
  std::string err;  // a part of the error stream; empty: nothing there
};
void PrintTo(const ConventionCase& c, std::ostream* os) { *os << c.name; }

class Conventions : public ::testing::TestWithParam<ConventionCase> {};

// "--" ends the options, "-" is standard input for the commands that only read, x t v
// and -q, and lost output: a full disk is an error with a message, a closed pipe ends
// quietly as SIGPIPE would.
TEST_P(Conventions, ExitStatusStreamAndMessage) {
  const ConventionCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.path() / "brief.txt", "Sehr geehrte Damen und Herren\n");
  WriteFileBytes(dir.path() / "-f", "Datei mit Strich\n");
  ASSERT_EQ(Lha(dir.path(), {"-q", "a", "t.lzh", "brief.txt"}).status, 0);
  // A listing larger than any buffer: its loss shows while it is written.
  fs::create_directory(dir.path() / "viele");
  for (int i = 0; i < 300; ++i) WriteFileBytes(dir.path() / "viele" / ("datei-" + std::to_string(i) + ".txt"), "x");
  ASSERT_EQ(Lha(dir.path(), {"-q", "a", "viele.lzh", "viele"}).status, 0);
  fs::create_directory(dir.path() / "aus");
  // t extracts nothing: the file it checks is not made again.
  if (c.name == "TestWritesNothing") fs::remove(dir.path() / "brief.txt");
  const std::string input = c.archiveOnInput ? ReadFileBytes(dir.path() / "t.lzh") : "";
  const RawRun run = LhaRaw(dir.path(), c.args, input, c.output);
  if (c.status < 0) {
    EXPECT_EQ(run.signal, SIGPIPE);
  } else {
    EXPECT_EQ(run.status, c.status) << run.err;
  }
  if (c.out.empty()) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
  }
  if (c.err.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "--")) << "an archive named --";
  if (c.name == "OptionEndBeforeTheArchive") {
    EXPECT_EQ(Lha(dir.path(), {"l", "t2.lzh"}).status, 0);
  }
  if (c.name == "TestWritesNothing") {
    EXPECT_FALSE(fs::exists(dir.path() / "brief.txt")) << "t wrote a file";
  }
  if (c.name == "XExtractsAsE") {
    EXPECT_EQ(ReadFileBytes(dir.path() / "aus" / "brief.txt"), "Sehr geehrte Damen und Herren\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Conventions,
    ::testing::Values(
        ConventionCase{
            "OptionEndBeforeTheArchive", {"a", "--", "t2.lzh", "brief.txt"}, false, Output::kFile, 0, "brief.txt", ""},
        ConventionCase{"OptionEndBeforeANameWithADash", {"a", "--", "t.lzh", "-f"}, false, Output::kFile, 0, "-f", ""},
        ConventionCase{"DashNameWithoutOptionEnd",
                       {"-f", "t.lzh"},
                       false,
                       Output::kFile,
                       2,
                       "",
                       "vendolux-lha: unbekannte Option „-f“"},
        ConventionCase{"ListFromStandardInput", {"l", "-"}, true, Output::kFile, 0, "Archiv (Standardeingabe)", ""},
        ConventionCase{"VerboseListing", {"v", "t.lzh"}, false, Output::kFile, 0, "Ebene 2, Rechte ", ""},
        ConventionCase{"TestFromStandardInput", {"t", "-"}, true, Output::kFile, 0, "In Ordnung:   brief.txt", ""},
        ConventionCase{"TestWritesNothing", {"t", "t.lzh"}, false, Output::kFile, 0, "In Ordnung:   brief.txt", ""},
        ConventionCase{"XExtractsAsE", {"x", "t.lzh", "aus/"}, false, Output::kFile, 0, "Extrahiert:   brief.txt", ""},
        ConventionCase{"QuietSaysOnlyErrors", {"-q", "x", "t.lzh", "aus/"}, false, Output::kFile, 0, "", ""},
        ConventionCase{"QuietStillReportsErrors",
                       {"-q", "e", "fehlt.lzh"},
                       false,
                       Output::kFile,
                       1,
                       "",
                       "Datei oder Verzeichnis nicht gefunden"},
        ConventionCase{"DashRefusedWhereTheArchiveIsWritten",
                       {"a", "-", "brief.txt"},
                       false,
                       Output::kFile,
                       2,
                       "",
                       "„-“ (Standardeingabe) ist als Archiv nur bei l, v und t möglich"},
        ConventionCase{
            "ListingIntoAFullDisk",
            {"l", "viele.lzh"},
            false,
            Output::kFull,
            1,
            "",
            "vendolux-lha: Die Ausgabe konnte nicht vollständig geschrieben werden: der Datenträger ist voll."},
        ConventionCase{"HelpIntoAFullDisk", {"--help"}, false, Output::kFull, 1, "", "der Datenträger ist voll"},
        ConventionCase{"ListingIntoAClosedPipe", {"l", "viele.lzh"}, false, Output::kClosedPipe, -1, "", ""},
        ConventionCase{"ExtractingIntoAClosedPipe", {"e", "t.lzh", "aus/"}, false, Output::kClosedPipe, -1, "", ""}),
    test::ReadableCaseName());

std::string LhaOnATerminal(const fs::path& cwd, const std::vector<std::string>& args, int& status) {
  return test::RunWithTerminalError(VENDOLUX_LHA, cwd, args, status);
}

// Long work shows a line that updates with the percentage, only on a terminal and not
// with -q; it is cleared at the end. Into a file the error stream stays empty.
TEST(LhaTool, ProgressOfLongWorkShowsOnATerminalOnly) {
  if (!test::PseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminal here (/dev/pts missing)";
  TempDir dir;
  // Bytes that do not shrink: the archive, which "s" copies, is as large as the file.
  const std::string big = RandomBytes(TerminalProgress::kThreshold + (1 << 20), 7);
  WriteFileBytes(dir.path() / "gross.txt", big);
  fs::create_directory(dir.path() / "aus");
  const struct {
    const char* name;
    std::vector<std::string> args;
  } commands[] = {{"a", {"a", "gross.lzh", "gross.txt"}}, {"e", {"e", "gross.lzh", "aus/"}}, {"s", {"s", "gross.lzh"}}};
  for (const auto& c : commands) {
    int status = -1;
    const std::string shown = LhaOnATerminal(dir.path(), c.args, status);
    EXPECT_EQ(status, 0) << c.name << shown;
    EXPECT_NE(shown.find("\rvendolux-lha: gross.lzh 0 %"), std::string::npos) << c.name << shown;
    // The last drawn comes near the end (the archive's own bytes beside the members'
    // may keep it short of 100).
    const std::string line = "\rvendolux-lha: gross.lzh ";
    const std::size_t last = shown.rfind(line);
    ASSERT_NE(last, std::string::npos) << c.name;
    EXPECT_GE(std::atoi(shown.c_str() + last + line.size()), 99) << c.name << shown;
    EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << c.name << "the line is not cleared";
  }
  EXPECT_EQ(ReadFileBytes(dir.path() / "aus" / "gross.txt"), big);

  int status = -1;
  EXPECT_EQ(LhaOnATerminal(dir.path(), {"-q", "e", "gross.lzh", "aus/"}, status), "") << "-q shows no progress";
  EXPECT_EQ(status, 0);
  const ProgramRun intoAFile = Lha(dir.path(), {"a", "gross2.lzh", "gross.txt"});
  EXPECT_EQ(intoAFile.status, 0);
  EXPECT_EQ(intoAFile.err, "");
}

TEST(LhaManPage, ShowsTheProgramsSynopsisAndDescribesEveryCommand) {
  const test::FormattedPage page = test::FormatManPage(VENDOLUX_MAN_DIR "/vendolux-lha.1");
  ASSERT_EQ(page.status, 0) << page.warnings;
  EXPECT_EQ(page.warnings, "");
  EXPECT_NE(page.text.find("Vendolux " VENDOLUX_VERSION), std::string::npos) << "the version in the footer";
  const std::vector<std::string> lines = test::Lines(page.text);
  auto section = [&lines](const std::string& heading) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), heading) - lines.begin());
  };

  TempDir dir;
  const std::string helpText = Lha(dir.path(), {"--help"}).out;
  const std::vector<std::string> help = test::Lines(helpText);
  EXPECT_EQ(test::PageCalls(lines), test::HelpCalls(helpText));

  // The command letters as --help lists them ("  a   fügt ..."), each with its paragraph.
  std::vector<std::string> letters;
  bool inList = false;
  for (const std::string& line : help) {
    if (line == "Befehle:")
      inList = true;
    else if (line.empty())
      inList = false;
    else if (inList && line.size() > 3 && line[2] != ' ' && line[3] == ' ')
      letters.push_back(line.substr(2, 1));
  }
  EXPECT_EQ(letters, (std::vector<std::string>{"a", "m", "u", "f", "d", "e", "x", "l", "v", "t", "s"}));
  const std::size_t commands = section("BEFEHLE");
  ASSERT_LT(commands, lines.size());
  for (const std::string& letter : letters) {
    bool described = false;
    for (std::size_t i = commands + 1; i < lines.size() && (lines[i].empty() || lines[i][0] == ' '); ++i)
      described = described || lines[i].rfind("       " + letter + " ", 0) == 0;
    EXPECT_TRUE(described) << "no paragraph for " << letter;
  }
}

// Archivers started together on one archive: every file they add arrives, round after round.
TEST(LhaTool, AddsStartedTogetherAllArrive) {
  // Each add waits for those before it: on a busy machine that may take longer than the
  // default wait, so only a hang ends it.
  ::setenv("VENDOLUX_LOCK_WAIT", std::to_string(test::kHangSeconds).c_str(), 1);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    std::map<std::string, std::string> files;
    for (int i = 0; i < 8; ++i) {
      const std::string name = "f" + std::to_string(i) + ".bin";
      files[name] = RandomBytes(20000 + 1000 * i, 100 * round + i);
      WriteFileBytes(dir.path() / name, files[name]);
    }
    ASSERT_EQ(Lha(dir.path(), {"a", "a.lzh", "f0.bin"}).status, 0);
    std::vector<ProgramRun> runs(7);
    std::vector<std::thread> threads;
    for (int i = 1; i < 8; ++i)
      threads.emplace_back([&, i] { runs[i - 1] = Lha(dir.path(), {"a", "a.lzh", "f" + std::to_string(i) + ".bin"}); });
    for (std::thread& thread : threads) thread.join();
    for (const ProgramRun& run : runs) ASSERT_EQ(run.status, 0) << run.err;
    fs::create_directory(dir.path() / "aus");
    ASSERT_EQ(Lhasa(dir.path() / "aus", {"x", "../a.lzh"}).status, 0);
    EXPECT_EQ(Tree(dir.path() / "aus"), files);
  }
  ::unsetenv("VENDOLUX_LOCK_WAIT");
}

// Another program keeps the archive: every change waits its turn, then gives up and leaves
// it. The file is newer than its member, so that each command would have work.
TEST(LhaTool, AnArchiveKeptByAnotherProgramIsLeftAlone) {
  TempDir dir;
  WriteFileBytes(dir.path() / "a.txt", "a");
  SetTime(dir.path() / "a.txt", 1000000000);
  ASSERT_EQ(Lha(dir.path(), {"a", "a.lzh", "a.txt"}).status, 0);
  WriteFileBytes(dir.path() / "a.txt", "a neu");
  SetTime(dir.path() / "a.txt", 1000000100);
  const std::string before = ReadFileBytes(dir.path() / "a.lzh");
  FileChangeLock otherProgram;
  ASSERT_EQ(otherProgram.Lock(dir.path() / "a.lzh", std::chrono::milliseconds(0)), FileChangeLock::Result::kLocked);
  ::setenv("VENDOLUX_LOCK_WAIT", "1", 1);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"a", "a.lzh", "a.txt"},
                                               {"m", "a.lzh", "a.txt"},
                                               {"u", "a.lzh", "a.txt"},
                                               {"f", "a.lzh", "a.txt"},
                                               {"d", "a.lzh", "a.txt"},
                                               {"s", "a.lzh"}}) {
    const ProgramRun run = Lha(dir.path(), args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_NE(run.err.find(" wird gerade von einem anderen Programm geändert; nichts geändert"), std::string::npos)
        << args[0] << ": " << run.err;
  }
  ::unsetenv("VENDOLUX_LOCK_WAIT");
  EXPECT_EQ(ReadFileBytes(dir.path() / "a.lzh"), before);
  EXPECT_EQ(ReadFileBytes(dir.path() / "a.txt"), "a neu");
  EXPECT_FALSE(fs::exists(dir.path() / "a.exe"));
  // Listing changes nothing and needs no lock.
  EXPECT_EQ(Lha(dir.path(), {"l", "a.lzh"}).status, 0);
}

// A method nothing here decodes: extracting and making a self-extracting program say the
// same, and neither pretends the data were damaged.
TEST(LhaTool, AMethodNothingDecodesIsNamedAlikeByExtractingAndSelfExtracting) {
  for (const char* method : {"-lh2-", "-lh3-"}) {
    SCOPED_TRACE(method);
    TempDir dir;
    const std::string data = "irgendwelche gepackten Daten";
    MemberHeader header;
    std::memcpy(header.method, method, 5);
    header.packedSize = static_cast<std::uint32_t>(data.size());
    header.originalSize = 100;
    header.crc = 0x1234;
    header.path = "alt.txt";
    WriteFileBytes(dir.path() / "alt.lzh", BuildLevel2Header(header) + data + std::string(1, '\0'));
    const std::string expected = std::string("alt.txt: Methode ") + method + " wird nicht unterstützt";
    for (const char* command : {"e", "s"}) {
      const ProgramRun run = Lha(dir.path(), {command, "alt.lzh"});
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_NE(run.err.find(expected), std::string::npos) << command << ": " << run.err;
      EXPECT_EQ(run.err.find("CRC"), std::string::npos) << command << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "alt.exe"));
    EXPECT_FALSE(fs::exists(dir.path() / "alt.txt"));
  }
}

// Deleting the last member removes the archive (an empty one is no archive a reader knows);
// while one member is left, the archive stays.
TEST(LhaTool, DeletingTheLastMemberRemovesTheArchive) {
  TempDir dir;
  WriteFileBytes(dir.path() / "a.txt", "a");
  WriteFileBytes(dir.path() / "b.txt", "b");
  ASSERT_EQ(Lha(dir.path(), {"a", "w.lzh", "a.txt", "b.txt"}).status, 0);
  ProgramRun run = Lha(dir.path(), {"d", "w.lzh", "a.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(dir.path() / "w.lzh"));
  EXPECT_EQ(DetectArchiveType((dir.path() / "w.lzh").string()), kArchiveTypeLevel12);
  run = Lha(dir.path(), {"d", "w.lzh", "b.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Gelöscht:     b.txt"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("w.lzh enthielt keine Dateien mehr und wurde entfernt"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "w.lzh")));
  EXPECT_EQ(ReadFileBytes(dir.path() / "b.txt"), "b") << "only the member goes, not the file it came from";

  // Reached through a link, the archive is emptied where it is, not left full behind a
  // removed link.
  fs::create_directory(dir.path() / "echt");
  ASSERT_EQ(Lha(dir.path(), {"a", "echt/w.lzh", "b.txt"}).status, 0);
  fs::create_symlink("echt/w.lzh", dir.path() / "link.lzh");
  run = Lha(dir.path(), {"d", "link.lzh", "b.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.lzh"));
  EXPECT_EQ(Lha(dir.path(), {"l", "echt/w.lzh"}).out.find("b.txt"), std::string::npos);

  // So is an archive with a further hard link: no name keeps the deleted member.
  ASSERT_EQ(Lha(dir.path(), {"a", "h.lzh", "b.txt"}).status, 0);
  fs::create_hard_link(dir.path() / "h.lzh", dir.path() / "zweiter Name.lzh");
  run = Lha(dir.path(), {"d", "h.lzh", "b.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(dir.path() / "h.lzh"));
  EXPECT_TRUE(fs::equivalent(dir.path() / "h.lzh", dir.path() / "zweiter Name.lzh"));
  EXPECT_TRUE(Paths(dir.path() / "zweiter Name.lzh").empty());
}

// Adding a file selects the member stored under its name: as stored, and in a DOS header
// (level 0 and 1: names without case) in any case; a level-2 header keeps case apart.
TEST(LhaTool, AddingReplacesTheMemberStoredUnderTheSameName) {
  struct Case {
    const char* name;
    bool dosArchive;     // the level-1 fixture with "GPL-2" stored in capitals
    const char* member;  // made first (level 2) unless dosArchive
    const char* added;
    const char* members;  // what the listing ends with
  } cases[] = {
      {"SameCapitalsInADosHeader", true, nullptr, "GPL-2", "1 Datei"},
      {"OtherCaseInADosHeader", true, nullptr, "gpl-2", "1 Datei"},
      {"SameNameInALevel2Header", false, "Readme.txt", "Readme.txt", "1 Datei"},
      {"OtherCaseInALevel2Header", false, "Readme.txt", "README.txt", "2 Dateien"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.dosArchive) {
      fs::copy_file(fs::path(VENDOLUX_FIXTURES) / "lzh" / "lha213_l1_lh5.lzh", dir.path() / "arc.lzh");
    } else {
      WriteFileBytes(dir.path() / c.member, "alt");
      ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", c.member}).status, 0);
      fs::remove(dir.path() / c.member);
    }
    WriteFileBytes(dir.path() / c.added, "neu");
    const ProgramRun added = Lha(dir.path(), {"a", "arc.lzh", c.added});
    ASSERT_EQ(added.status, 0) << added.err;
    const ProgramRun listed = Lha(dir.path(), {"l", "arc.lzh"});
    EXPECT_NE(listed.out.find(std::string(c.members) + "\n"), std::string::npos) << listed.out;
  }
}

// Bytes after the end mark: padding of DOS and CP/M files to a record size (0x1A or zeros),
// a trailer of OS-9 archivers. No damage: listed with success and kept by a rewrite. Bytes
// in place of the end mark that are no padding are still reported.
struct TrailerCase {
  const char* name;
  std::string tail;  // after the member
  bool damaged;
};

void PrintTo(const TrailerCase& c, std::ostream* os) { *os << c.name; }

class Trailers : public testing::TestWithParam<TrailerCase> {};

TEST_P(Trailers, AreNoDamageUnlessTheyStandInPlaceOfTheEndMark) {
  const TrailerCase& c = GetParam();
  TempDir dir;
  const std::string original = Member("a.txt", "a") + c.tail;
  WriteFileBytes(dir.path() / "arc.lzh", original);
  WriteFileBytes(dir.path() / "b.txt", "b");
  const ProgramRun list = Lha(dir.path(), {"l", "arc.lzh"});
  EXPECT_NE(list.out.find("a.txt"), std::string::npos) << list.out;
  EXPECT_EQ(list.status, c.damaged ? 1 : 0) << list.err;
  EXPECT_EQ(list.err.find("unlesbare Daten") != std::string::npos, c.damaged) << list.err;

  const ProgramRun add = Lha(dir.path(), {"a", "arc.lzh", "b.txt"});
  if (c.damaged) {
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find("arc.lzh ist beschädigt oder enthält unbekannte Daten; es bleibt unverändert"),
              std::string::npos)
        << add.err;
    EXPECT_EQ(ReadFileBytes(dir.path() / "arc.lzh"), original);
    return;
  }
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(Members(dir.path() / "arc.lzh"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Lhasa(dir.path(), {"t", "arc.lzh"}).status, 0);
  // What followed the end mark follows the new one.
  const std::string kept = c.tail[0] == '\0' ? c.tail.substr(1) : c.tail;
  std::string bytes = ReadFileBytes(dir.path() / "arc.lzh");
  EXPECT_EQ(bytes.substr(bytes.size() - kept.size() - 1), std::string(1, '\0') + kept);
  const ProgramRun remove = Lha(dir.path(), {"d", "arc.lzh", "b.txt"});
  ASSERT_EQ(remove.status, 0) << remove.err;
  EXPECT_EQ(ReadFileBytes(dir.path() / "arc.lzh"), Member("a.txt", "a") + std::string(1, '\0') + kept);
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheMembers, Trailers,
    testing::Values(TrailerCase{"CpmPaddingAfterTheEndMark", std::string(1, '\0') + std::string(95, '\x1A'), false},
                    TrailerCase{"ZerosAfterTheEndMark", std::string(4, '\0'), false},
                    TrailerCase{"Os9TrailerAfterTheEndMark", std::string(1, '\0') + RandomBytes(107, 9), false},
                    TrailerCase{"PaddingWithoutEndMark", std::string(40, '\x1A'), false},
                    TrailerCase{"OtherBytesInPlaceOfTheEndMark",
                                "\x1A\x1A"
                                "XYZ",
                                true},
                    TrailerCase{"AHeaderCutShort", Member("c.txt", "c").substr(0, 20), true}),
    test::ReadableCaseName());

// PMarc and LArc store no time: such a member is listed with "-" and extracted with the
// time of its extraction, never with 1970 or 1980.
TEST(LhaTool, AMemberWithoutATimeStampIsListedWithoutOneAndKeepsItsExtractionTime) {
  TempDir dir;
  const fs::path fixture = fs::path(VENDOLUX_FIXTURES) / "lzh" / "pmarc2_pm0.pma";
  const ProgramRun list = Lha(dir.path(), {"l", fixture.string()});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("% -                   -pm0-   39CC  gpl-2.gz\n"), std::string::npos) << list.out;
  const std::time_t before = std::time(nullptr);
  const ProgramRun extract = Lha(dir.path(), {"e", fixture.string()});
  EXPECT_EQ(extract.status, 0) << extract.err;
  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "gpl-2.gz").c_str(), &info), 0);
  // File times may lag the clock by a tick of the kernel.
  EXPECT_GE(info.st_mtime, before - 2);

  // A header without a time is written without one (a self-extracting program keeps it so).
  MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.time = kNoTime;
  header.path = "ohne.txt";
  const std::string level0 = *BuildLevel0Header(header);
  EXPECT_EQ(LoadLe32(reinterpret_cast<const unsigned char*>(level0.data()) + 15), 0u);
  EXPECT_EQ(FromDosTime(0), kNoTime);
}

// Update and freshen replace a member only with a newer file: not with one of the same
// time, and not with one whose odd second a DOS header (level 0 and 1) could not store.
struct SameTimeCase {
  const char* name;
  const char* command;
  bool dosHeader;         // the member in a level-0 header (as a self-extracting program has)
  std::int64_t fileTime;  // the member is stored with 1000000001
};

void PrintTo(const SameTimeCase& c, std::ostream* os) { *os << c.name; }

class SameTime : public testing::TestWithParam<SameTimeCase> {};

TEST_P(SameTime, LeavesTheArchiveUnchanged) {
  const SameTimeCase& c = GetParam();
  TempDir dir;
  MemberHeader header;
  std::memcpy(header.method, "-lh0-", 6);
  header.packedSize = header.originalSize = 3;
  header.crc = Crc16(0, "alt", 3);
  header.path = "a.txt";
  header.time = 1000000001;
  header.hasMode = !c.dosHeader;
  header.mode = 0100644;
  WriteFileBytes(dir.path() / "arc.lzh",
                 (c.dosHeader ? *BuildLevel0Header(header) : BuildLevel2Header(header)) + "alt" + std::string(1, '\0'));
  const std::string before = ReadFileBytes(dir.path() / "arc.lzh");
  WriteFileBytes(dir.path() / "a.txt", "neu");
  SetTime(dir.path() / "a.txt", c.fileTime);
  const ProgramRun run = Lha(dir.path(), {c.command, "arc.lzh", "a.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Nichts zu tun: arc.lzh bleibt unverändert."), std::string::npos) << run.out;
  EXPECT_EQ(ReadFileBytes(dir.path() / "arc.lzh"), before);
}

INSTANTIATE_TEST_SUITE_P(UpdateAndFreshen, SameTime,
                         testing::Values(SameTimeCase{"UpdateWithTheSameTime", "u", false, 1000000001},
                                         SameTimeCase{"FreshenWithTheSameTime", "f", false, 1000000001},
                                         SameTimeCase{"UpdateWithAnOddSecondInADosHeader", "u", true, 1000000001},
                                         SameTimeCase{"FreshenWithAnOddSecondInADosHeader", "f", true, 1000000001}),
                         test::ReadableCaseName());

// Names with umlauts between this archiver, lhasa and jlha. We store UTF-8 (lhasa makes
// file names of the stored bytes); jlha stores and reads ISO 8859-1 unless told otherwise,
// and reads UTF-8 with lha.encoding=UTF-8.
const std::string kUmlautName =
    "M\xC3\xBCller Stra\xC3\x9F"
    "e.txt";  // "Müller Straße.txt" in UTF-8

bool HaveJlha() { return ::access("/usr/bin/jlha", X_OK) == 0 && ::access("/usr/bin/java", X_OK) == 0; }

TEST(LhaTool, UmlautNamesWeWriteAreTheNamesLhasaAndJlhaExtract) {
  TempDir dir;
  WriteFileBytes(dir.path() / kUmlautName, "Inhalt\n");
  ASSERT_EQ(Lha(dir.path(), {"a", "arc.lzh", kUmlautName}).status, 0);
  EXPECT_NE(ReadFileBytes(dir.path() / "arc.lzh").find(kUmlautName), std::string::npos);
  const ProgramRun ours = Lha(dir.path(), {"l", "arc.lzh"});
  EXPECT_NE(ours.out.find("  " + kUmlautName + "\n"), std::string::npos) << ours.out;

  fs::create_directory(dir.path() / "lhasa");
  ASSERT_EQ(Lhasa(dir.path(), {"xqfw=lhasa", "arc.lzh"}).status, 0);
  EXPECT_EQ(Tree(dir.path() / "lhasa"), (std::map<std::string, std::string>{{kUmlautName, "Inhalt\n"}}));
  // lhasa lists every byte outside ASCII as "?": the two bytes of each umlaut.
  EXPECT_NE(Lhasa(dir.path(), {"l", "arc.lzh"}).out.find("M??ller Stra??e.txt"), std::string::npos);

  if (!HaveJlha()) GTEST_SKIP() << "jlha (Java) is not installed: the round trip through jlha is not checked";
  fs::create_directory(dir.path() / "jlha");
  const std::vector<std::string> utf8{"JAVA_TOOL_OPTIONS=-Dlha.encoding=UTF-8"};
  const ProgramRun listed = RunIn(dir.path(), "/usr/bin/jlha", {"l", "arc.lzh"}, utf8);
  EXPECT_NE(listed.out.find(kUmlautName), std::string::npos) << listed.out;
  ASSERT_EQ(RunIn(dir.path() / "jlha", "/usr/bin/jlha", {"x", "../arc.lzh"}, utf8).status, 0);
  EXPECT_EQ(Tree(dir.path() / "jlha"), (std::map<std::string, std::string>{{kUmlautName, "Inhalt\n"}}));
}

TEST(LhaTool, UmlautNamesJlhaWritesAreReadAndReplacedUnderTheirName) {
  if (!HaveJlha()) GTEST_SKIP() << "jlha (Java) is not installed: archives it writes cannot be made";
  TempDir dir;
  WriteFileBytes(dir.path() / kUmlautName, "von jlha\n");
  ASSERT_EQ(RunIn(dir.path(), "/usr/bin/jlha", {"a", "arc.lzh", kUmlautName}).status, 0);
  ASSERT_NE(ReadFileBytes(dir.path() / "arc.lzh")
                .find("M\xFCller Stra\xDF"
                      "e.txt"),
            std::string::npos)
      << "jlha stores ISO 8859-1";
  const ProgramRun listed = Lha(dir.path(), {"l", "arc.lzh"});
  EXPECT_NE(listed.out.find("  " + kUmlautName + "\n"), std::string::npos) << listed.out;
  fs::create_directory(dir.path() / "ziel");
  ASSERT_EQ(Lha(dir.path(), {"e", "arc.lzh", "ziel/"}).status, 0);
  EXPECT_EQ(Tree(dir.path() / "ziel"), (std::map<std::string, std::string>{{kUmlautName, "von jlha\n"}}));
  // The same file added again replaces its member, stored in the other encoding.
  WriteFileBytes(dir.path() / kUmlautName, "neu\n");
  const ProgramRun add = Lha(dir.path(), {"a", "arc.lzh", kUmlautName});
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_NE(add.out.find("Ersetzt:      " + kUmlautName), std::string::npos) << add.out;
  EXPECT_EQ(Extracted(dir.path() / "arc.lzh"), (std::map<std::string, std::string>{{kUmlautName, "neu\n"}}));
}

// ---- every fixture against lhasa ----

// One member as a listing names it: lower-cased (lhasa lower-cases all-capital DOS names),
// every byte outside printable ASCII as "?" (lhasa shows them so), and its size.
struct ListedMember {
  std::string name;
  std::uint64_t size = 0;
  friend bool operator==(const ListedMember&, const ListedMember&) = default;
};

void PrintTo(const ListedMember& m, std::ostream* os) { *os << m.name << " (" << m.size << ")"; }

std::string ComparableName(std::string name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    c = byte < 0x20 || byte >= 0x7F ? '?' : static_cast<char>(std::tolower(byte));
  }
  return name;
}

std::vector<ListedMember> ListedBy(const std::string& output, const std::regex& line) {
  std::vector<ListedMember> members;
  std::istringstream lines(output);
  std::smatch match;
  for (std::string text; std::getline(lines, text);)
    if (std::regex_match(text, match, line)) members.push_back({ComparableName(match[2]), std::stoull(match[1])});
  return members;
}

// lhasa v: ... PACKED SIZE RATIO METHOD CRC STAMP(12) NAME
std::vector<ListedMember> ListedByLhasa(const fs::path& archive) {
  static const std::regex line(R"(^.*?\s\d+\s+(\d+)\s+(?:\S+%|\*+)\s+-[a-z0-9]{3}-\s[0-9a-f]{4}\s.{12}\s(.*)$)");
  return ListedBy(Lhasa(archive.parent_path(), {"v", archive.string()}).out, line);
}

// vendolux-lha l: SIZE PACKED RATIO DATE(19) METHOD(7) CRC  NAME
std::vector<ListedMember> ListedByUs(const std::string& output) {
  static const std::regex line(R"(^\s*(\d+)\s+\d+\s+\S+%\s.{19}\s.{7}\s[0-9A-F]{4}  (.*)$)");
  return ListedBy(output, line);
}

// The bytes of each member (header and data) as the walker finds them.
std::vector<std::string> MemberBytes(const fs::path& archive) {
  ArchiveIndex index;
  std::string error;
  EXPECT_TRUE(WalkArchive(archive.string(), index, error)) << error;
  const std::string bytes = ReadFileBytes(archive);
  std::vector<std::string> members;
  for (const ArchiveMember& m : index.members) members.push_back(bytes.substr(m.offset, m.headerSize + m.dataSize));
  return members;
}

// A fixture and where vendolux-lha knowingly differs from lhasa, column by column
// (nullptr: the same result is required). The self-extracting program of every fixture
// is held against extracting in SelfExtractingProgramsOfTheFixturesWriteWhatExtractingWrites.
struct FixtureCase {
  std::string file;
  const char* list = nullptr;
  const char* extract = nullptr;
  const char* update = nullptr;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

const std::map<std::string, FixtureCase>& KnownDifferences() {
  static const std::map<std::string, FixtureCase> known = [] {
    const char* huge = "a member beyond 4 GiB: lhasa reads 32 bits of its size, vendolux-lha refuses it";
    const char* truncated =
        "the archive is cut short: the same member is listed, the exit status says the "
        "archive is damaged, and a damaged archive is not rewritten";
    const char* declha =
        "liblhasa 0.3.1 takes the text \"-lhd-\" in ExpLZH's program code for the first header and "
        "finds no member; vendolux-lha takes the first header that can be read (lhasa 0.5 skips "
        "that one, too) and lists, extracts and rewrites gpl-2";
    const char* stopsEarly =
        "liblhasa 0.3.1 reads 2 of the 5 members (lhasa lists those two); vendolux-lha lists "
        "the same two, says that unreadable data follow and rewrites nothing";
    std::map<std::string, FixtureCase> cases;
    for (FixtureCase c : std::initializer_list<FixtureCase>{
             {"morphos2717_l2_lh5_huge.lzh", huge, huge, huge},
             {"regression_l1_lh5_truncated.lzh", truncated, nullptr, truncated},
             {"lha_amiga122_l1_lh0_dirs_bug.lzh", stopsEarly, nullptr, stopsEarly},
             {"explzh723_sfx_declha_ansi.exe", declha, declha, declha},
         })
      cases[c.file] = c;
    return cases;
  }();
  return known;
}

std::vector<FixtureCase> EveryFixture() {
  std::vector<FixtureCase> cases;
  for (const auto& entry : fs::directory_iterator(fs::path(VENDOLUX_FIXTURES) / "lzh")) {
    const std::string name = entry.path().filename().string();
    if (name == "MANIFEST.md") continue;
    const auto known = KnownDifferences().find(name);
    cases.push_back(known != KnownDifferences().end() ? known->second : FixtureCase{name});
  }
  std::sort(cases.begin(), cases.end(), [](const FixtureCase& a, const FixtureCase& b) { return a.file < b.file; });
  return cases;
}

class EveryFixtureAgainstLhasa : public testing::TestWithParam<FixtureCase> {
 protected:
  fs::path Fixture() const { return fs::path(VENDOLUX_FIXTURES) / "lzh" / GetParam().file; }
};

TEST_P(EveryFixtureAgainstLhasa, ListsWhatLhasaLists) {
  if (GetParam().list) GTEST_SKIP() << GetParam().list;
  TempDir dir;
  const std::vector<ListedMember> theirs = ListedByLhasa(Fixture());
  const ProgramRun ours = Lha(dir.path(), {"l", Fixture().string()});
  EXPECT_EQ(ListedByUs(ours.out), theirs) << ours.out << ours.err;
  if (!theirs.empty()) {
    EXPECT_EQ(ours.status, 0) << ours.err;
  }
}

TEST_P(EveryFixtureAgainstLhasa, ExtractsWhatLhasaExtracts) {
  if (GetParam().extract) GTEST_SKIP() << GetParam().extract;
  TempDir theirs, ours;
  const ProgramRun reference = Lhasa(theirs.path(), {"xqf", Fixture().string()});
  if (reference.status != 0 || Tree(theirs.path()).empty()) GTEST_SKIP() << "lhasa extracts nothing of it";
  const ProgramRun run = Lha(ours.path(), {"e", Fixture().string()});
  EXPECT_EQ(Tree(ours.path()), Tree(theirs.path())) << run.err;
}

TEST_P(EveryFixtureAgainstLhasa, UpdateKeepsEveryMemberAndLhasaReadsTheResult) {
  if (GetParam().update) GTEST_SKIP() << GetParam().update;
  TempDir dir;
  const fs::path copy = dir.path() / GetParam().file;
  fs::copy_file(Fixture(), copy);
  const std::vector<std::string> before = MemberBytes(copy);
  if (before.empty()) GTEST_SKIP() << "liblhasa finds no member in it";
  const std::vector<ListedMember> listedBefore = ListedByLhasa(copy);
  const int testedBefore = Lhasa(dir.path(), {"t", copy.string()}).status;
  WriteFileBytes(dir.path() / "neu.txt", "neu\n");
  const ProgramRun update = Lha(dir.path(), {"u", copy.string(), "neu.txt"});
  ASSERT_EQ(update.status, 0) << update.err;
  std::vector<std::string> after = MemberBytes(copy);
  ASSERT_EQ(after.size(), before.size() + 1);
  after.pop_back();
  EXPECT_TRUE(after == before) << "a member was changed";
  std::vector<ListedMember> expected = listedBefore;
  expected.push_back({"neu.txt", 4});
  EXPECT_EQ(ListedByLhasa(copy), expected);
  EXPECT_EQ(Lhasa(dir.path(), {"t", copy.string()}).status, testedBefore);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryFixtureAgainstLhasa, testing::ValuesIn(EveryFixture()),
                         test::ReadableCaseName());

}  // namespace
}  // namespace vlx::lzh

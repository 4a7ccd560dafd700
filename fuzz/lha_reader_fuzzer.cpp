// The archiver's reading of an archive it is given. The first input byte picks what to
// try; the rest is the archive. Whatever the bytes:
// - listing ends with status 0 or 1 and prints no control character a terminal would obey;
// - a member that the decoder table reads intact (length and CRC as the header says) is
//   decoded the same by our own decoder, the one the self-extractor uses, unless that
//   refuses it;
// - extracting writes into the target directory only, and only through links that stay
//   inside it;
// - deleting a member or adding a file leaves every other member byte for byte, and an
//   archive the archiver refuses to rewrite stays as it was; deleting every member
//   removes the archive; a member can be deleted by the name the archive manager lists
//   for it;
// - a self-extracting program made from it holds the intact members, and our decoder
//   reads each of them back with its CRC.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <lhasa.h>
}

#include "lha/archive_scanner.h"
#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/lha_archive.h"
#include "lha/archiver/lha_tool.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "lha/archiver/member_decoder.h"
#include "lha/archiver/safe_extract.h"
#include "platform/cp1252.h"
#include "work_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace vlx::lzh;

// Members larger than this are not decoded (a few bytes can claim gigabytes).
constexpr std::uint64_t kDecodeLimit = 1 << 20;
const std::string kNewFile = "neu.txt";
const std::string kNewContent = "Neue Datei\r\n";
const std::string kStub = "#!/bin/false\nkein Entpackprogramm\n";

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "lha_reader_fuzzer: %s\n", what);
    std::abort();
  }
}

// The work directory, also the current one: the archive a.lzh, the file to add, the
// extractor stand-in.
const fs::path& Work() {
  static const fs::path path = [] {
    const std::string made = vlx::fuzz::WorkDirectory("lha-fuzz");
    if (::chdir(made.c_str()) != 0) std::abort();
    std::ofstream(kNewFile, std::ios::binary) << kNewContent;
    std::ofstream("stub", std::ios::binary) << kStub;
    return fs::path(made);
  }();
  return path;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  Check(static_cast<bool>(out), "cannot write the archive");
}

struct Run {
  int status;
  std::string out, err;
};

Run Archiver(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ToolEnvironment environment;
  environment.sfxStub = (Work() / "stub").string();
  const int status = RunArchiver(args, environment, out, err);
  return {status, out.str(), err.str()};
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool NoTerminalControls(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
  }
  return true;
}

// A member as read: its bytes in the archive, and its data when liblhasa reads it intact.
struct Member {
  ArchiveMember info;
  std::string raw;  // header and packed data
  bool intact = false;
  std::string data;  // when intact
};

std::string Slice(const std::string& file, std::uint64_t offset, std::uint64_t size) {
  if (offset > file.size()) return {};
  return file.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

bool Walk(const fs::path& path, ArchiveIndex& index, std::vector<Member>& members) {
  const std::string file = ReadAll(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string error;
  const bool walked = WalkArchive(path.string(), index, error, [&](const ArchiveMember& m) {
    Member member{m, Slice(file, m.offset, m.headerSize + m.dataSize), false, {}};
    const bool decodable = fd >= 0 && !m.directory && !m.symlink && m.originalSize <= kDecodeLimit &&
                           CanDecode(m.method) && m.osType != 'm' &&
                           m.offset + m.headerSize + m.dataSize <= file.size();
    if (decodable) {
      const WriteFunction keep = [&](const unsigned char* data, std::size_t size) {
        member.data.append(reinterpret_cast<const char*>(data), size);
        return true;
      };
      member.intact = DecodeMember(fd, m, keep, [&] {
                        member.data.clear();
                        return true;
                      }).intact;
    }
    members.push_back(std::move(member));
    return true;
  });
  if (fd >= 0) ::close(fd);
  return walked;
}

// Our decoder on a member's packed bytes.
DecodeResult DecodeOurs(const Member& member, std::string& out) {
  const std::string packed = member.raw.substr(std::min<std::size_t>(member.raw.size(), member.info.headerSize));
  std::size_t at = 0;
  const ReadFunction read = [&](unsigned char* data, std::size_t size) -> long {
    const std::size_t n = std::min(size, packed.size() - at);
    std::memcpy(data, packed.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
  const WriteFunction write = [&](const unsigned char* data, std::size_t size) {
    out.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  return DecodeLh(DecoderDictionaryBits(member.info.method.c_str()), read, member.info.dataSize, write,
                  member.info.originalSize);
}

// Whether `after` is `before` with some members left out, all others byte for byte.
bool KeptInOrder(const std::vector<Member>& before, const std::vector<Member>& after, std::set<std::size_t>& dropped) {
  std::size_t j = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (j < after.size() && after[j].raw == before[i].raw) {
      ++j;
    } else {
      dropped.insert(i);
    }
  }
  return j == after.size();
}

// The names in the work directory.
std::set<std::string> WorkNames() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Work())) names.insert(entry.path().filename().string());
  return names;
}

// How many lines of `text` start with `start`.
std::size_t CountLines(const std::string& text, const std::string& start) {
  std::size_t count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(start, 0) == 0) ++count;
  return count;
}

void CheckExtract(const std::vector<Member>& members) {
  for (const Member& m : members)
    if (m.info.originalSize > kDecodeLimit) return;  // would write gigabytes
  const fs::path target = Work() / "ziel";
  fs::create_directory(target);
  const std::set<std::string> before = WorkNames();
  const Run run = Archiver({"e", "a.lzh", "ziel/"});
  Check(run.status == 0 || run.status == 1, "extracting: unexpected status");
  Check(NoTerminalControls(run.out) && NoTerminalControls(run.err), "extracting: control characters shown");
  Check(before == WorkNames(), "extracting wrote beside the target directory");
  const fs::path root = fs::canonical(target);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_symlink()) continue;
    const fs::path resolved = fs::weakly_canonical(it->path(), ec);
    const std::string text = resolved.string();
    Check(text == root.string() || text.rfind(root.string() + "/", 0) == 0, "a link leads out of the target");
  }
  fs::remove_all(target);
}

// The name under which the archive manager lists member k (its stored path as the window
// shows it, in CP1252; the archiver console hands it over as UTF-8), when no other member
// is listed the same.
std::optional<std::string> ListedName(const std::vector<Member>& members, std::size_t k) {
  std::vector<std::string> names;
  vlx::lzh::ListMemberPaths("a.lzh", names);
  if (names.size() != members.size() || members[k].info.directory || members[k].info.symlink) return std::nullopt;
  const std::string listed = names[k];
  if (std::count(names.begin(), names.end(), listed) != 1) return std::nullopt;
  std::string path = listed;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (!SafeMemberPath(path)) return std::nullopt;
  return vlx::Cp1252ToUtf8(vlx::ListedMemberName(listed));
}

void CheckDelete(const std::string& file, const ArchiveIndex& index, const std::vector<Member>& members,
                 std::size_t pick, bool asListed) {
  if (members.empty()) return;
  const std::size_t k = pick % members.size();
  const Member& chosen = members[k];
  std::optional<std::string> listed;
  if (asListed && !(listed = ListedName(members, k))) return;
  const std::set<std::string> namesBefore = WorkNames();
  const Run run = Archiver({"d", "a.lzh", listed ? *listed : StoredNameToNative(chosen.info.path)});
  Check(NoTerminalControls(run.out) && NoTerminalControls(run.err), "deleting: control characters shown");
  if (!fs::exists("a.lzh")) {
    // Deleting every member removes the archive, and nothing is left beside it.
    Check(index.complete && run.status == 0, "an archive went, though it was refused for rewriting");
    Check(CountLines(run.out, "Gelöscht:") == members.size(), "the archive went, though not every member was deleted");
    std::set<std::string> expected = namesBefore;
    expected.erase("a.lzh");
    Check(WorkNames() == expected, "removing the emptied archive left a file beside it");
    return;
  }
  const std::string now = ReadAll("a.lzh");
  if (!index.complete) {
    Check(now == file, "an archive refused for rewriting changed");
    return;
  }
  ArchiveIndex newIndex;
  std::vector<Member> left;
  Check(Walk("a.lzh", newIndex, left), "the rewritten archive cannot be opened");
  // Another archiver's self-extractor without any member left is no archive any more.
  if (!left.empty() || index.prefixSize == 0 || index.ownSelfExtractor) {
    Check(newIndex.complete, "the rewritten archive has unreadable data at its end");
    Check(Slice(now, 0, newIndex.prefixSize) == Slice(file, 0, index.prefixSize), "the self-extractor's code changed");
  }
  std::set<std::size_t> dropped;
  Check(KeptInOrder(members, left, dropped), "deleting changed a member it kept");
  if (listed) Check(dropped.count(k) == 1, "a member cannot be deleted by the name the archive manager lists");
  if (dropped.empty()) Check(now == file, "nothing deleted, yet the archive changed");
}

void CheckAdd(const std::string& file, const ArchiveIndex& index, const std::vector<Member>& members) {
  const Run run = Archiver({"a", "a.lzh", kNewFile});
  Check(NoTerminalControls(run.out) && NoTerminalControls(run.err), "adding: control characters shown");
  const std::string now = ReadAll("a.lzh");
  if (!index.complete) {
    Check(now == file, "an archive refused for rewriting changed");
    return;
  }
  Check(run.status == 0, "adding to a readable archive failed");
  ArchiveIndex newIndex;
  std::vector<Member> after;
  Check(Walk("a.lzh", newIndex, after), "the rewritten archive cannot be opened");
  Check(newIndex.complete, "the rewritten archive has unreadable data at its end");
  int added = 0;
  std::vector<Member> others;
  for (const Member& m : after) {
    if (m.info.path == kNewFile && m.intact && m.data == kNewContent) {
      ++added;
    } else {
      others.push_back(m);
    }
  }
  Check(added == 1, "the added file is not in the archive once, intact");
  std::set<std::size_t> dropped;
  Check(KeptInOrder(members, others, dropped), "adding changed another member");
  for (std::size_t i : dropped) Check(members[i].info.path == kNewFile, "adding dropped another member");
}

void CheckSelfExtracting(const std::vector<Member>& members) {
  const Run run = Archiver({"s", "a.lzh"});
  Check(NoTerminalControls(run.out) && NoTerminalControls(run.err), "self-extracting: control characters shown");
  if (run.status != 0) {
    Check(!fs::exists("a.exe"), "a failed self-extracting program was left");
    return;
  }
  ArchiveIndex index;
  std::vector<Member> packed;
  Check(Walk("a.exe", index, packed), "the self-extracting program cannot be opened");
  Check(index.ownSelfExtractor && index.complete && index.prefixSize == kStub.size(),
        "the self-extracting program is not stub, members and trailer");
  std::vector<const Member*> files;
  for (const Member& m : members)
    if (!m.info.directory && !m.info.symlink) files.push_back(&m);
  Check(packed.size() == files.size(), "the self-extracting program holds other members");
  for (std::size_t i = 0; i < packed.size(); ++i) {
    // s stores each name as extracting writes it (below its directory: a leading "/" goes);
    // an all-capital name of a level-0 header is read in lower case.
    const std::string name = SafeMemberPath(files[i]->info.path).value_or(files[i]->info.path);
    const bool capitals = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    Check(packed[i].info.level == 0 &&
              (packed[i].info.path == name || (capitals && packed[i].info.path == AsciiLower(name))),
          "a member changed its name");
    if (!files[i]->intact) continue;
    std::string out;
    const DecodeResult result = DecodeOurs(packed[i], out);
    Check(result.ok && result.crc == files[i]->info.crc && out == files[i]->data,
          "the extractor's decoder cannot read an intact member");
  }
  fs::remove("a.exe");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Work();
  const std::uint8_t control = data[0];
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  WriteAll("a.lzh", file);

  ArchiveIndex index;
  std::vector<Member> members;
  Check(Walk("a.lzh", index, members), "a regular file cannot be walked");
  for (const Member& m : members) {
    if (!m.intact || DecoderDictionaryBits(m.info.method.c_str()) < 0) continue;
    if (m.info.method == "-lh0-" && m.info.dataSize != m.info.originalSize) continue;
    // Our decoder is stricter about the code tables than liblhasa; what it does read, it
    // reads the same ("s" compresses a member it refuses anew, see CheckSelfExtracting).
    std::string out;
    const DecodeResult result = DecodeOurs(m, out);
    Check(!result.ok || (result.crc == m.info.crc && out == m.data), "our decoder disagrees with liblhasa");
  }

  const Run list = Archiver({"l", "a.lzh"});
  Check(list.status == 0 || list.status == 1, "listing: unexpected status");
  Check(NoTerminalControls(list.out) && NoTerminalControls(list.err), "listing: control characters shown");

  switch (control % 4) {
    case 0:
      CheckExtract(members);
      break;
    case 1:
      CheckDelete(file, index, members, control / 8, (control & 4) != 0);
      break;
    case 2:
      CheckAdd(file, index, members);
      break;
    case 3:
      CheckSelfExtracting(members);
      break;
  }
  return 0;
}

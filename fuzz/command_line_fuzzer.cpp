// Command lines and response files. Three readings of the input:
// - as a command line: splitting it, quoting every word and joining them again must give
//   the same words back;
// - as the archive commands' choices (archive, directory, names): whether the command line
//   goes to the archiver directly or through the response file, the archiver must get
//   exactly the names chosen, as file names of this system;
// - as a response file: "@FILE" must act as the words of FILE given directly (tried with
//   the commands that only read: list, and wrong calls).
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lha/archive_commands.h"
#include "lha/archiver/lha_tool.h"
#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/lzh_header.h"
#include "platform/command_line.h"
#include "platform/cp1252.h"
#include "support/scripted_dialogs.h"
#include "work_directory.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "command_line_fuzzer: %s\n", what);
    std::abort();
  }
}

const std::string& WorkDirectory() {
  static const std::string path = vlx::fuzz::WorkDirectory("cmdline-fuzz");
  return path;
}

std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + vlx::QuoteArgument(word);
  return line;
}

// Pieces of the input separated by NUL bytes (no piece holds one, as no file name can).
std::vector<std::string> Pieces(std::string_view bytes) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = bytes.find('\0', begin);
    pieces.emplace_back(bytes.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return pieces;
    begin = end + 1;
  }
}

std::string WithoutSlashes(std::string name) {
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// An archive with one stored member "x.txt".
bool WriteSmallArchive(const std::string& path) {
  vlx::lzh::MemberHeader header;
  std::memcpy(header.method, "-lh0-", 5);
  header.packedSize = header.originalSize = 1;
  header.crc = vlx::lzh::Crc16(0, "x", 1);
  header.path = "x.txt";
  const std::string bytes = vlx::lzh::BuildLevel2Header(header) + "x" + std::string(1, '\0');
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  return std::fclose(file) == 0;
}

struct RecordingStarter : vlx::ArchiverStarter {
  void Start(const std::string& commandLine, const std::string&, const std::string&) override {
    lines.push_back(commandLine);
  }
  // The archiver and its response directory are always there: nothing may be refused.
  void ShowNotStarted(const std::string& text) override { Check(false, ("nothing was started: " + text).c_str()); }
  std::vector<std::string> lines;
};

// The words the archiver gets for a command line started by the program: the archive
// console splits the line and hands each word over as a native (UTF-8) string; a response
// file is read by the archiver as it stands.
std::vector<std::string> ArchiverWords(const std::string& line, const vlx::ArchiverSetup& setup) {
  std::vector<std::string> words = vlx::SplitCommandLine(line);
  Check(!words.empty() && words.front() == setup.program, "the archiver is not the program started");
  words.erase(words.begin());
  for (std::string& word : words) word = vlx::Cp1252ToUtf8(word);
  if (words.size() == 1 && words.front() == "@" + vlx::Cp1252ToUtf8(setup.ResponseFile())) {
    std::ifstream in(setup.ResponseFile(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    words = vlx::SplitCommandLine(text);
  }
  return words;
}

void CheckArchiveCommands(const std::vector<std::string>& pieces, bool extract, int mode) {
  vlx::ArchiverSetup setup;
  setup.program = "/opt/vendolux/vendolux-lha";
  setup.responseDirectory = WorkDirectory() + "antwort/";
  ::mkdir(setup.responseDirectory.c_str(), 0700);
  std::remove(setup.ResponseFile().c_str());

  vlx::TWorkspace workspace;
  workspace.InitNewParameters();
  vlx::test::ScriptedDialogs dialogs;
  RecordingStarter starter;
  std::vector<std::string> names(pieces.begin() + 2, pieces.end());
  std::vector<std::string> expected;
  if (extract) {
    // A real archive to extract from, under a chosen name.
    const std::string archive = WorkDirectory() + "archiv " + WithoutSlashes(pieces[0]);
    if (!WriteSmallArchive(vlx::Cp1252ToUtf8(archive))) return;  // a name too long for the file system
    workspace.ParaSet().SourceFile = archive;
    std::string target = pieces[1];
    if (target.empty() || target.back() != '/') target += '/';
    dialogs.memberSelections.push_back(names);
    dialogs.paths.push_back(target);
    vlx::ExtractFromArchive(workspace, dialogs, starter, setup);
    std::remove(vlx::Cp1252ToUtf8(archive).c_str());
    expected = {"e", archive, target};
  } else {
    for (std::string& name : names) name = WithoutSlashes(name);
    workspace.ParaSet().SourceFile = pieces[0];
    dialogs.archiveFiles.push_back(vlx::test::ScriptedDialogs::ArchiveFiles{pieces[1], names, mode});
    vlx::AddToArchive(workspace, dialogs, starter, setup);
    expected = {std::string(1, "amuf"[mode]), pieces[0]};
  }
  if (starter.lines.empty()) return;  // refused with a message
  Check(starter.lines.size() == 1, "the archiver started more than once");
  expected.insert(expected.end(), names.begin(), names.end());
  for (std::string& word : expected) word = vlx::Cp1252ToUtf8(word);
  Check(ArchiverWords(starter.lines.front(), setup) == expected, "the archiver gets other names than chosen");
}

struct Run {
  int status;
  std::string out, err;
  bool operator==(const Run&) const = default;
};

Run RunArchiver(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = vlx::lzh::RunArchiver(args, vlx::lzh::ToolEnvironment{}, out, err);
  return {status, out.str(), err.str()};
}

// Words the archiver may be run with here: listing an archive named without a directory
// (so only files of the work directory), or a call it refuses.
bool OnlyReads(const std::vector<std::string>& words) {
  if (!words.empty() && !words[0].empty() && words[0][0] == '@') return false;  // another response file
  if (words.size() < 2 || words[0].size() != 1) return true;
  const char command = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0][0])));
  if (command == 'l' || command == 'v') return words[1].find('/') == std::string::npos;
  return std::string_view("amufdexs").find(command) == std::string_view::npos;
}

void CheckResponseFile(std::string_view text, const std::vector<std::string>& extra) {
  static const bool inWorkDirectory = [] {
    if (::chdir(WorkDirectory().c_str()) != 0) std::abort();
    WriteSmallArchive("a.lzh");  // an archive to list
    return true;
  }();
  (void)inWorkDirectory;
  std::vector<std::string> words = vlx::SplitCommandLine(text);
  words.insert(words.end(), extra.begin(), extra.end());
  if (!OnlyReads(words)) return;
  const std::string path = WorkDirectory() + "antwort.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr, "cannot write the response file");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  std::vector<std::string> args{"@" + path};
  args.insert(args.end(), extra.begin(), extra.end());
  Check(RunArchiver(args) == RunArchiver(words), "@FILE acts otherwise than its words");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // A command line: its words, quoted and joined, split into the same words.
  const std::vector<std::string> words = vlx::SplitCommandLine(bytes);
  Check(vlx::SplitCommandLine(Join(words)) == words, "quoted words split differently");

  // Any words (NUL-separated pieces), quoted and joined, split into the same words.
  const std::vector<std::string> pieces = Pieces(bytes);
  Check(vlx::SplitCommandLine(Join(pieces)) == pieces, "quoted names split differently");

  if (pieces.size() >= 2) CheckArchiveCommands(pieces, (control & 4) != 0, control & 3);

  std::vector<std::string> extra;
  if (control & 8) extra.assign(pieces.begin() + 1, pieces.end());
  CheckResponseFile(pieces.front(), extra);
  return 0;
}

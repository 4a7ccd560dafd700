// The command line of vendolux-lha: the words read (also from a response file), the options,
// and the command given to its file in tool/.
#include "lha/archiver/lha_tool.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "lha/archiver/archive_output.h"
#include "lha/archiver/tool/tool_context.h"
#include "platform/command_line.h"
#include "platform/file_result.h"
#include "platform/unique_fd.h"

namespace vlx::lzh {
namespace {

namespace fs = std::filesystem;

// "@FILE" first: the words of the file, then the rest.
bool ReadResponseFile(std::vector<std::string>& args) {
  // Only the first word is checked, and it is expanded once. A word starting with "@" that comes
  // out of the file is kept as it is.
  if (args.empty() || args.front().empty() || args.front().front() != '@') return true;
  std::ifstream in(args.front().substr(1), std::ios::binary);
  // args stays untouched here, so RunArchiver can take the file name from args.front().
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> words = SplitCommandLine(text.str());
  words.insert(words.end(), args.begin() + 1, args.end());
  args = std::move(words);
  return true;
}

// -q may stand before the archive; "--" ends the options, so that an archive or a name may
// begin with "-". The words without the options, or nullopt after a usage error.
std::optional<std::vector<std::string>> Words(const std::vector<std::string>& args, ToolContext& context, int& status) {
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Options count only before the command and the archive have been collected. In "-q x arc -q",
    // the last "-q" is a name. A lone "-" is one character long and stays a word, so it can name
    // standard input.
    if (!optionsEnded && words.size() < 2 && arg.size() > 1 && arg[0] == '-') {
      if (arg != "-q") {
        status = context.Usage("unbekannte Option „" + arg + "“; möglich ist -q (nur Fehler ausgeben)");
        return std::nullopt;
      }
      context.quiet = true;
      continue;
    }
    words.push_back(arg);
  }
  return words;
}

// RunArchiver passes only letters from "amufdexlvts", so the default branch handles 's'.
int Dispatch(char command, ToolContext& context, const std::vector<std::string>& rest) {
  switch (command) {
    case 'a':
    case 'm':
    case 'u':
    case 'f':
      return RunAdd(context, command, rest);
    case 'd':
      return RunDelete(context, rest);
    case 'e':
    case 'x':
      return RunExtract(context, rest, false);
    case 't':
      return RunExtract(context, rest, true);
    case 'l':
    case 'v':
      // The list commands get no names; any words after the archive are ignored.
      return RunList(context, command == 'v');
    default:
      return RunSelfExtracting(context, rest);
  }
}

}  // namespace

int RunArchiver(const std::vector<std::string>& given, const ToolEnvironment& environment, std::ostream& out,
                std::ostream& err) {
  ToolContext context(environment, out, err);
  std::vector<std::string> args = given;
  // The response file is expanded first, so "--help" or "--version" inside it works, but only when
  // it is the only word.
  if (!ReadResponseFile(args))
    return context.Fail("Antwortdatei " + args.front().substr(1) + " kann nicht gelesen werden", kToolUsage);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintHelp(out);
    return kToolOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "vendolux-lha " << environment.version << "\n";
    return kToolOk;
  }
  int status = kToolUsage;
  const auto words = Words(args, context, status);
  if (!words) return status;
  if (words->empty()) return context.Usage("es fehlt der Befehl");
  const std::string& word = words->front();
  // The command must be a single letter and may be upper case: "X" gives 'x', while "xx" gives 0
  // and a usage error.
  const char command = word.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(word[0]))) : 0;
  if (command == 0 || std::string_view("amufdexlvts").find(command) == std::string_view::npos)
    return context.Usage("unbekannter Befehl „" + word + "“; möglich sind a, m, u, f, d, e, x, l, v, t und s");
  if (words->size() < 2) return context.Usage("es fehlt das Archiv");
  context.archive = context.shownName = (*words)[1];
  // "-" is the standard input for the commands that only read an archive.
  UniqueFd standardInput;
  if (context.archive == "-") {
    if (std::string_view("lvt").find(command) == std::string_view::npos)
      return context.Usage(
          "„-“ (Standardeingabe) ist als Archiv nur bei l, v und t möglich; eine Datei namens - heißt ./-");
    // standardInput keeps the copy open until RunArchiver returns, which covers the whole of
    // Dispatch.
    standardInput = UniqueFd(CopyToUnnamedFile(STDIN_FILENO, false));
    if (standardInput.get() < 0)
      return context.Fail("die Standardeingabe kann nicht gelesen werden: " + SystemReason(errno));
    // The commands open the archive by path. With descriptor 5, this gives "/proc/self/fd/5".
    context.archive = "/proc/self/fd/" + std::to_string(standardInput.get());
    context.shownName = "(Standardeingabe)";
  }
  // The rest starts after the command and the archive.
  return Dispatch(command, context, std::vector<std::string>(words->begin() + 2, words->end()));
}

// Looks for the stub next to the executable first, then in installedDirectory relative to the
// executable's directory. If installedDirectory is absolute, the / operator replaces the directory
// with it.
std::string FindSfxStub(const std::string& archiverExecutable, const std::string& installedDirectory) {
  const fs::path directory = fs::path(archiverExecutable).parent_path();
  for (const fs::path& candidate :
       {directory / "vendolux-lha-sfx", directory / installedDirectory / "vendolux-lha-sfx"}) {
    std::error_code ec;
    // The error_code overload reports problems without throwing. An unreadable candidate counts as
    // missing.
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  // When neither candidate exists, the first path is returned anyway, and opening it later reports
  // the missing file under that name.
  return (directory / "vendolux-lha-sfx").string();
}

}  // namespace vlx::lzh

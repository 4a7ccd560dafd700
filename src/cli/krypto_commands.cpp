/*
 * Runs encrypt and decrypt: parses three required options and one or two path operands into a
 * Request, builds the keys and hands the job to RunKryptoOperation without progress display.
 * ParseArguments checks each option value through ParseKeys and ParseKey, then insists that all
 * three options were given. The output goes to the path given on the command line or to one
 * derived by KryptoOutputPath. For "-" it goes to a file in a private temporary directory, which
 * is streamed to standard output and removed with the directory. After a successful write to a
 * file, the output path is printed.
 */
#include "cli/krypto_commands.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "krypto/cipher_choice.h"
#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"
#include "platform/private_directory.h"

namespace vlx::cli {
namespace {

// The command line ends here without progress display.
class NoProgress final : public ProgressReceiver {
 public:
  // Progress percentages are dropped.
  void ShowPercent(int) override {}
};

// ParseArguments fills every field except input, which Run sets after converting the first path.
struct Request {
  bool caesar = false;
  bool lines = false;
  std::array<std::int16_t, 3> keys{};
  std::string input;
  std::optional<std::string> output;
};

// "17", "-3", "0x1F", "-0x10": a signed 16-bit value.
std::optional<std::int16_t> ParseKey(std::string_view text) {
  bool negative = false;
  // A single sign is taken before any 0x prefix, so "-0x10" gives -16 while "0x-10" is refused at
  // the check below.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // from_chars takes no 0x prefix itself, so the prefix is stripped here. "0x" alone is too short
  // for this test and then fails as a decimal.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Refuses an empty number and a second sign. Without this check, "--5" would reach from_chars as
  // "-5" and be negated to 5.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The range is tested after negation, so -32768 is accepted while 32768 is refused.
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

std::optional<std::array<std::int16_t, 3>> ParseKeys(std::string_view text) {
  std::array<std::int16_t, 3> keys{};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t comma = text.find(',');
    // The first two keys must be followed by a comma and the third must not, so "1,2" and
    // "1,2,3,4" both fail. A blank in any key fails in ParseKey.
    if ((k < 2) != (comma != std::string_view::npos)) return std::nullopt;
    const auto key = ParseKey(text.substr(0, comma));
    if (!key) return std::nullopt;
    keys[k] = *key;
    text = k < 2 ? text.substr(comma + 1) : std::string_view();
  }
  return keys;
}

// nullopt after the usage error. Options may stand anywhere; "--" ends them.
std::optional<Request> ParseArguments(const std::vector<std::string>& args, const CommandUsage& usage,
                                      std::vector<std::string>& paths) {
  // An option may be given more than once; each occurrence is checked, and the last one wins.
  const auto words =
      usage.Split(args, {{"--cipher", "caesar|shift"}, {"--mode", "continuous|lines"}, {"--key", "A,B,C"}});
  if (!words) return std::nullopt;
  Request request;
  bool haveCipher = false, haveMode = false, haveKeys = false;
  for (const GivenOption& option : words->options) {
    const std::string& value = option.value;
    const auto refuse = [&](const char* allowed) {
      usage.BadValue(option.name, value, allowed);
      return std::nullopt;
    };
    if (option.name == "--cipher") {
      if (value != "caesar" && value != "shift") return refuse("sind caesar und shift");
      request.caesar = value == "caesar";
      haveCipher = true;
    } else if (option.name == "--mode") {
      if (value != "continuous" && value != "lines") return refuse("sind continuous und lines");
      request.lines = value == "lines";
      haveMode = true;
    } else {
      const auto keys = ParseKeys(value);
      if (!keys) return refuse("sind drei ganze Zahlen von -32768 bis 32767 (auch 0x…), durch Kommas getrennt");
      request.keys = *keys;
      haveKeys = true;
    }
  }
  // All three options are required, and the first missing one, in this order, is reported.
  for (const auto& [given, name, values] :
       {std::tuple{haveCipher, "--cipher", "caesar oder shift"},
        std::tuple{haveMode, "--mode", "continuous oder lines"}, std::tuple{haveKeys, "--key", "A,B,C"}}) {
    if (!given) {
      usage.Error(std::string("Die Option ") + name + " fehlt (" + values + ").");
      return std::nullopt;
    }
  }
  // The operand count is checked after the options, so a missing option is reported first. The
  // input may not be "-", but the output may.
  if (!usage.Count(words->operands, 1, 2) || !usage.NoStandardStream(words->operands[0])) return std::nullopt;
  paths = words->operands;
  return request;
}

int Process(const Request& request, bool encrypt, const std::string& output) {
  NoProgress progress;
  const auto [a, b, c] = request.keys;
  // Both key types get the same three numbers, and the cipher argument below selects the
  // algorithm.
  const KryptoKeys keys{CaesarKey{a, b, c}, ShiftKey{a, b, c}};
  return RunKryptoOperation(
      request.caesar ? kCipherCaesar : kCipherShiftRegister, request.lines ? KryptoMode::Lines : KryptoMode::Continuous,
      encrypt ? KryptoDirection::Encrypt : KryptoDirection::Decrypt, keys, progress, request.input, output);
}

// A directory of this process alone, removed with everything in it at the end.
class PrivateDirectory {
 public:
  // MakePrivateDirectory receives TMPDIR as found in the environment. An empty path means no
  // directory could be made.
  PrivateDirectory() : path_(MakePrivateDirectory(std::getenv("TMPDIR"))) {}
  // Removal errors are ignored, and a directory that failed to be created leaves nothing to
  // remove.
  ~PrivateDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }  // with a "/" at its end

 private:
  std::string path_;
};

// The output for "-": the ciphered file is written in a private directory first (the
// cipher replaces only whole files), then copied to standard output.
int RunToStandardOutput(const Request& request, bool encrypt, std::ostream& out, std::ostream& err) {
  const PrivateDirectory directory;
  if (directory.path().empty()) {
    err << "Für die Ausgabe kann kein privates temporäres Verzeichnis angelegt werden: " << SystemReason(errno)
        << " (prüfen Sie TMPDIR).\n";
    return kExitFileError;
  }
  // A fixed file name is enough here because the directory belongs to this process alone.
  const std::string native = directory.path() + "ausgabe";
  const auto output = PathArgument(native, err);
  if (!output) return kExitFileError;
  errno = 0;
  const int result = Process(request, encrypt, *output);
  // Errors name the input and the temporary output path. Nothing is copied unless the cipher
  // succeeded.
  const int code = ExitForFileResult(err, result, request.input, *output, errno);
  if (code != kExitOk) return code;
  std::ifstream in(native, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  // The condition also lets the last partial block through: read fails at end of file, but gcount
  // is still above zero.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    out.write(buffer.data(), in.gcount());
    if (!out) break;  // told by FinishOutput
  }
  // Only a real read error fails here; reaching end of file sets eof and fail, not bad.
  if (in.bad()) {
    err << "Die Ausgabe kann nicht gelesen werden: " << SystemReason(errno) << ".\n";
    return kExitFileError;
  }
  return kExitOk;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool encrypt) {
  const CommandUsage usage(err, encrypt ? "encrypt" : "decrypt", kKryptoUsage);
  std::vector<std::string> paths;
  auto request = ParseArguments(args, usage, paths);
  if (!request) return kExitUsage;
  const auto input = PathArgument(paths[0], err);
  if (!input) return kExitFileError;
  request->input = *input;
  // "-" is recognized only as the second operand, and in that case no output path is printed.
  if (paths.size() == 2 && paths[1] == "-") return RunToStandardOutput(*request, encrypt, out, err);
  // The derived path is the default and is replaced when a second operand is given.
  std::string output = KryptoOutputPath(*input, encrypt);
  if (paths.size() == 2) {
    const auto given = PathArgument(paths[1], err);
    if (!given) return kExitFileError;
    output = *given;
  }
  errno = 0;
  const int result = Process(*request, encrypt, output);
  const int exitCode = ExitForFileResult(err, result, *input, output, errno);
  // The output path is held in the Windows character set and is converted for printing, only on
  // success.
  if (exitCode == kExitOk) out << Cp1252ToUtf8(output) << '\n';
  return exitCode;
}

}  // namespace

int RunEncrypt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, true);
}

int RunDecrypt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, false);
}

}  // namespace vlx::cli

#include "cli/krypto_commands.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "krypto/cipher_choice.h"
#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx::cli {
namespace {

// The command line ends here without progress display.
class NoProgress final : public ProgressReceiver {
 public:
  void ShowPercent(int) override {}
};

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
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

std::optional<std::array<std::int16_t, 3>> ParseKeys(std::string_view text) {
  std::array<std::int16_t, 3> keys{};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t comma = text.find(',');
    if ((k < 2) != (comma != std::string_view::npos)) return std::nullopt;
    const auto key = ParseKey(text.substr(0, comma));
    if (!key) return std::nullopt;
    keys[k] = *key;
    text = k < 2 ? text.substr(comma + 1) : std::string_view();
  }
  return keys;
}

// nullopt on wrong usage. Options may stand anywhere; "--" ends them.
std::optional<Request> ParseArguments(const std::vector<std::string>& args, std::vector<std::string>& paths) {
  Request request;
  bool haveCipher = false, haveMode = false, haveKeys = false, optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg;
    std::optional<std::string> value;
    if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    }
    if (!value) return std::nullopt;
    if (name == "--cipher" && (*value == "caesar" || *value == "shift")) {
      request.caesar = *value == "caesar";
      haveCipher = true;
    } else if (name == "--mode" && (*value == "continuous" || *value == "lines")) {
      request.lines = *value == "lines";
      haveMode = true;
    } else if (name == "--key") {
      const auto keys = ParseKeys(*value);
      if (!keys) return std::nullopt;
      request.keys = *keys;
      haveKeys = true;
    } else {
      return std::nullopt;
    }
  }
  if (!haveCipher || !haveMode || !haveKeys || paths.empty() || paths.size() > 2) return std::nullopt;
  return request;
}

int Process(const Request& request, bool encrypt, const std::string& output) {
  NoProgress progress;
  const auto [a, b, c] = request.keys;
  const KryptoKeys keys{CaesarKey{a, b, c}, ShiftKey{a, b, c}};
  return RunKryptoOperation(request.caesar ? kCipherCaesar : kCipherShiftRegister,
                            request.lines ? KryptoMode::Lines : KryptoMode::Continuous,
                            encrypt ? KryptoDirection::Encrypt : KryptoDirection::Decrypt, keys, progress,
                            request.input, output);
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool encrypt) {
  std::vector<std::string> paths;
  auto request = ParseArguments(args, paths);
  if (!request) {
    err << "Aufruf: vendolux-cli " << (encrypt ? "encrypt " : "decrypt ") << kKryptoUsage << '\n';
    return kExitUsage;
  }
  const auto input = PathArgument(paths[0], err);
  if (!input) return kExitFileError;
  request->input = *input;
  std::string output = KryptoOutputPath(*input, encrypt);
  if (paths.size() == 2) {
    const auto given = PathArgument(paths[1], err);
    if (!given) return kExitFileError;
    output = *given;
  }
  const int exitCode = ExitForFileResult(err, Process(*request, encrypt, output), *input, output);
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

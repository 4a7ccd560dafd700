/*
 * Holds the argument handling shared by the command groups. CommandUsage splits words into options
 * and operands, checks operand counts and turns each refusal into a message plus usage lines on
 * the error stream. The helpers map path arguments to CP1252 paths and read parameter files or
 * archives, using standard input, read whole into memory, for "-". They report failures as German
 * messages that show arguments through ReadableArgument.
 */
#include "cli/cli_support.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cli/cli_command.h"
#include "params/para_file.h"
#include "params/para_set.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx::cli {

namespace {

// Wraps the argument in German quotation marks after escaping control characters and non-UTF-8
// bytes.
std::string Quoted(std::string_view arg) { return "„" + ReadableArgument(arg) + "“"; }

// All of standard input; false after the message when reading fails.
bool ReadStandardInput(std::string& bytes, std::ostream& err) {
  // Reads in 64 KiB pieces until read returns 0 at end of input; an interrupted read (EINTR) is
  // retried, and any other error ends with the message.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      err << "Die Standardeingabe kann nicht gelesen werden: " << SystemReason(errno) << ".\n";
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

void PrintUsageLines(std::ostream& out, std::string_view lead, std::string_view nextLead, std::string_view command,
                     std::string_view arguments) {
  // Each line break in arguments starts another usage line: "A\nB" gives "LEAD…A" and then
  // "NEXTLEAD…B".
  for (;; lead = nextLead) {
    const std::size_t end = arguments.find('\n');
    out << lead << "vendolux-cli " << command << ' ' << arguments.substr(0, end) << '\n';
    // substr with npos takes the rest, so the last form is printed before the loop ends.
    if (end == std::string_view::npos) break;
    arguments.remove_prefix(end + 1);
  }
}

int CommandUsage::Error(const std::string& problem) const {
  err_ << "vendolux-cli " << command_ << ": " << problem << '\n';
  PrintUsageLines(err_, "Aufruf: ", "        ", command_, arguments_);
  return kExitUsage;
}

int CommandUsage::BadValue(std::string_view option, std::string_view value, std::string_view allowed) const {
  return Error("Der Wert " + Quoted(value) + " für " + std::string(option) + " ist nicht erlaubt; erlaubt " +
               std::string(allowed) + ".");
}

std::optional<CommandWords> CommandUsage::Split(const std::vector<std::string>& args,
                                                std::span<const KnownOption> options) const {
  CommandWords words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone and negative numbers are operands.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-' || (arg[1] >= '0' && arg[1] <= '9')) {
      words.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // "--as=lzh" yields the name "--as" and, below, the value "lzh"; without '=' the whole word is
    // the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const KnownOption* known = nullptr;
    for (const KnownOption& option : options)
      if (option.name == name) known = &option;
    if (known == nullptr) {
      std::string allowed;
      // Lists the known options, each followed by the name of its value, for the refusal message.
      for (const KnownOption& option : options)
        allowed += (allowed.empty() ? "" : ", ") + std::string(option.name) +
                   (option.value ? std::string(" ") + option.value : std::string());
      Error("Unbekannte Option " + Quoted(arg) + "; " +
            (allowed.empty() ? std::string("dieser Befehl kennt keine Optionen")
                             : "möglich " + std::string(options.size() == 1 ? "ist " : "sind ") + allowed) +
            ". Ein Name, der mit - beginnt, steht nach --.");
      return std::nullopt;
    }
    // Each option may be given at most once.
    for (const GivenOption& given : words.options) {
      if (given.name == name) {
        Error("Die Option " + name + " ist mehrfach angegeben.");
        return std::nullopt;
      }
    }
    GivenOption given{name, {}};
    // An option without a value refuses "--name=...".
    if (known->value == nullptr) {
      if (equals != std::string::npos) {
        Error("Die Option " + name + " nimmt keinen Wert: " + Quoted(arg) + ".");
        return std::nullopt;
      }
    } else if (equals != std::string::npos) {
      given.value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      given.value = args[++i];
    } else {
      Error("Der Option " + name + " fehlt ihr Wert " + known->value + ".");
      return std::nullopt;
    }
    words.options.push_back(std::move(given));
  }
  return words;
}

bool CommandUsage::Count(const std::vector<std::string>& operands, std::size_t least, std::size_t most) const {
  if (operands.size() < least) {
    Error(least == 1 && operands.empty() ? "Es fehlt ein Argument."
                                         : Format("Es fehlen Argumente: %zu statt %zu.", operands.size(), least));
    return false;
  }
  if (operands.size() > most) {
    // Names the first surplus operand; operands[most] exists because size > most.
    Error("Ein Argument zu viel: " + Quoted(operands[most]) + ".");
    return false;
  }
  return true;
}

bool CommandUsage::NoStandardStream(const std::string& operand) const {
  // Only the exact word "-" is refused; "./-" names a file.
  if (operand != "-") return true;
  Error("„-“ (Standardein- oder -ausgabe) ist hier nicht möglich; eine Datei namens - heißt ./-.");
  return false;
}

std::string ReadableArgument(std::string_view arg) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < arg.size();) {
    const auto byte = static_cast<unsigned char>(arg[i]);
    // A length of 0 is treated as a byte that starts no valid UTF-8 sequence and is escaped.
    const std::size_t length = Utf8SequenceLength(arg, i);
    // U+0080 to U+009F (C2 80 to C2 9F) are control characters too, CSI and OSC among them.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(arg[i + 1]) < 0xA0;
    if (length == 0 || byte < 0x20 || byte == 0x7F || c1) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      // Escapes advance one byte; valid characters advance by their whole sequence length.
      ++i;
    } else {
      out.append(arg, i, length);
      i += length;
    }
  }
  return out;
}

std::optional<std::string> PathArgument(const std::string& arg, std::ostream& err) {
  // FromNativePath gives nullopt when the name cannot become a program path; the message below
  // tells invalid UTF-8 apart from characters CP1252 lacks.
  auto path = FromNativePath(std::filesystem::path(arg));
  if (!path)
    err << "Der Dateiname " << ReadableArgument(arg) << " kann nicht verwendet werden: "
        << (IsValidUtf8(arg) ? "er enthält Zeichen, die der Windows-Zeichensatz nicht kennt.\n"
                             : "er ist kein gültiger UTF-8-Text.\n");
  return path;
}

bool LoadParaArgument(const std::string& arg, TParaSet& set, std::ostream& err, std::string* name) {
  ConsoleFeedback feedback(err);
  // The set is reset first so nothing from earlier contents survives a failed read.
  set.Reset();
  if (arg == "-") {
    // The name is set before reading so the caller can name the input even after a failure.
    if (name) *name = kStandardInputName;
    std::string bytes;
    return ReadStandardInput(bytes, err) && ReadParaBytes(bytes, kStandardInputName, set, feedback) == kFileDone;
  }
  const auto path = PathArgument(arg, err);
  if (!path) return false;
  if (name) *name = *path;
  return ReadParaFile(*path, set, feedback) == kFileDone;
}

bool ScanArchiveArgument(const std::string& arg, const ArchiveHeaderVisitor& visit, ScanExtent extent,
                         std::ostream& err) {
  if (arg == "-") {
    std::string bytes;
    if (!ReadStandardInput(bytes, err)) return false;
    MemoryScanSource source(bytes);
    // Standard input is held whole in memory and scanned from there in kScanBlockSize blocks.
    ScanArchive(source, visit, kScanBlockSize, extent);
    return true;
  }
  const auto path = PathArgument(arg, err);
  if (!path) return false;
  // Cleared so the reported reason comes from this scan only.
  errno = 0;
  if (ScanArchiveFile(*path, visit, nullptr, extent)) return true;
  FileError(err, *path, kFileCannotRead, errno);
  return false;
}

bool WalkArchiveArgument(const std::string& arg, const lzh::MemberVisitor& visit, std::ostream& err) {
  lzh::ArchiveIndex index;
  if (arg == "-") {
    std::string bytes;
    if (!ReadStandardInput(bytes, err)) return false;
    lzh::WalkArchiveBytes(bytes, index, visit);
    return true;
  }
  const auto path = PathArgument(arg, err);
  if (!path) return false;
  std::string error;
  errno = 0;
  if (lzh::WalkArchive(ToNativePath(*path).string(), index, error, visit)) return true;
  FileError(err, *path, kFileCannotRead, errno);
  return false;
}

void PrintMessage(std::ostream& err, const std::string& cp1252) { err << Cp1252ToUtf8(cp1252) << '\n'; }

int ExitForFileResult(std::ostream& err, int code, const std::string& source, const std::string& target, int error) {
  ConsoleFeedback feedback(err);
  // ReportFileResult returns true for a done result; otherwise it has printed the message.
  return ReportFileResult(feedback, {}, ToFileResult(code), source, target, error) ? kExitOk : kExitFileError;
}

int FileError(std::ostream& err, const std::string& path, int code, int error) {
  PrintMessage(err, FileErrorText(path, code, error));
  return kExitFileError;
}

int FinishOutput(int code, std::ostream& out, const OutputBuffer& buffer, std::ostream& err) {
  // Hands on the file-error code as the code to use when output is lost.
  return vlx::FinishOutput(code, out, buffer, err, kExitFileError);
}

}  // namespace vlx::cli

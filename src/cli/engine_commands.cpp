#include "cli/engine_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "diskwriter/file_copy.h"
#include "diskwriter/placeholder.h"
#include "lha/archive_scanner.h"
#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/user_feedback.h"

namespace vlx::cli {
namespace {

std::optional<PlaceholderKind> KindArgument(const std::string& arg) {
  if (arg == "name") return PlaceholderKind::kName;
  if (arg == "firm") return PlaceholderKind::kFirm;
  return std::nullopt;
}

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
         byte == 0x9D;
}

// Member names collected for output: as UTF-8, one per line; control characters (which
// would end the line or steer the terminal) are written as \xNN. Goes out in chunks, so
// memory stays fixed however many names there are.
class NameWriter {
 public:
  explicit NameWriter(std::ostream& out) : out_(out) {}

  void Add(std::string_view name) {
    // A name of 255 bytes takes at most 4 x 255 + 1 bytes of output.
    if (used_ > sizeof(buffer_) - 4 * kMaxMemberName - 1) Flush();
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (plain) {
      std::memcpy(buffer_ + used_, name.data(), name.size());
      used_ += name.size();
    } else {
      for (const char c : name) AddCharacter(c);
    }
    buffer_[used_++] = '\n';
  }

  void Flush() {
    out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  void AddCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      static constexpr char kHex[] = "0123456789abcdef";
      buffer_[used_++] = '\\';
      buffer_[used_++] = 'x';
      buffer_[used_++] = kHex[byte >> 4];
      buffer_[used_++] = kHex[byte & 0xF];
    } else if (byte < 0x80) {
      buffer_[used_++] = c;
    } else {
      const std::string utf8 = Cp1252ToUtf8(std::string_view(&c, 1));
      std::memcpy(buffer_ + used_, utf8.data(), utf8.size());
      used_ += utf8.size();
    }
  }

  std::ostream& out_;
  char buffer_[1 << 16];
  std::size_t used_ = 0;
};

}  // namespace

int RunDetect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return Usage(err, "detect", "DATEI");
  const auto path = PathArgument(args[0], err);
  if (!path) return kExitFileError;
  out << DetectArchiveType(*path) << '\n';
  return kExitOk;
}

int RunMembers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return Usage(err, "members", "DATEI");
  const auto path = PathArgument(args[0], err);
  if (!path) return kExitFileError;
  auto writer = std::make_unique<NameWriter>(out);
  const bool opened = ScanArchiveFile(*path, [&writer, &out](const ArchiveHeader& header) {
    writer->Add(header.name);
    return out.good();  // no use scanning on when the output is lost
  });
  if (!opened) return FileError(err, *path, -1);
  writer->Flush();
  out.flush();
  return kExitOk;
}

int RunCopy(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  if (args.size() != 2) return Usage(err, "copy", "QUELLE ZIEL");
  const auto source = PathArgument(args[0], err);
  if (!source) return kExitFileError;
  const auto target = PathArgument(args[1], err);
  if (!target) return kExitFileError;
  return ExitForFileResult(err, FileCopy(*source, *target), *source, *target);
}

int RunFindPlaceholder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto kind = args.size() == 2 ? KindArgument(args[0]) : std::nullopt;
  if (!kind) return Usage(err, "find-placeholder", "name|firm QUELLDATEI");
  const auto master = PathArgument(args[1], err);
  if (!master) return kExitFileError;
  ConsoleFeedback feedback(err);
  std::int32_t position = -1;
  if (FindPlaceholder(*kind, feedback, *master, position, {}) != 1)
    return FileError(err, *master, -1);
  out << position << '\n';
  return kExitOk;
}

int RunStamp(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  static constexpr const char* kArguments = "name|firm ZIELDATEI OFFSET TEXT";
  const auto kind = args.size() == 4 ? KindArgument(args[0]) : std::nullopt;
  if (!kind) return Usage(err, "stamp", kArguments);
  const std::string& offsetText = args[2];
  std::int64_t offset = -1;
  const auto [end, ec] =
      std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
  if (ec != std::errc() || end != offsetText.data() + offsetText.size() || offset < 0 ||
      offset > INT32_MAX) {
    err << "Ungültiger Offset: " << offsetText << '\n';
    return Usage(err, "stamp", kArguments);
  }
  const auto text = Utf8ToCp1252(args[3]);
  if (!text || text->size() > kPlaceholderLength) {
    err << "Der Text muss aus höchstens 20 Zeichen des Windows-Zeichensatzes bestehen.\n";
    return Usage(err, "stamp", kArguments);
  }
  const auto target = PathArgument(args[1], err);
  if (!target) return kExitFileError;
  if (WritePlaceholder(*target, static_cast<std::int32_t>(offset), *text) != 1)
    return FileError(err, *target, -2);
  return kExitOk;
}

}  // namespace vlx::cli

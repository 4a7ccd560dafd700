/*
 * Implements the commands over the file engines: archive type detection, member listing, byte
 * copy, and finding and stamping name or firm placeholders. Each command splits its arguments with
 * CommandUsage and turns file operands into paths with PathArgument. It then calls one engine
 * function and maps its result onto kExitOk, kExitUsage or kExitFileError. errno is cleared right
 * before each engine call, so the value handed to the error reporters comes from that call.
 * NameWriter batches member names in a fixed buffer and escapes control characters so that each
 * name takes exactly one output line.
 */
#include "cli/engine_commands.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "diskwriter/file_copy.h"
#include "diskwriter/placeholder.h"
#include "lha/archive_scanner.h"
#include "lha/archiver/lzh_header.h"
#include "params/para_file.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"
#include "platform/user_feedback.h"

namespace vlx::cli {
namespace {

// Matching is exact and case-sensitive, so "Name" is refused like any unknown word.
std::optional<PlaceholderKind> KindArgument(const std::string& arg) {
  if (arg == "name") return PlaceholderKind::kName;
  if (arg == "firm") return PlaceholderKind::kFirm;
  return std::nullopt;
}

std::string KindProblem(const std::string& arg) {
  return "Die Art „" + ReadableArgument(arg) + "“ gibt es nicht; erlaubt sind name und firm.";
}

// Member names collected for output: as UTF-8, one per line; control characters (which
// would end the line or steer the terminal, C1 controls included) are written as \xNN. Goes
// out in chunks, so memory stays fixed however many names there are.
class NameWriter {
 public:
  explicit NameWriter(std::ostream& out) : out_(out) {}

  // `name` is valid UTF-8 (lzh::StoredNameToNative).
  void Add(std::string_view name) {
    // In the worst case each byte becomes four (\xNN), plus the newline. The buffer is flushed
    // whenever that bound might not fit; for example, a 10-byte name needs room for 41 bytes.
    if (used_ + 4 * name.size() + 1 > sizeof(buffer_)) Flush();
    // With a 65536-byte buffer, a name of 16384 bytes or more can't fit even after flushing and is
    // dropped without a line.
    if (4 * name.size() + 1 > sizeof(buffer_)) return;  // longer than any header holds
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto byte = static_cast<unsigned char>(name[i]);
      const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
      // C0 controls and DEL are single bytes in UTF-8 and are escaped as themselves, so a tab
      // becomes \x09.
      if (byte < 0x20 || byte == 0x7F) {
        Escape(byte);
      } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {  // U+0080 to U+009F
        Escape(next);
        ++i;
      } else {
        buffer_[used_++] = name[i];
      }
    }
    buffer_[used_++] = '\n';
  }

  // Called when a name might not fit and once at the end by RunMembers; it resets the buffer even
  // if the write fails.
  void Flush() {
    out_.write(buffer_, static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  void Escape(unsigned char code) {
    static constexpr char kHex[] = "0123456789abcdef";
    buffer_[used_++] = '\\';
    buffer_[used_++] = 'x';
    // High nibble first, then low nibble, both as lowercase hex digits.
    buffer_[used_++] = kHex[code >> 4];
    buffer_[used_++] = kHex[code & 0xF];
  }

  std::ostream& out_;
  // This 64 KiB lies inside the object, and RunMembers creates the writer with make_unique so it
  // lives on the heap.
  char buffer_[1 << 16];
  std::size_t used_ = 0;
};

}  // namespace

int RunDetect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "detect", "DATEI");
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 1, 1)) return kExitUsage;
  const std::string& arg = words->operands[0];
  // A named file is classified by DetectArchiveType. Standard input is scanned once for its first
  // header instead.
  if (arg != "-") {
    const auto path = PathArgument(arg, err);
    if (!path) return kExitFileError;
    out << DetectArchiveType(*path) << '\n';
    return kExitOk;
  }
  int type = kArchiveTypeNone;
  // Returning false stops the scan after the first header. Level 0 gets its own code and all other
  // levels share one. When no header is seen, type keeps kArchiveTypeNone.
  const auto first = [&type](const ArchiveHeader& header) {
    type = header.level == 0 ? kArchiveTypeLevel0 : kArchiveTypeLevel12;
    return false;
  };
  if (!ScanArchiveArgument(arg, first, ScanExtent::kFirstHeader, err)) return kExitFileError;
  out << type << '\n';
  return kExitOk;
}

int RunMembers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "members", "DATEI");
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 1, 1)) return kExitUsage;
  // The members that extracting finds, by their stored paths, as the archive manager lists them.
  auto writer = std::make_unique<NameWriter>(out);
  const lzh::MemberVisitor visit = [&writer, &out](const lzh::ArchiveMember& member) {
    writer->Add(lzh::StoredNameToNative(member.storedCasePath));
    return out.good();  // no use reading on when the output is lost
  };
  if (!WalkArchiveArgument(words->operands[0], visit, err)) return kExitFileError;
  // Writes the names still buffered, then flushes the stream so its state covers every byte before
  // the command returns.
  writer->Flush();
  out.flush();
  return kExitOk;
}

int RunCopy(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  const CommandUsage usage(err, "copy", "QUELLE ZIEL");
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 2, 2) || !usage.NoStandardStream(words->operands[0]) ||
      !usage.NoStandardStream(words->operands[1]))
    return kExitUsage;
  const auto source = PathArgument(words->operands[0], err);
  if (!source) return kExitFileError;
  const auto target = PathArgument(words->operands[1], err);
  if (!target) return kExitFileError;
  errno = 0;
  const int result = FileCopy(*source, *target);
  // ExitForFileResult turns FileCopy's result code, both paths and the captured errno into the
  // message and exit code.
  return ExitForFileResult(err, result, *source, *target, errno);
}

int RunFindPlaceholder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "find-placeholder", "name|firm QUELLDATEI");
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 2, 2)) return kExitUsage;
  const auto kind = KindArgument(words->operands[0]);
  // The kind is checked before the file operand, so a wrong kind is a usage error even when the
  // file name is also bad.
  if (!kind) return usage.Error(KindProblem(words->operands[0]));
  if (!usage.NoStandardStream(words->operands[1])) return kExitUsage;
  const auto master = PathArgument(words->operands[1], err);
  if (!master) return kExitFileError;
  ConsoleFeedback feedback(err);
  std::int32_t position = -1;
  errno = 0;
  // Only a result of 1 prints the position. Every other result is reported through FileError as a
  // failure to read the master.
  if (FindPlaceholder(*kind, feedback, *master, position, {}) != 1)
    return FileError(err, *master, kFileCannotRead, errno);
  out << position << '\n';
  return kExitOk;
}

int RunStamp(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  const CommandUsage usage(err, "stamp", "name|firm ZIELDATEI OFFSET TEXT");
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 4, 4)) return kExitUsage;
  const std::vector<std::string>& operands = words->operands;
  const auto kind = KindArgument(operands[0]);
  if (!kind) return usage.Error(KindProblem(operands[0]));
  if (!usage.NoStandardStream(operands[1])) return kExitUsage;
  const std::string& offsetText = operands[2];
  std::int64_t offset = -1;
  // from_chars refuses a leading "+" or blank, and the end check refuses trailing text, so "+5", "
  // 5" and "12abc" all fail.
  const auto [end, ec] = std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
  // Parsing into 64 bits lets the range test catch values just past INT32_MAX. For example,
  // 2147483648 parses and is then refused.
  if (ec != std::errc() || end != offsetText.data() + offsetText.size() || offset < 0 || offset > INT32_MAX)
    return usage.Error("Der Offset „" + ReadableArgument(offsetText) + "“ ist keine ganze Zahl von 0 bis " +
                       std::to_string(INT32_MAX) + ".");
  const auto text = Utf8ToCp1252(operands[3]);
  // The size is counted in Windows-character-set bytes after conversion, so an umlaut counts as
  // one.
  if (!text || text->size() > kPlaceholderLength)
    return usage.Error("Der Text muß aus höchstens 20 Zeichen des Windows-Zeichensatzes bestehen.");
  const auto target = PathArgument(operands[1], err);
  if (!target) return kExitFileError;
  errno = 0;
  const int written = WritePlaceholder(*target, static_cast<std::int32_t>(offset), *text);
  // For an offset past the end, the message includes the file's size, or -1 when the size can't be
  // read, and it tells that nothing was changed.
  if (written == kStampOutsideFile) {
    std::error_code error;
    const auto size = std::filesystem::file_size(ToNativePath(*target), error);
    err << Cp1252ToUtf8(StampOutsideFileText(offset, *target, error ? -1 : static_cast<std::int64_t>(size)))
        << "\nEs wurde nichts geändert.\n";
    return kExitFileError;
  }
  // Any other result besides 1 is reported as a write failure together with errno.
  if (written != 1) return FileError(err, *target, kFileCannotWrite, errno);
  return kExitOk;
}

}  // namespace vlx::cli

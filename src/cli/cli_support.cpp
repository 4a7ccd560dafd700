#include "cli/cli_support.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cli/cli_command.h"
#include "params/para_file.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/write_all.h"

namespace vlx::cli {

namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Why writing failed, for the message (UTF-8).
std::string WriteErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "der Datenträger ist voll";
    case EPIPE:
      return "das empfangende Programm hat die Ausgabe geschlossen";
    case EBADF:
      return "die Standardausgabe ist geschlossen";
    default:
      return Format("Schreibfehler %d", error);
  }
}

}  // namespace

int Usage(std::ostream& err, const char* command, const char* arguments) {
  err << "Aufruf: vendolux-cli " << command << ' ' << arguments << '\n';
  return kExitUsage;
}

std::string ReadableArgument(std::string_view arg) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < arg.size();) {
    const auto byte = static_cast<unsigned char>(arg[i]);
    const std::size_t length = Utf8SequenceLength(arg, i);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      ++i;
    } else {
      out.append(arg, i, length);
      i += length;
    }
  }
  return out;
}

std::optional<std::string> PathArgument(const std::string& arg, std::ostream& err) {
  auto path = FromNativePath(std::filesystem::path(arg));
  if (!path)
    err << "Der Dateiname " << ReadableArgument(arg) << " kann nicht verwendet werden: "
        << (IsUtf8(arg) ? "er enthält Zeichen, die der Windows-Zeichensatz nicht kennt.\n"
                        : "er ist kein gültiger UTF-8-Text.\n");
  return path;
}

void PrintMessage(std::ostream& err, const std::string& cp1252) { err << Cp1252ToUtf8(cp1252) << '\n'; }

int ExitForFileResult(std::ostream& err, int code, const std::string& source, const std::string& target) {
  ConsoleFeedback feedback(err);
  return ReportFileResult(feedback, {}, ToFileResult(code), source, target) ? kExitOk : kExitFileError;
}

int FileError(std::ostream& err, const std::string& path, int code) {
  PrintMessage(err, FileErrorText(path, code));
  return kExitFileError;
}

OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(kOutputBufferSize) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer() { Drain(); }

bool OutputBuffer::WriteAll(const char* data, std::size_t size) {
  if (error_ == 0 && !vlx::WriteAll(fd_, data, size)) error_ = errno;
  return error_ == 0;
}

bool OutputBuffer::Drain() {
  const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return ok;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputBuffer::xsputn(const char* data, std::streamsize count) {
  const auto size = static_cast<std::size_t>(count);
  if (size > static_cast<std::size_t>(epptr() - pptr())) {
    if (!Drain()) return 0;
    // Data as large as the buffer goes out directly.
    if (size >= buffer_.size()) return WriteAll(data, size) ? count : 0;
  }
  traits_type::copy(pptr(), data, size);
  pbump(static_cast<int>(size));
  return count;
}

int OutputBuffer::sync() { return Drain() ? 0 : -1; }

int FinishOutput(int code, std::ostream& out, const OutputBuffer& buffer, std::ostream& err) {
  out.flush();
  if (out && buffer.error() == 0) return code;
  err << "Die Ausgabe konnte nicht vollständig geschrieben werden: " << WriteErrorText(buffer.error()) << ".\n";
  return code == kExitOk ? kExitFileError : code;
}

}  // namespace vlx::cli

/*
 * Buffers the standard output of the command-line programs in 64 KiB and writes it with WriteAll,
 * keeping the errno of the first failed write. After that failure later output is dropped and the
 * stream fails. PrepareStandardStreams ignores SIGPIPE, so a closed pipe shows up as EPIPE.
 * FinishOutput then flushes, ends the program on EPIPE, or reports any other loss.
 */
#include "platform/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/file_result.h"
#include "platform/write_all.h"

namespace vlx {
namespace {

constexpr std::size_t kOutputBufferSize = 64 * 1024;

// Why writing failed, for the message (UTF-8).
std::string WriteErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "der Datenträger ist voll";
    case EBADF:
      return "die Standardausgabe ist geschlossen";
    // 0 arrives when the stream failed while the buffer kept no errno.
    case 0:
      return "Schreibfehler";
    default:
      return SystemReason(error);
  }
}

// A reader that closed the pipe: the program ends as SIGPIPE would have ended it.
void EndOnClosedPipe(int error) {
  if (error != EPIPE) return;
  // The default action is restored first because PrepareStandardStreams set SIG_IGN, under which
  // the raise would do nothing; _exit covers a raise that returns.
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  ::_exit(128 + SIGPIPE);
}

}  // namespace

OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(kOutputBufferSize) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer() { Drain(); }

bool OutputBuffer::WriteAll(const char* data, std::size_t size) {
  // Once an error is kept nothing more is written, so the errno reported is always that of the
  // first failure.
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
  // Example: with 100 bytes free and 1000 to put, the buffer is drained and the 1000 bytes are
  // copied into it; 64 KiB or more skip the buffer.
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

void PrepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open returns the lowest free number, which is fd itself when fd is the lowest closed
      // descriptor, so no dup2 is needed then.
      const int null = ::open("/dev/null", O_RDONLY);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

int FinishOutput(int code, std::ostream& out, const OutputBuffer& buffer, std::ostream& err, int failedCode,
                 const char* prefix) {
  out.flush();
  if (out && buffer.error() == 0) return code;
  EndOnClosedPipe(buffer.error());
  err << prefix << "Die Ausgabe konnte nicht vollständig geschrieben werden: " << WriteErrorText(buffer.error())
      << ".\n";
  return code == 0 ? failedCode : code;
}

}  // namespace vlx

#pragma once
// Pieces every command group of vendolux-cli shares: the usage line, path arguments,
// and the German messages on the error stream.
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_feedback.h"

namespace vlx::cli {

// Prints "Aufruf: vendolux-cli COMMAND ARGUMENTS" and returns the usage exit code.
int Usage(std::ostream& err, const char* command, const char* arguments);

// A command-line path as the program's CP1252 path; nullopt (with a message that shows
// the name readably) when CP1252 cannot hold it.
std::optional<std::string> PathArgument(const std::string& arg, std::ostream& err);

// Bytes of a command-line argument for a message: UTF-8 characters as they are, control
// characters and bytes that are no UTF-8 as \xNN.
std::string ReadableArgument(std::string_view arg);

// The standard output, written straight to its file descriptor, keeping the first
// error (a full disk, a closed pipe or descriptor): the stream then fails.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(int fd);
  ~OutputBuffer() override;
  // errno of the first write that failed; 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t size);

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// After a command: flushes `out`. When some of its output was lost, says so on `err`
// and returns the file-error exit code if `code` was success; otherwise `code`.
int FinishOutput(int code, std::ostream& out, const OutputBuffer& buffer, std::ostream& err);

// A CP1252 message on the error stream, as UTF-8 with a line end.
void PrintMessage(std::ostream& err, const std::string& cp1252);

// The file-error message for a result code; returns the file-error exit code.
int FileError(std::ostream& err, const std::string& path, int code);
// The exit code of a file operation's result: OK for done, otherwise the file-error code
// after the result's message (it names `source` or `target`, see ReportFileResult).
int ExitForFileResult(std::ostream& err, int code, const std::string& source, const std::string& target);

// Errors go to the error stream; status texts and the wait cursor are not shown.
class ConsoleFeedback final : public UserFeedback {
 public:
  explicit ConsoleFeedback(std::ostream& err) : err_(err) {}
  void ShowStatus(const std::string&) override {}
  void ShowError(const std::string&, const std::string& text) override { PrintMessage(err_, text); }
  void SetBusy(bool) override {}

 private:
  std::ostream& err_;
};

}  // namespace vlx::cli

#pragma once
// Pieces every command group of vendolux-cli shares: the usage line, path arguments,
// and the German messages on the error stream.
#include <optional>
#include <ostream>
#include <string>

#include "platform/user_feedback.h"

namespace vlx::cli {

// Prints "Aufruf: vendolux-cli COMMAND ARGUMENTS" and returns the usage exit code.
int Usage(std::ostream& err, const char* command, const char* arguments);

// A command-line path as the program's CP1252 path; nullopt (with a message) when
// CP1252 cannot hold it.
std::optional<std::string> PathArgument(const std::string& arg, std::ostream& err);

// A CP1252 message on the error stream, as UTF-8 with a line end.
void PrintMessage(std::ostream& err, const std::string& cp1252);

// The file-error message for a result code; returns the file-error exit code.
int FileError(std::ostream& err, const std::string& path, int code);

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

#pragma once
// Pieces every command group of vendolux-cli shares: splitting and checking the words of
// a command, path arguments, "-" for the standard streams, and the German messages on
// the error stream.
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lha/archive_scanner.h"
#include "lha/archiver/lha_archive.h"
#include "platform/standard_output.h"
#include "platform/user_feedback.h"

namespace vlx {
struct TParaSet;
}

namespace vlx::cli {

// An option a command takes: "--name", or with a value "--name VALUE" / "--name=VALUE".
struct KnownOption {
  std::string_view name;
  const char* value = nullptr;  // what the value is called in messages; nullptr: takes none
};

struct GivenOption {
  std::string name;
  std::string value;
};

struct CommandWords {
  std::vector<GivenOption> options;  // in the order given, each name at most once
  std::vector<std::string> operands;
};

// The usage of one command and its refusals: "vendolux-cli NAME: WHAT WAS WRONG" followed
// by "Aufruf: vendolux-cli NAME ARGUMENTS" on the error stream.
// "vendolux-cli COMMAND ARGUMENTS" after `lead`, one line for each alternative form in
// `arguments` (separated by a line break), the further ones after `nextLead`.
void PrintUsageLines(std::ostream& out, std::string_view lead, std::string_view nextLead, std::string_view command,
                     std::string_view arguments);

class CommandUsage {
 public:
  CommandUsage(std::ostream& err, const char* command, const char* arguments)
      : err_(err), command_(command), arguments_(arguments) {}

  // Prints the problem and the usage line; returns the usage exit code.
  int Error(const std::string& problem) const;
  // Error for a value `option` does not take: "Der Wert „VALUE“ für OPTION ist nicht
  // erlaubt; erlaubt ALLOWED." (`allowed`: "sind lzh und sfx").
  int BadValue(std::string_view option, std::string_view value, std::string_view allowed) const;

  // Options are the words that start with "-" and are longer than "-" (which stands for a
  // standard stream), up to "--"; every other word, and each after "--", is an operand, as
  // is a negative number.
  // nullopt after the error for an unknown, repeated or incomplete option.
  std::optional<CommandWords> Split(const std::vector<std::string>& args, std::span<const KnownOption> options) const;
  std::optional<CommandWords> Split(const std::vector<std::string>& args,
                                    std::initializer_list<KnownOption> options = {}) const {
    return Split(args, std::span<const KnownOption>(options.begin(), options.size()));
  }

  // False after the error when there are fewer than `least` or more than `most` operands.
  bool Count(const std::vector<std::string>& operands, std::size_t least, std::size_t most) const;

  // False after the error when `operand` is "-" and the command has no standard stream for it.
  bool NoStandardStream(const std::string& operand) const;

 private:
  std::ostream& err_;
  const char* command_;
  const char* arguments_;
};

// How standard input is named in messages (CP1252).
inline constexpr char kStandardInputName[] = "(Standardeingabe)";

// A command-line path as the program's CP1252 path; nullopt (with a message that shows
// the name readably) when CP1252 cannot hold it.
std::optional<std::string> PathArgument(const std::string& arg, std::ostream& err);

// Bytes of a command-line argument for a message: UTF-8 characters as they are, control
// characters (C0 and C1) and bytes that are no UTF-8 as \xNN.
std::string ReadableArgument(std::string_view arg);

// Reads the parameter file `arg` names ("-": standard input) into `set`; false after the
// message when it cannot be read. `name` receives how messages name it.
bool LoadParaArgument(const std::string& arg, TParaSet& set, std::ostream& err, std::string* name = nullptr);

// Scans the archive `arg` names ("-": standard input); false after the message when it
// cannot be read.
bool ScanArchiveArgument(const std::string& arg, const ArchiveHeaderVisitor& visit, ScanExtent extent,
                         std::ostream& err);
// Reads the members of the archive `arg` names ("-": standard input) as extracting finds
// them; false after the message when it cannot be read.
bool WalkArchiveArgument(const std::string& arg, const lzh::MemberVisitor& visit, std::ostream& err);

// After a command: see vlx::FinishOutput; a loss is a file error.
int FinishOutput(int code, std::ostream& out, const OutputBuffer& buffer, std::ostream& err);

// A CP1252 message on the error stream, as UTF-8 with a line end.
void PrintMessage(std::ostream& err, const std::string& cp1252);

// The file-error message for a result code, with the system's reason `error` (0: none
// known); returns the file-error exit code.
int FileError(std::ostream& err, const std::string& path, int code, int error = 0);
// The exit code of a file operation's result: OK for done, otherwise the file-error code
// after the result's message (it names `source` or `target`, see ReportFileResult).
int ExitForFileResult(std::ostream& err, int code, const std::string& source, const std::string& target, int error = 0);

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

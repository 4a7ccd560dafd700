#pragma once
// What the commands of vendolux-lha share: the archive they work on, the streams, -q, and
// the report that prints what the library tells (progress on a terminal, failures on the
// error stream after "vendolux-lha: ").
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lha/archiver/archiver.h"
#include "lha/archiver/lha_tool.h"
#include "platform/terminal_progress.h"

namespace vlx::lzh {

class ToolContext : public Report {
 public:
  ToolContext(const ToolEnvironment& environment, std::ostream& out, std::ostream& err)
      : environment(environment), out(out), err(err) {}

  void Done(const std::string& line) override { Say() << line << "\n"; }
  void Failed(const Problem& problem) override;
  void Warned(const std::string& text) override;
  // Long work shows how far it has come, unless only errors are wanted.
  void Start(std::uint64_t total) override;
  void Advance(std::uint64_t bytes) override {
    if (progress_) progress_->Advance(bytes);
  }

  // What the commands report besides errors; nothing with -q.
  std::ostream& Say() { return quiet ? silent_ : out; }
  // Tells a failure; the exit status then.
  int Fail(const std::string& text, int status = kToolFailed);
  // A wrong command line: the problem and the synopsis; kToolUsage.
  int Usage(const std::string& problem);
  int Status() const { return failed_ ? kToolFailed : kToolOk; }
  int StatusOf(const Outcome& outcome) const { return outcome.ok && !failed_ ? kToolOk : kToolFailed; }

  const ToolEnvironment& environment;
  std::ostream& out;
  std::ostream& err;
  bool quiet = false;
  std::string archive;    // as given, or the copy of the standard input
  std::string shownName;  // the archive as messages name it

 private:
  std::optional<TerminalProgress> progress_;
  std::ostream silent_{nullptr};
  bool failed_ = false;
};

// The synopsis and the help text.
void PrintSynopsis(std::ostream& stream);
void PrintHelp(std::ostream& stream);

// The commands: `rest` holds the words after the archive.
int RunAdd(ToolContext& context, char command, const std::vector<std::string>& rest);  // a m u f
int RunDelete(ToolContext& context, const std::vector<std::string>& rest);             // d
int RunExtract(ToolContext& context, std::vector<std::string> rest, bool testOnly);    // e x t
int RunList(ToolContext& context, bool verbose);                                       // l v
int RunSelfExtracting(ToolContext& context, const std::vector<std::string>& rest);     // s

}  // namespace vlx::lzh

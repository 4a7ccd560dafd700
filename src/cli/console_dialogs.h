#pragma once
// The dialogs of the customer-disk run without a window: the address dialog answers with
// given values, messages go to the error stream, nothing else is asked.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "addresses/address_input.h"
#include "cli/cli_support.h"
#include "platform/cp1252.h"
#include "platform/declining_dialogs.h"
#include "platform/terminal_progress.h"

namespace vlx::cli {

// `answer`: the address dialog confirmed with these values; nullopt: cancelled.
class ConsoleDialogs final : public DecliningDialogs {
 public:
  ConsoleDialogs(std::ostream& err, std::optional<AddressInput> answer) : err_(err), answer_(std::move(answer)) {}

  // On a terminal, a long run shows the step under way on a line that updates.
  void ShowProgressFor(std::uint64_t bytes) { progress_.emplace(STDERR_FILENO, "vendolux-cli disk:", bytes); }
  TerminalProgress* Progress() { return progress_ ? &*progress_ : nullptr; }
  void EndProgress() { progress_.reset(); }
  void ShowStatus(const std::string& text) override {
    // The status bar's texts begin with a blank.
    const std::size_t start = text.find_first_not_of(' ');
    if (progress_ && start != std::string::npos) progress_->Show(Cp1252ToUtf8(text.substr(start)));
  }
  // A message (CP1252) on a line of its own, never into the progress line.
  void Tell(const std::string& text) {
    if (progress_) progress_->Finish();
    PrintMessage(err_, text);
  }
  void ShowError(const std::string&, const std::string& text) override { Tell(text); }
  void ShowInformation(const std::string&, const std::string& text) override { Tell(text); }
  bool AskAddress(const std::string&, AddressInput& values) override {
    if (!answer_) return false;
    values = *answer_;
    return true;
  }

 private:
  std::ostream& err_;
  std::optional<AddressInput> answer_;
  std::optional<TerminalProgress> progress_;
};

}  // namespace vlx::cli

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
#include "platform/terminal_progress.h"
#include "platform/user_dialogs.h"

namespace vlx::cli {

class NoBusyWindow final : public BusyWindow {
 public:
  void ShowText() override {}
};

// `answer`: the address dialog confirmed with these values; nullopt: cancelled.
class ConsoleDialogs final : public UserDialogs {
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
  void ShowError(const std::string&, const std::string& text) override {
    if (progress_) progress_->Finish();
    PrintMessage(err_, text);
  }
  void SetBusy(bool) override {}
  bool AskYesNo(const std::string&, const std::string&, QuestionIcon, bool) override { return false; }
  Answer AskYesNoCancel(const std::string&, const std::string&, QuestionIcon) override { return Answer::Cancel; }
  bool ChooseFile(const std::string&, int, std::string&) override { return false; }
  bool ChooseFiles(const std::string&, int, std::string&, TStringArray&) override { return false; }
  bool ChooseDirectory(const std::string&, int, std::string&) override { return false; }
  std::unique_ptr<BusyWindow> OpenBusyWindow(const std::string&, const std::string&) override {
    return std::make_unique<NoBusyWindow>();
  }
  void RepaintNow() override {}
  bool AskLine(const std::string&, const std::string&, std::string&, std::size_t) override { return false; }
  void ShowInformation(const std::string&, const std::string& text) override { PrintMessage(err_, text); }
  bool ChooseArchiveFiles(const std::string&, int, std::string&, TStringArray&, int&) override { return false; }
  bool ChooseArchiveMembers(const std::string&, int, const std::string&, TStringArray&) override { return false; }
  bool EditCipherKeys(int, std::array<std::int16_t, 3>&) override { return false; }
  int RunWithProgress(const std::string&, const std::string&, const ProgressJob& job) override {
    return job([](int) {});
  }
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

#pragma once
// Dialogs where nobody can answer: every question is declined (No, Cancel), every choice
// cancelled, no window opens. A program without a window, or a run that must not ask,
// derives from it and gives what it does answer and how it shows messages.
#include <memory>
#include <string>

#include "platform/user_dialogs.h"

namespace vlx {

class DecliningDialogs : public UserDialogs {
 public:
  void SetBusy(bool) override {}
  bool AskYesNo(const std::string&, const std::string&, QuestionIcon, bool) override { return false; }
  Answer AskYesNoCancel(const std::string&, const std::string&, QuestionIcon) override { return Answer::Cancel; }
  bool ChooseFile(const std::string&, int, std::string&) override { return false; }
  bool ChooseFiles(const std::string&, int, std::string&, TStringArray&) override { return false; }
  bool ChooseDirectory(const std::string&, int, std::string&) override { return false; }
  std::unique_ptr<BusyWindow> OpenBusyWindow(const std::string&, const std::string&) override {
    return std::make_unique<NoWindow>();
  }
  void RepaintNow() override {}
  bool AskLine(const std::string&, const std::string&, std::string&, std::size_t, int) override { return false; }
  bool ChooseArchiveFiles(const std::string&, int, std::string&, TStringArray&, int&) override { return false; }
  bool ChooseArchiveMembers(const std::string&, int, const std::string&, TStringArray&) override { return false; }
  bool EditCipherKeys(int, std::array<std::int16_t, 3>&) override { return false; }
  int RunWithProgress(const std::string&, const std::string&, const ProgressJob& job) override {
    return job([](int) {});
  }
  bool AskAddress(const std::string&, AddressInput&) override { return false; }

 private:
  class NoWindow final : public BusyWindow {
   public:
    void ShowText() override {}
  };
};

}  // namespace vlx

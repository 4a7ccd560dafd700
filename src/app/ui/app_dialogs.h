#pragma once
// The program's dialogs for every command: message boxes owned by the main window,
// the selection dialogs, the busy window, status field 1 and the wait cursor. A window
// that runs commands of its own owns their dialogs (ScopedDialogOwner).
#include "platform/user_dialogs.h"

namespace vlx {

class TMainWindow;

class TAppDialogs final : public UserDialogs {
 public:
  explicit TAppDialogs(TMainWindow& window) : window_(window) {}

  void ShowStatus(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;
  void SetBusy(bool busy) override;

  bool AskYesNo(const std::string& caption, const std::string& text, QuestionIcon icon, bool noIsDefault) override;
  Answer AskYesNoCancel(const std::string& caption, const std::string& text, QuestionIcon icon) override;
  bool ChooseFile(const std::string& caption, int helpContext, std::string& buffer) override;
  bool ChooseFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names) override;
  bool ChooseDirectory(const std::string& caption, int helpContext, std::string& buffer) override;
  std::unique_ptr<BusyWindow> OpenBusyWindow(const std::string& caption, const std::string& text) override;
  void RepaintNow() override;

  bool AskLine(const std::string& caption, const std::string& prompt, std::string& buffer, std::size_t maxLength,
               int helpContext) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
  bool ChooseArchiveFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names,
                          int& addMode) override;
  bool ChooseArchiveMembers(const std::string& caption, int helpContext, const std::string& archivePath,
                            TStringArray& names) override;
  // --- Krypto ---
  bool EditCipherKeys(int cipher, std::array<std::int16_t, 3>& keys) override;
  int RunWithProgress(const std::string& caption, const std::string& text, const ProgressJob& job) override;

  // --- Customer-disk run, address card ---
  bool AskAddress(const std::string& caption, AddressInput& values) override;
  void ShowIdleText() override;

 private:
  TMainWindow& window_;
};

}  // namespace vlx

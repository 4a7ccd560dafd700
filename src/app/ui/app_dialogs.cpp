/*
 * Implements the UserDialogs interface for the main window. Each message box, file, directory,
 * archive, key, line and address dialog gets DialogOwner(&window_) as its owner and runs modally.
 * A bool result means the user accepted. Buffers and name arrays passed by reference go to the
 * dialogs' constructors, while AskLine copies its text back itself. Status text goes to the
 * window's message field, and the wait cursor goes through SetWaitCursor.
 */
#include "app/ui/app_dialogs.h"

#include "addresses/ui/address_input_dialog.h"
#include "analysis/ui/line_input_dialog.h"
#include "app/ui/main_window.h"
#include "diskwriter/ui/busy_window.h"
#include "diskwriter/ui/selection_dialogs.h"
#include "krypto/ui/key_dialogs.h"
#include "krypto/ui/progress_window.h"
#include "lha/ui/archive_dialogs.h"
#include "platform/ui/dialog_owner.h"
#include "platform/ui/help_key.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

namespace vlx {
namespace {

// Maps the interface's icon to the message box's icon. The return after the switch covers a value
// outside the three named ones and falls back to Question.
MessageIcon BoxIcon(QuestionIcon icon) {
  switch (icon) {
    case QuestionIcon::Question:
      return MessageIcon::Question;
    case QuestionIcon::Exclamation:
      return MessageIcon::Exclamation;
    case QuestionIcon::Stop:
      return MessageIcon::Stop;
  }
  return MessageIcon::Question;
}

// Adapts a TBusyWindow member to the abstract BusyWindow, so OpenBusyWindow can hand out an owning
// unique_ptr. The window lives exactly as long as that pointer.
class AppBusyWindow final : public BusyWindow {
 public:
  AppBusyWindow(QWidget* owner, const std::string& caption, const std::string& text) : window_(owner, caption, text) {}
  void ShowText() override { window_.ShowText(); }
  void TakeFocus() override { window_.TakeFocus(); }
  void SetText(const std::string& text) override { window_.SetText(text); }

 private:
  TBusyWindow window_;
};

}  // namespace

void TAppDialogs::ShowStatus(const std::string& text) { window_.ShowStatus(text); }

// After the box closes, the main window repaints at once, so it is redrawn before the running
// command goes on.
void TAppDialogs::ShowError(const std::string& caption, const std::string& text) {
  ShowErrorMessage(DialogOwner(&window_), caption, text);
  window_.RepaintAtOnce();
}

void TAppDialogs::SetBusy(bool busy) { SetWaitCursor(busy); }

bool TAppDialogs::AskYesNo(const std::string& caption, const std::string& text, QuestionIcon icon, bool noIsDefault) {
  // With noIsDefault, No becomes the default button. Otherwise nullopt leaves the choice of
  // default to ShowMessage.
  const auto defaultAnswer = noIsDefault ? std::optional(MessageAnswer::No) : std::nullopt;
  // Only Yes gives true. No, and any other answer, gives false.
  return ShowMessage(DialogOwner(&window_), caption, text, BoxIcon(icon), MessageButtons::YesNo, defaultAnswer) ==
         MessageAnswer::Yes;
}

Answer TAppDialogs::AskYesNoCancel(const std::string& caption, const std::string& text, QuestionIcon icon) {
  // Any answer other than Yes or No, such as closing the box, is treated as Cancel.
  switch (ShowMessage(DialogOwner(&window_), caption, text, BoxIcon(icon), MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
      return Answer::Yes;
    case MessageAnswer::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

// Like ChooseFiles and ChooseDirectory, this builds the dialog on the stack with the caller's
// buffer and help context. It returns true only when the dialog was accepted.
bool TAppDialogs::ChooseFile(const std::string& caption, int helpContext, std::string& buffer) {
  TSingleFileDialog dialog(DialogOwner(&window_), kSingleFileTemplate, caption, buffer, helpContext);
  return dialog.exec() == QDialog::Accepted;
}

bool TAppDialogs::ChooseFiles(const std::string& caption, int helpContext, std::string& buffer, TStringArray& names) {
  TMultiFileDialog dialog(DialogOwner(&window_), kMultiFileTemplate, caption, buffer, helpContext, names);
  return dialog.exec() == QDialog::Accepted;
}

bool TAppDialogs::ChooseDirectory(const std::string& caption, int helpContext, std::string& buffer) {
  TDirectoryDialog dialog(DialogOwner(&window_), kDirectoryTemplate, caption, buffer, helpContext);
  return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<BusyWindow> TAppDialogs::OpenBusyWindow(const std::string& caption, const std::string& text) {
  // The busy window is owned by the same window as the message boxes. It closes when the returned
  // pointer is destroyed.
  return std::make_unique<AppBusyWindow>(DialogOwner(&window_), caption, text);
}

void TAppDialogs::RepaintNow() { window_.RepaintAtOnce(); }

bool TAppDialogs::AskLine(const std::string& caption, const std::string& prompt, std::string& buffer,
                          std::size_t maxLength, int helpContext) {
  // The buffer is the dialog's starting text, and maxLength is its limit.
  TLineInputDialog dialog(DialogOwner(&window_), caption, prompt, buffer, maxLength);
  // The help context is set afterwards because this dialog's constructor takes none.
  SetHelpContext(&dialog, helpContext);
  // On cancel the buffer keeps its old content. Only on OK is it replaced with the dialog's text.
  if (dialog.exec() != QDialog::Accepted) return false;
  buffer = dialog.Text();
  return true;
}

void TAppDialogs::ShowInformation(const std::string& caption, const std::string& text) {
  // The answer is ignored because the box offers only OK.
  ShowMessage(DialogOwner(&window_), caption, text, MessageIcon::Information, MessageButtons::Ok);
}

bool TAppDialogs::ChooseArchiveFiles(const std::string& caption, int helpContext, std::string& buffer,
                                     TStringArray& names, int& addMode) {
  // addMode goes in by reference along with the buffer and names. The bool again reports
  // acceptance only.
  TLhaAddDialog dialog(DialogOwner(&window_), caption, buffer, helpContext, names, addMode);
  return dialog.exec() == QDialog::Accepted;
}

bool TAppDialogs::ChooseArchiveMembers(const std::string& caption, int helpContext, const std::string& archivePath,
                                       TStringArray& names) {
  TArchiveMemberDialog dialog(DialogOwner(&window_), caption, archivePath, helpContext, names);
  return dialog.exec() == QDialog::Accepted;
}

bool TAppDialogs::EditCipherKeys(int cipher, std::array<std::int16_t, 3>& keys) {
  // The cipher number and the three keys are handed on unchanged, and the dialog runner's result
  // is returned.
  return RunCipherKeyDialog(DialogOwner(&window_), cipher, keys);
}

int TAppDialogs::RunWithProgress(const std::string& caption, const std::string& text, const ProgressJob& job) {
  // Returns whatever RunWithProgressWindow returns for the job.
  return RunWithProgressWindow(DialogOwner(&window_), caption, text, job);
}
bool TAppDialogs::AskAddress(const std::string& caption, AddressInput& values) {
  TAddressInputDialog dialog(DialogOwner(&window_), caption, values);
  return dialog.exec() == QDialog::Accepted;
}

// Puts the window's idle text back into the message field.
void TAppDialogs::ShowIdleText() { window_.ShowStatus(window_.IdleText()); }

}  // namespace vlx

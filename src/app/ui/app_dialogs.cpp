#include "app/ui/app_dialogs.h"

#include "app/ui/main_window.h"
#include "diskwriter/ui/busy_window.h"
#include "diskwriter/ui/selection_dialogs.h"
#include "krypto/ui/key_dialogs.h"
#include "krypto/ui/progress_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

namespace vlx {
namespace {

MessageIcon BoxIcon(QuestionIcon icon) {
  switch (icon) {
    case QuestionIcon::Question: return MessageIcon::Question;
    case QuestionIcon::Exclamation: return MessageIcon::Exclamation;
    case QuestionIcon::Stop: return MessageIcon::Stop;
  }
  return MessageIcon::Question;
}

class AppBusyWindow final : public BusyWindow {
 public:
  AppBusyWindow(QWidget* owner, const std::string& caption, const std::string& text)
      : window_(owner, caption, text) {}
  void ShowText() override { window_.ShowText(); }

 private:
  TBusyWindow window_;
};

}  // namespace

void TAppDialogs::ShowStatus(const std::string& text) { window_.ShowStatus(text); }

void TAppDialogs::ShowError(const std::string& caption, const std::string& text) {
  ShowErrorMessage(&window_, caption, text);
  window_.RepaintAtOnce();
}

void TAppDialogs::SetBusy(bool busy) { SetWaitCursor(busy); }

bool TAppDialogs::AskYesNo(const std::string& caption, const std::string& text, QuestionIcon icon,
                           bool noIsDefault) {
  const auto defaultAnswer = noIsDefault ? std::optional(MessageAnswer::No) : std::nullopt;
  return ShowMessage(&window_, caption, text, BoxIcon(icon), MessageButtons::YesNo, defaultAnswer) ==
         MessageAnswer::Yes;
}

Answer TAppDialogs::AskYesNoCancel(const std::string& caption, const std::string& text, QuestionIcon icon) {
  switch (ShowMessage(&window_, caption, text, BoxIcon(icon), MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes: return Answer::Yes;
    case MessageAnswer::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

bool TAppDialogs::ChooseFile(const std::string& caption, int helpContext, std::string& buffer) {
  TSingleFileDialog dialog(&window_, kSingleFileTemplate, caption, buffer, helpContext);
  return dialog.exec() == QDialog::Accepted;
}

bool TAppDialogs::ChooseFiles(const std::string& caption, int helpContext, std::string& buffer,
                              TStringArray& names) {
  TMultiFileDialog dialog(&window_, kMultiFileTemplate, caption, buffer, helpContext, names);
  return dialog.exec() == QDialog::Accepted;
}

bool TAppDialogs::ChooseDirectory(const std::string& caption, int helpContext, std::string& buffer) {
  TDirectoryDialog dialog(&window_, kDirectoryTemplate, caption, buffer, helpContext);
  return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<BusyWindow> TAppDialogs::OpenBusyWindow(const std::string& caption, const std::string& text) {
  return std::make_unique<AppBusyWindow>(&window_, caption, text);
}

void TAppDialogs::RepaintNow() { window_.RepaintAtOnce(); }

bool TAppDialogs::EditCipherKeys(int cipher, std::array<std::int16_t, 3>& keys) {
  return RunCipherKeyDialog(&window_, cipher, keys);
}

int TAppDialogs::RunWithProgress(const std::string& caption, const std::string& text, const ProgressJob& job) {
  return RunWithProgressWindow(&window_, caption, text, job);
}

}  // namespace vlx

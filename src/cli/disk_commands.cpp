#include "cli/disk_commands.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>
#include <cstddef>
#include <memory>
#include <optional>

#include "addresses/address_input.h"
#include "addresses/address_record.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "diskwriter/disk_run.h"
#include "params/para_file.h"
#include "params/workspace.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/path.h"
#include "platform/terminal_progress.h"
#include "platform/user_dialogs.h"

namespace vlx::cli {
namespace {

// One option of the address dialog: where its text goes and how much the edit field
// takes at most.
struct FieldOption {
  const char* name;
  std::string AddressInput::*member;  // nullptr: the payment
  std::size_t maxLength;
};

constexpr std::array kFieldOptions = {
    FieldOption{"--name", &AddressInput::Name, kNameInputLength},
    FieldOption{"--firm", &AddressInput::Firm, kFirmInputLength},
    FieldOption{"--street", &AddressInput::Street, kStreetInputLength},
    FieldOption{"--postal-code", &AddressInput::PostalCode, kPostalCodeInputLength},
    FieldOption{"--city", &AddressInput::City, kCityInputLength},
    FieldOption{"--phone", &AddressInput::Phone, kPhoneInputLength},
    FieldOption{"--payment", nullptr, kPaymentInputLength},
    FieldOption{"--remark", &AddressInput::Remark, kRemarkInputLength},
};

class NoBusyWindow final : public BusyWindow {
 public:
  void ShowText() override {}
};

// The run's dialogs without a window: the address dialog answers with the options,
// messages go to the error stream, nothing else is asked.
class ConsoleDialogs final : public UserDialogs {
 public:
  ConsoleDialogs(std::ostream& err, std::optional<AddressInput> answer) : err_(err), answer_(std::move(answer)) {}

  // On a terminal, a long run shows the step under way on a line that updates.
  void ShowProgressFor(std::uint64_t bytes) { progress_.emplace(STDERR_FILENO, "vendolux-cli disk:", bytes); }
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

const FieldOption* FindFieldOption(const std::string& arg) {
  for (const FieldOption& option : kFieldOptions)
    if (arg == option.name) return &option;
  return nullptr;
}

}  // namespace

int RunDisk(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "disk", kDiskUsage);
  std::vector<KnownOption> known;
  for (const FieldOption& option : kFieldOptions) known.push_back({option.name, "T"});
  known.push_back({"--no-input"});
  const auto words = usage.Split(args, known);
  if (!words || !usage.Count(words->operands, 1, 1) || !usage.NoStandardStream(words->operands[0]))
    return kExitUsage;
  AddressInput input;
  bool anyField = false;
  bool noInput = false;
  for (const GivenOption& given : words->options) {
    const FieldOption* option = FindFieldOption(given.name);
    if (option == nullptr) {
      noInput = true;
      continue;
    }
    anyField = true;
    std::optional<std::string> text = Utf8ToCp1252(given.value);
    if (!text)
      return usage.Error("Der Text für " + given.name + " enthält Zeichen, die der Windows-Zeichensatz nicht kennt: " +
                         ReadableArgument(given.value));
    // A command line has no field that shows a cut: too long is refused.
    if (text->size() > option->maxLength)
      return usage.Error("Der Text für " + given.name + " ist " + std::to_string(text->size()) +
                         " Zeichen lang; höchstens " + std::to_string(option->maxLength) +
                         " sind erlaubt: " + ReadableArgument(given.value));
    if (option->member) {
      input.*(option->member) = std::move(*text);
    } else {
      const PaymentReading reading = ReadPayment(*text);
      if (reading.problem != PaymentReading::None)
        return usage.Error(Cp1252ToUtf8(PaymentRefusalText(*text, reading.problem)));
      input.Payment = reading.payment;
    }
  }
  if (noInput && anyField) return usage.Error("--no-input schließt die Felder des Kunden aus.");
  const std::optional<std::string> file = words->operands[0];
  const auto path = PathArgument(*file, err);
  if (!path) return kExitFileError;

  TWorkspace workspace;
  ConsoleDialogs dialogs(err, noInput ? std::nullopt : std::optional<AddressInput>(input));
  workspace.SetFileName(*path);
  // From reading to writing, no other program changes the file: its customers and
  // numbers stay everyone's.
  FileChangeLock lock;
  if (!LockForChange(lock, *path, dialogs, SaveParaFileCaption())) return kExitFileError;
  if (ReadParaFile(*path, workspace.ParaSet(), dialogs) != kFileDone) return kExitFileError;
  std::error_code sizeError;
  const auto masterSize = std::filesystem::file_size(ToNativePath(workspace.ParaSet().SourceFile), sizeError);
  if (!sizeError) dialogs.ShowProgressFor(masterSize);
  if (RunCustomerDisk(workspace, dialogs) != DiskRunResult::Completed) return kExitFileError;
  if (WriteParaFile(*path, workspace.ParaSet(), dialogs) != kFileDone) return kExitFileError;
  dialogs.EndProgress();  // the line goes before the result
  const TAddressArray& records = workspace.ParaSet().Addresses;
  out << Cp1252ToUtf8(ListLine(records.At(records.Count() - 1), kFirstListView)) << '\n';
  return kExitOk;
}

}  // namespace vlx::cli

/*
 * Runs the customer-disk command without a window, driving the same read, run and write cycle the
 * window uses through a console dialogs object. Each field option is looked up in kFieldOptions,
 * converted from UTF-8 to the Windows character set, checked for length and stored through its
 * member pointer; the payment goes through ReadPayment instead. With --batch the whole job is
 * handed to RunDiskBatch before any field is read. The parameter file is locked before it is read
 * and stays locked through RunCustomerDisk and WriteParaFile. Only after all of that is the last
 * address record printed.
 */
#include "cli/disk_commands.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "addresses/address_input.h"
#include "addresses/address_record.h"
#include "cli/batch_commands.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/console_dialogs.h"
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
  // A member pointer lets one loop fill any text field of AddressInput. The payment option has
  // none because its text is parsed into a payment value rather than stored.
  std::string AddressInput::*member;  // nullptr: the payment
  std::size_t maxLength;
};

// Every entry takes a value shown as "T" in the option list that RunDisk builds for Split, in this
// order.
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

// Linear search by exact option spelling. It returns nullptr for every option that is not an
// address field, which RunDisk counts as --no-input.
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
  known.push_back({"--batch", "AUFTRÄGE.csv"});
  known.push_back({"--into", "VERZEICHNIS"});
  known.push_back({"--as", "lzh|sfx"});
  const auto words = usage.Split(args, known);
  // Exactly one operand, the .vlx file, and it may not be "-", because the file is read and
  // rewritten in place.
  if (!words || !usage.Count(words->operands, 1, 1) || !usage.NoStandardStream(words->operands[0])) return kExitUsage;
  const auto given = [&](std::string_view name) {
    for (const GivenOption& option : words->options)
      if (option.name == name) return true;
    return false;
  };
  // --batch is checked before the fields, so field options given alongside it are passed to
  // RunDiskBatch with all other options.
  if (given("--batch")) return RunDiskBatch(words->operands[0], words->options, usage, out, err);
  if (given("--into") || given("--as")) return usage.Error("--into und --as gelten nur mit --batch.");
  AddressInput input;
  bool anyField = false;
  bool noInput = false;
  for (const GivenOption& given : words->options) {
    const FieldOption* option = FindFieldOption(given.name);
    // --batch, --into and --as have all returned above, so the only non-field option left here is
    // --no-input.
    if (option == nullptr) {
      noInput = true;
      continue;
    }
    anyField = true;
    // Conversion fails when a character has no code in the Windows character set. The length below
    // is then counted in single bytes of that set, so "Müller" counts 6.
    std::optional<std::string> text = Utf8ToCp1252(given.value);
    if (!text)
      return usage.Error("Der Text für " + given.name +
                         " enthält Zeichen, die der Windows-Zeichensatz nicht kennt: " + ReadableArgument(given.value));
    // A command line has no field that shows a cut: too long is refused.
    if (text->size() > option->maxLength)
      return usage.Error("Der Text für " + given.name + " ist " + std::to_string(text->size()) +
                         " Zeichen lang; höchstens " + std::to_string(option->maxLength) +
                         " sind erlaubt: " + ReadableArgument(given.value));
    if (option->member) {
      input.*(option->member) = std::move(*text);
    } else {
      const PaymentReading reading = ReadPayment(*text);
      // A refusal message is built in the Windows character set and converted back to UTF-8 for
      // the terminal.
      if (reading.problem != PaymentReading::None)
        return usage.Error(Cp1252ToUtf8(PaymentRefusalText(*text, reading.problem)));
      input.Payment = reading.payment;
    }
  }
  // Checked after the loop, so it doesn't matter whether --no-input stands before or after the
  // field options.
  if (noInput && anyField) return usage.Error("--no-input schließt die Felder des Kunden aus.");
  const std::optional<std::string> file = words->operands[0];
  const auto path = PathArgument(*file, err);
  if (!path) return kExitFileError;

  TWorkspace workspace;
  // nullopt makes the dialogs answer the address dialog as cancelled. Otherwise they supply input,
  // whose fields stay empty when no field option was given.
  ConsoleDialogs dialogs(err, noInput ? std::nullopt : std::optional<AddressInput>(input));
  workspace.SetFileName(*path);
  // From reading to writing, no other program changes the file: its customers and
  // numbers stay everyone's.
  FileChangeLock lock;
  // The lock object holds the file until RunDisk returns, covering the read, the run and the
  // write.
  if (!LockForChange(lock, *path, dialogs, SaveParaFileCaption())) return kExitFileError;
  if (ReadParaFile(*path, workspace.ParaSet(), dialogs) != kFileDone) return kExitFileError;
  std::error_code sizeError;
  // The size of the file named by SourceFile sets up the progress display. If it can't be read,
  // the run goes on without progress.
  const auto masterSize = std::filesystem::file_size(ToNativePath(workspace.ParaSet().SourceFile), sizeError);
  if (!sizeError) dialogs.ShowProgressFor(masterSize);
  // Any result other than Completed leaves before WriteParaFile, so the file on disk keeps the
  // content it was read with.
  if (RunCustomerDisk(workspace, dialogs) != DiskRunResult::Completed) return kExitFileError;
  if (WriteParaFile(*path, workspace.ParaSet(), dialogs) != kFileDone) return kExitFileError;
  dialogs.EndProgress();  // the line goes before the result
  const TAddressArray& records = workspace.ParaSet().Addresses;
  // The new customer is taken as the last record of the address array and shown in the first list
  // view.
  out << Cp1252ToUtf8(ListLine(records.At(records.Count() - 1), kFirstListView)) << '\n';
  return kExitOk;
}

}  // namespace vlx::cli

/*
 * Implements the commands that read a parameter file and print from it (show, customers, export)
 * and the one that rewrites it (resave). The readers load through LoadParaArgument and print each
 * line converted from the Windows character set to UTF-8. Resave first locks its target, then
 * loads the input and writes it back through WriteParaFile. Integer arguments are read whole with
 * std::from_chars, so no sign other than "-" and no surrounding text is accepted.
 */
#include "cli/params_commands.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "addresses/address_export.h"
#include "addresses/address_record.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "params/overview.h"
#include "params/para_file.h"
#include "params/para_set.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/path.h"
#include "platform/user_feedback.h"

namespace vlx::cli {
namespace {

// The whole string must be a decimal int: "-3" is taken, while "+3", " 3", "3x" and values beyond
// int's range are refused.
std::optional<int> IntegerArgument(const std::string& arg) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  if (ec != std::errc() || ptr != arg.data() + arg.size() || arg.empty()) return std::nullopt;
  return value;
}

// The para-set texts are held in the Windows character set, and each line is converted to UTF-8 as
// it is printed.
void PrintLine(std::ostream& out, const std::string& cp1252) { out << Cp1252ToUtf8(cp1252) << '\n'; }

constexpr const char kShowUsage[] = "DATEI.vlx";
constexpr const char kCustomersUsage[] = "DATEI.vlx [--view K | --full]";
constexpr const char kExportUsage[] = "DATEI.vlx [NUMMER...]";
constexpr const char kResaveUsage[] = "EIN.vlx [AUS.vlx]";

}  // namespace

int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "show", kShowUsage);
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 1, 1)) return kExitUsage;
  TParaSet set;
  std::string name;
  if (!LoadParaArgument(words->operands[0], set, err, &name)) return kExitFileError;
  for (const std::string& line : OverviewLines(set, name)) PrintLine(out, line);
  return kExitOk;
}

int RunCustomers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "customers", kCustomersUsage);
  const auto words = usage.Split(args, {{"--view", "K"}, {"--full"}});
  if (!words || !usage.Count(words->operands, 1, 1)) return kExitUsage;
  std::optional<int> view;
  bool full = false;
  for (const GivenOption& option : words->options) {
    if (option.name == "--full") {
      full = true;
      continue;
    }
    // Only --view carries a value here, since --full has been handled above.
    view = IntegerArgument(option.value);
    // Each --view is checked as it comes, and a repeated --view keeps the last valid value.
    if (!view || *view < kFirstListView || *view > kLastListView)
      return usage.BadValue(option.name, option.value, Format("sind %d bis %d", kFirstListView, kLastListView));
  }
  // Checked after the loop, so the order of the two options doesn't matter.
  if (full && view) return usage.Error("--view und --full schließen einander aus.");
  TParaSet set;
  if (!LoadParaArgument(words->operands[0], set, err)) return kExitFileError;
  // Without --view the first list view is used. With --full, k is computed but the full header and
  // lines ignore it.
  const int k = view.value_or(kFirstListView);
  PrintLine(out, full ? FullHeader() : ListHeader(k));
  for (const TAddressRecord& record : set.Addresses) PrintLine(out, full ? FullLine(record) : ListLine(record, k));
  return kExitOk;
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "export", kExportUsage);
  const auto words = usage.Split(args);
  // At least one operand and no upper limit; every operand after the file is a customer number.
  if (!words || !usage.Count(words->operands, 1, SIZE_MAX)) return kExitUsage;
  std::vector<int> numbers;
  for (std::size_t i = 1; i < words->operands.size(); ++i) {
    const auto number = IntegerArgument(words->operands[i]);
    if (!number)
      return usage.Error("Die Kundennummer „" + ReadableArgument(words->operands[i]) + "“ ist keine ganze Zahl.");
    numbers.push_back(*number);
  }
  TParaSet set;
  std::string name;
  if (!LoadParaArgument(words->operands[0], set, err, &name)) return kExitFileError;

  std::vector<TAddressRecord> records;
  if (numbers.empty()) {
    records.assign(set.Addresses.begin(), set.Addresses.end());
  } else {
    // Records follow the order of the numbers given, and a number given twice is exported twice.
    // One unknown number stops the command before anything is printed.
    for (int number : numbers) {
      const int index = set.Addresses.IndexOfNumber(number);
      if (index < 0) {
        err << "Kein Kunde mit der Nummer " << number << " in " << Cp1252ToUtf8(name) << ".\n";
        return kExitFileError;
      }
      records.push_back(set.Addresses.GetRecord(index));
    }
  }
  out << Cp1252ToUtf8(ExportText(records));
  return kExitOk;
}

int RunResave(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  const CommandUsage usage(err, "resave", kResaveUsage);
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 1, 2)) return kExitUsage;
  // Neither operand may be "-", since resave writes a real file.
  for (const std::string& operand : words->operands)
    if (!usage.NoStandardStream(operand)) return kExitUsage;
  const auto in = PathArgument(words->operands[0], err);
  if (!in) return kExitFileError;
  // With one operand, back() is the input itself, so the file is rewritten in place.
  const auto target = PathArgument(words->operands.back(), err);
  if (!target) return kExitFileError;
  ConsoleFeedback feedback(err);
  FileChangeLock lock;
  // The lock is taken on the target before the input is loaded and held until the command returns.
  if (!LockForChange(lock, *target, feedback, SaveParaFileCaption())) return kExitFileError;
  TParaSet set;
  if (!LoadParaArgument(words->operands[0], set, err)) return kExitFileError;
  // Only kFileDone counts as success; every other result from WriteParaFile exits as a file error.
  return WriteParaFile(*target, set, feedback) == kFileDone ? kExitOk : kExitFileError;
}

}  // namespace vlx::cli

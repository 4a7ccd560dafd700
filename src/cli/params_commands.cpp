#include "cli/params_commands.h"

#include <charconv>
#include <filesystem>
#include <optional>

#include "addresses/address_export.h"
#include "addresses/address_record.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "params/overview.h"
#include "params/para_file.h"
#include "params/para_set.h"
#include "platform/file_lock.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/user_feedback.h"

namespace vlx::cli {
namespace {

std::optional<int> IntegerArgument(const std::string& arg) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  if (ec != std::errc() || ptr != arg.data() + arg.size() || arg.empty()) return std::nullopt;
  return value;
}

// Reads `path` into `set`; false (message already on err) when it cannot be read.
bool Load(const std::string& path, TParaSet& set, std::ostream& err) {
  ConsoleFeedback feedback(err);
  set.Reset();
  return ReadParaFile(path, set, feedback) == kFileDone;
}

void PrintLine(std::ostream& out, const std::string& cp1252) { out << Cp1252ToUtf8(cp1252) << '\n'; }

constexpr const char kShowUsage[] = "DATEI.vlx";
constexpr const char kCustomersUsage[] = "DATEI.vlx [--view K | --full]";
constexpr const char kExportUsage[] = "DATEI.vlx [NUMMER...]";
constexpr const char kResaveUsage[] = "EIN.vlx [AUS.vlx]";

}  // namespace

int RunShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return Usage(err, "show", kShowUsage);
  const auto path = PathArgument(args[0], err);
  if (!path) return kExitFileError;
  TParaSet set;
  if (!Load(*path, set, err)) return kExitFileError;
  for (const std::string& line : OverviewLines(set, *path)) PrintLine(out, line);
  return kExitOk;
}

int RunCustomers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> file;
  std::optional<int> view;
  bool full = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--full" && !full && !view) {
      full = true;
    } else if (args[i] == "--view" && !full && !view && i + 1 < args.size()) {
      view = IntegerArgument(args[++i]);
      if (!view || *view < kFirstListView || *view > kLastListView) return Usage(err, "customers", kCustomersUsage);
    } else if (!file && !args[i].starts_with("--")) {
      file = args[i];
    } else {
      return Usage(err, "customers", kCustomersUsage);
    }
  }
  if (!file) return Usage(err, "customers", kCustomersUsage);
  const auto path = PathArgument(*file, err);
  if (!path) return kExitFileError;
  TParaSet set;
  if (!Load(*path, set, err)) return kExitFileError;
  const int k = view.value_or(kFirstListView);
  PrintLine(out, full ? FullHeader() : ListHeader(k));
  for (const TAddressRecord& record : set.Addresses) PrintLine(out, full ? FullLine(record) : ListLine(record, k));
  return kExitOk;
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "export", kExportUsage);
  std::vector<int> numbers;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const auto number = IntegerArgument(args[i]);
    if (!number) return Usage(err, "export", kExportUsage);
    numbers.push_back(*number);
  }
  const auto path = PathArgument(args[0], err);
  if (!path) return kExitFileError;
  TParaSet set;
  if (!Load(*path, set, err)) return kExitFileError;

  std::vector<TAddressRecord> records;
  if (numbers.empty()) {
    records.assign(set.Addresses.begin(), set.Addresses.end());
  } else {
    for (int number : numbers) {
      const int index = set.Addresses.IndexOfNumber(number);
      if (index < 0) {
        err << "Kein Kunde mit der Nummer " << number << " in " << Cp1252ToUtf8(*path) << ".\n";
        return kExitFileError;
      }
      records.push_back(set.Addresses.GetRecord(index));
    }
  }
  out << Cp1252ToUtf8(ExportText(records));
  return kExitOk;
}

int RunResave(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  if (args.empty() || args.size() > 2) return Usage(err, "resave", kResaveUsage);
  const auto in = PathArgument(args[0], err);
  if (!in) return kExitFileError;
  const auto target = PathArgument(args.size() == 2 ? args[1] : args[0], err);
  if (!target) return kExitFileError;
  ConsoleFeedback feedback(err);
  FileChangeLock lock;
  if (!LockForChange(lock, *target, feedback, SaveParaFileCaption())) return kExitFileError;
  TParaSet set;
  if (!Load(*in, set, err)) return kExitFileError;
  return WriteParaFile(*target, set, feedback) == kFileDone ? kExitOk : kExitFileError;
}

}  // namespace vlx::cli

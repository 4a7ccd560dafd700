/*
 * Implements the revenue and release-date commands on a parameter file. revenue reads the file, or
 * standard input for "-", and prints one line per address record from the steps RevenueSteps
 * computes for the same records. release-date takes the file lock before reading and keeps it
 * through validation and saving. It then converts the date argument to CP1252, checks it against
 * the set's date format and writes the set back.
 */
#include "cli/analysis_commands.h"

#include "analysis/analysis_commands.h"
#include "analysis/revenue_chart.h"
#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "params/para_file.h"
#include "params/para_set.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"

namespace vlx::cli {
namespace {

constexpr const char kRevenueUsage[] = "DATEI.vlx";
constexpr const char kReleaseDateUsage[] = "DATEI.vlx DATUM";

}  // namespace

int RunRevenue(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "revenue", kRevenueUsage);
  const auto words = usage.Split(args);
  if (!words || !usage.Count(words->operands, 1, 1)) return kExitUsage;
  TParaSet set;
  if (!LoadParaArgument(words->operands[0], set, err)) return kExitFileError;
  const std::vector<RevenueStep> steps = RevenueSteps(set.Addresses);
  // steps is walked in step with set.Addresses, one step per record in the same order, so the
  // running index picks each record's step.
  int index = 0;
  for (const TAddressRecord& record : set.Addresses) {
    const RevenueStep& step = steps[static_cast<std::size_t>(index++)];
    out << Cp1252ToUtf8(record.Date.view()) << ';';
    // A step without a day leaves the middle field empty, giving "DATE;;TOTAL".
    if (step.day) out << *step.day;
    out << ';' << step.total << '\n';
  }
  return kExitOk;
}

int RunReleaseDate(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  const CommandUsage usage(err, "release-date", kReleaseDateUsage);
  const auto words = usage.Split(args);
  // The file is written back, so "-" is refused as the first operand.
  if (!words || !usage.Count(words->operands, 2, 2) || !usage.NoStandardStream(words->operands[0])) return kExitUsage;
  const auto path = PathArgument(words->operands[0], err);
  if (!path) return kExitFileError;
  ConsoleFeedback feedback(err);
  FileChangeLock lock;
  if (!LockForChange(lock, *path, feedback, SaveParaFileCaption())) return kExitFileError;
  TParaSet set;
  if (!LoadParaArgument(words->operands[0], set, err)) return kExitFileError;
  // nullopt when the UTF-8 argument holds characters CP1252 cannot store.
  const auto date = Utf8ToCp1252(words->operands[1]);
  if (!date) {
    PrintMessage(err, InvalidReleaseDateText());
    return kExitFileError;
  }
  const ReleaseDateEntry entry = ExamineReleaseDate(*date, set.DateFormat);
  // A non-empty refusal is the reason the date is rejected; the set stays unsaved.
  if (!entry.refusal.empty()) {
    PrintMessage(err, entry.refusal);
    return kExitFileError;
  }
  set.ReleaseDate = entry.date;
  return WriteParaFile(*path, set, feedback) == kFileDone ? kExitOk : kExitFileError;
}

}  // namespace vlx::cli

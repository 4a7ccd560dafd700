/*
 * Implements two commands that take a CSV order list. Both read the parameter file under a file
 * lock, except during a dry run, and load the orders through LoadOrders. RunImport turns every
 * order into a customer record or, if any order is refused or customer numbers run short, adds
 * none. It saves the set unless --dry-run is given and lists the new records. RunDiskBatch passes
 * the orders to RunBatch together with an optional LZH packer, a ConsoleBatchReport and a callback
 * that saves the set. It shows progress on standard error and prints a summary at the end.
 */
#include "cli/batch_commands.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <system_error>

#include "addresses/order_csv.h"
#include "cli/cli_command.h"
#include "cli/console_dialogs.h"
#include "diskwriter/batch_run.h"
#include "diskwriter/disk_run.h"
#include "lha/archiver/lha_pack.h"
#include "lha/archiver/lha_tool.h"
#include "params/order_import.h"
#include "params/para_file.h"
#include "params/workspace.h"
#include "platform/ansi_text.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx::cli {
namespace {

// Reads the order list; false after the message when it cannot be read at all.
bool LoadOrders(const std::string& arg, OrderList& list, std::ostream& err) {
  const auto path = PathArgument(arg, err);
  if (!path) return false;
  // errno is cleared so a value left by an earlier call is not reported as the reason for a read
  // failure.
  errno = 0;
  if (ReadOrderFile(*path, list) != kFileDone) {
    FileError(err, *path, kFileCannotRead, errno);
    return false;
  }
  // unreadable marks a problem that rejects the whole file, not single orders.
  if (list.unreadable) {
    PrintMessage(err, *path + ": " + OrderProblemText(*list.unreadable) + Ansi("\nEs wurde nichts geändert."));
    return false;
  }
  return true;
}

// The extractor beside this program (build tree) or where it is installed.
std::string SfxStub() {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the path is built from the returned length; on failure
  // (-1) an empty path is passed.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return lzh::FindSfxStub(length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string(),
                          VENDOLUX_SFX_DIRECTORY);
}

class LzhPacker final : public DiskPacker {
 public:
  explicit LzhPacker(lzh::PackedForm form) : form_(form) {
    // Only the self-extracting form needs the extractor stub; for plain archives stub_ stays
    // empty.
    if (form == lzh::PackedForm::kSelfExtracting) stub_ = SfxStub();
  }
  std::string Extension() const override { return form_ == lzh::PackedForm::kArchive ? ".lzh" : ".exe"; }
  bool Pack(const std::string& directory, const std::string& target, std::string& error) override {
    std::string problem;
    if (lzh::PackDirectory(ToNativePath(directory).string(), ToNativePath(target).string(), form_, stub_, problem))
      return true;
    // Falls back to a generic message when the problem text cannot be put into CP1252.
    error = Utf8ToCp1252(problem).value_or(target + " kann nicht geschrieben werden");
    return false;
  }

 private:
  lzh::PackedForm form_;
  std::string stub_;
};

class ConsoleBatchReport final : public BatchReport {
 public:
  ConsoleBatchReport(std::ostream& out, ConsoleDialogs& dialogs) : out_(out), dialogs_(dialogs) {}

  // Failures and notes both go through Tell, which ends any progress line first so the message
  // gets its own line.
  void OrderFailed(int line, const std::string& text) override { dialogs_.Tell(OrderProblemText({line, text})); }
  void OrderNote(int line, const std::string& text) override { dialogs_.Tell(OrderProblemText({line, text})); }
  void DiskMade(const TAddressRecord& record, const std::string&, int made, int orders) override {
    out_ << Cp1252ToUtf8(ListLine(record, kFirstListView)) << '\n';
    // Progress() is null unless ShowProgressFor was called.
    if (TerminalProgress* progress = dialogs_.Progress())
      progress->Show(std::to_string(made) + " von " + std::to_string(orders) + " Aufträgen");
  }

 private:
  std::ostream& out_;
  ConsoleDialogs& dialogs_;
};

// The bytes one customer disk copies: the master and the further files.
std::uint64_t DiskBytes(const TParaSet& set) {
  std::uint64_t bytes = 0;
  std::error_code error;
  bytes += std::filesystem::file_size(ToNativePath(set.SourceFile), error);
  for (const TString& name : set.MoreFiles) {
    const auto size = std::filesystem::file_size(ToNativePath(FurtherCopy(set, name).source), error);
    // A further file whose size cannot be read adds nothing to the total.
    if (!error) bytes += size;
  }
  return bytes;
}

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandUsage usage(err, "import", kImportUsage);
  const auto words = usage.Split(args, {{"--dry-run"}});
  if (!words || !usage.Count(words->operands, 2, 2)) return kExitUsage;
  for (const std::string& operand : words->operands)
    if (!usage.NoStandardStream(operand)) return kExitUsage;
  // --dry-run is the only known option, so any given option means a dry run.
  const bool dryRun = !words->options.empty();
  const auto path = PathArgument(words->operands[0], err);
  if (!path) return kExitFileError;

  ConsoleFeedback feedback(err);
  FileChangeLock lock;
  // A dry run writes nothing and so takes no lock.
  if (!dryRun && !LockForChange(lock, *path, feedback, SaveParaFileCaption())) return kExitFileError;
  TParaSet set;
  if (ReadParaFile(*path, set, feedback) != kFileDone) return kExitFileError;
  OrderList list;
  if (!LoadOrders(words->operands[1], list, err)) return kExitFileError;
  // All or none: one refused order keeps every order out, and each refusal is printed before the
  // count.
  if (!list.refused.empty()) {
    for (const OrderProblem& problem : list.refused) PrintMessage(err, OrderProblemText(problem));
    PrintMessage(err, Format(Ansi("%zu von %zu Aufträgen können nicht übernommen werden; es wurde kein Kunde "
                                  "hinzugefügt.")
                                 .c_str(),
                             list.refused.size(), list.refused.size() + list.orders.size()));
    return kExitFileError;
  }
  // Checked before appending so that a shortage adds no records at all.
  if (list.orders.size() > static_cast<std::size_t>(CustomerNumbersLeft(set))) {
    PrintMessage(err, TooFewCustomerNumbersText(set, list.orders.size()));
    return kExitFileError;
  }
  // Remembers where the new records start, so only the appended ones are listed below.
  const int first = set.Addresses.Count();
  AppendOrders(set, list.orders, CurrentClock().Now());
  // In a dry run the records are appended only in memory, which is enough to print them.
  if (!dryRun && WriteParaFile(*path, set, feedback) != kFileDone) return kExitFileError;
  for (int i = first; i < set.Addresses.Count(); ++i)
    out << Cp1252ToUtf8(ListLine(set.Addresses.At(i), kFirstListView)) << '\n';
  out << (dryRun ? "Hinzuzufügen: " : "Hinzugefügt: ") << list.orders.size()
      << (list.orders.size() == 1 ? " Kunde.\n" : " Kunden.\n");
  return kExitOk;
}

int RunDiskBatch(const std::string& file, const std::vector<GivenOption>& options, const CommandUsage& usage,
                 std::ostream& out, std::ostream& err) {
  std::string ordersArg, intoArg;
  DiskPacker* packer = nullptr;
  // The optional owns the packer for the whole run; packer points into it and stays nullptr
  // without --as.
  std::optional<LzhPacker> lzhPacker;
  for (const GivenOption& option : options) {
    if (option.name == "--batch") {
      ordersArg = option.value;
    } else if (option.name == "--into") {
      intoArg = option.value;
    } else if (option.name == "--as") {
      if (option.value != "lzh" && option.value != "sfx")
        return usage.BadValue(option.name, option.value, "sind lzh und sfx");
      lzhPacker.emplace(option.value == "lzh" ? lzh::PackedForm::kArchive : lzh::PackedForm::kSelfExtracting);
      packer = &*lzhPacker;
    } else {
      // Every other option of disk is refused here, since the orders supply the customer data.
      return usage.Error(option.name + " gilt nicht mit --batch: Die Kundendaten stehen in der Auftragsliste.");
    }
  }
  if (intoArg.empty()) return usage.Error("--batch braucht --into VERZEICHNIS.");
  if (!usage.NoStandardStream(ordersArg) || !usage.NoStandardStream(intoArg)) return kExitUsage;
  const auto path = PathArgument(file, err);
  const auto into = PathArgument(intoArg, err);
  if (!path || !into) return kExitFileError;

  TWorkspace workspace;
  // With no address answer, AskAddress declines.
  ConsoleDialogs dialogs(err, std::nullopt);
  workspace.SetFileName(*path);
  FileChangeLock lock;
  if (!LockForChange(lock, *path, dialogs, SaveParaFileCaption())) return kExitFileError;
  if (ReadParaFile(*path, workspace.ParaSet(), dialogs) != kFileDone) return kExitFileError;
  OrderList list;
  if (!LoadOrders(ordersArg, list, err)) return kExitFileError;

  // The progress total is the bytes of one disk times every order, refused ones included: 2 MB per
  // disk with 3 orders and 1 refusal gives 8 MB.
  dialogs.ShowProgressFor(DiskBytes(workspace.ParaSet()) * (list.orders.size() + list.refused.size()));
  ConsoleBatchReport report(out, dialogs);
  // RunBatch is handed the save as a callback, so the set is written after each disk.
  const BatchOutcome outcome = RunBatch(workspace, list, *into, packer, dialogs, report, [&] {
    return WriteParaFile(*path, workspace.ParaSet(), dialogs) == kFileDone;
  });
  // Progress ends before the summary so the summary is not written into the progress line.
  dialogs.EndProgress();
  out << Cp1252ToUtf8(BatchSummaryText(outcome)) << '\n';
  // Any failed order or a stopped run gives the file-error exit code.
  return outcome.failed > 0 || outcome.stopped ? kExitFileError : kExitOk;
}

}  // namespace vlx::cli

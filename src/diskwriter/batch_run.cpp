/*
 * Works off an order list after three checks: the source file is chosen, the target directory
 * exists, and enough customer numbers remain. Orders and refused rows are then walked in line
 * order. Each order gets a new directory named by CustomerDiskName, and the single-disk run is
 * pointed at it with OrderDialogs supplying the address. With a packer, the result is packed from
 * a hidden directory into one file. Each disk made gets the order's serial number and id in its
 * record, is saved through the callback and reported, while each failure is reported and counted.
 */
#include "diskwriter/batch_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "diskwriter/disk_run.h"
#include "params/order_import.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/declining_dialogs.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {
namespace {

// The dialogs of one order's run: the address dialog answers with the order, messages are
// kept for the report, nothing else is asked.
class OrderDialogs final : public DecliningDialogs {
 public:
  // Holds the address by reference, so the order must outlive this object; AskAddress always
  // answers with it as if confirmed.
  OrderDialogs(UserDialogs& base, const AddressInput& address) : base_(base), address_(address) {}

  const std::string& Messages() const { return messages_; }

  void ShowStatus(const std::string& text) override { base_.ShowStatus(text); }
  void ShowError(const std::string&, const std::string& text) override { Keep(text); }
  void ShowInformation(const std::string&, const std::string& text) override { Keep(text); }
  void SetBusy(bool busy) override { base_.SetBusy(busy); }
  bool AskAddress(const std::string&, AddressInput& values) override {
    values = address_;
    return true;
  }
  void ShowIdleText() override {}

 private:
  // Error and information texts are joined by newlines into the one text that becomes the order's
  // failure or note.
  void Keep(const std::string& text) {
    if (!messages_.empty()) messages_ += '\n';
    messages_ += text;
  }

  UserDialogs& base_;
  const AddressInput& address_;
  std::string messages_;
};

// Any lstat failure other than ENOENT, such as a denied permission, counts as existing, so the
// order fails rather than risk overwriting.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(ToNativePath(path).c_str(), &info) == 0 || errno != ENOENT;
}

void RemoveTree(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(ToNativePath(path), error);
}

// A new directory for one customer's disk; empty with the message in `problem` when it
// cannot be made. With `hidden` a uniquely named one that only holds the disk until it
// is packed.
std::string MakeDiskDirectory(const std::string& path, bool hidden, std::string& problem) {
  // mkdtemp fills the six Xs in place. The returned name is rebuilt from the CP1252 parts plus the
  // pattern's last seven characters: its dot and the six filled ones.
  if (hidden) {
    const std::string directory = DirectoryOf(path);
    std::string pattern = ToNativePath(directory + "." + FileNameOf(path)).string() + ".XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr)
      return directory + "." + FileNameOf(path) + pattern.substr(pattern.size() - 7);
  } else if (::mkdir(ToNativePath(path).c_str(), 0777) == 0) {
    return path;
  }
  // errno here comes from the failed mkdtemp or mkdir, and an existing name gets its own text.
  problem = errno == EEXIST ? CustomerDiskExistsText(path) : FileErrorText(path, kFileCannotWrite, errno);
  return {};
}

// The orders and the refused rows in the order of their lines.
struct Item {
  int line;
  const Order* order;  // or
  const OrderProblem* refusal;
};
std::vector<Item> InLineOrder(const OrderList& list) {
  std::vector<Item> items;
  auto order = list.orders.begin();
  auto refusal = list.refused.begin();
  while (order != list.orders.end() || refusal != list.refused.end()) {
    // Merges by line number as both lists are walked; on equal lines the refused row goes first.
    if (refusal == list.refused.end() || (order != list.orders.end() && order->line < refusal->line)) {
      items.push_back({order->line, &*order, nullptr});
      ++order;
    } else {
      items.push_back({refusal->line, nullptr, &*refusal});
      ++refusal;
    }
  }
  return items;
}

}  // namespace

// Example: number 42 and name " A/B. " give " A_B. ", trimmed to "A_B", so "42_A_B"; a name of
// only dots and blanks gives "42".
std::string CustomerDiskName(int number, std::string_view name) {
  std::string safe;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool refused =
        byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    safe += refused ? '_' : c;
  }
  const std::size_t first = safe.find_first_not_of(". ");
  const std::size_t last = safe.find_last_not_of(". ");
  safe = first == std::string::npos ? std::string() : safe.substr(first, last - first + 1);
  return safe.empty() ? std::to_string(number) : std::to_string(number) + "_" + safe;
}

BatchOutcome RunBatch(TWorkspace& workspace, const OrderList& list, const std::string& into, DiskPacker* packer,
                      UserDialogs& dialogs, BatchReport& report, const SaveAfterDisk& save) {
  BatchOutcome outcome;
  TParaSet& set = workspace.ParaSet();
  if (!workspace.OrdersEnabled()) {
    dialogs.ShowError(BatchCaption(), OrdersNotReadyText());
    outcome.stopped = true;
    return outcome;
  }
  if (!IsDirectory(into)) {
    dialogs.ShowError(BatchCaption(), BatchTargetMissingText(WithTrailingSlash(into)));
    outcome.stopped = true;
    return outcome;
  }
  // Only orders take customer numbers; refused rows take none.
  if (list.orders.size() > static_cast<std::size_t>(CustomerNumbersLeft(set))) {
    dialogs.ShowError(BatchCaption(), TooFewCustomerNumbersText(set, list.orders.size()));
    outcome.stopped = true;
    return outcome;
  }

  // The run is pointed at each order's directory and may change the kept input, so both are
  // restored after every order.
  const std::string targetDir = set.TargetDir;
  const std::optional<AddressInput> kept = workspace.KeptAddressInput;
  const int orders = static_cast<int>(list.orders.size() + list.refused.size());
  for (const Item& item : InLineOrder(list)) {
    if (item.refusal) {
      report.OrderFailed(item.line, item.refusal->reason);
      ++outcome.failed;
      continue;
    }
    const Order& order = *item.order;
    const std::string name = CustomerDiskName(set.NextNumber, order.address.Name);
    const std::string made = WithTrailingSlash(into) + name + (packer ? packer->Extension() : "");
    std::string problem;
    const std::string directory =
        Exists(made) ? std::string() : MakeDiskDirectory(WithTrailingSlash(into) + name, packer != nullptr, problem);
    if (directory.empty()) {
      report.OrderFailed(item.line, problem.empty() ? CustomerDiskExistsText(made) : problem);
      ++outcome.failed;
      continue;
    }

    set.TargetDir = WithTrailingSlash(directory);
    OrderDialogs orderDialogs(dialogs, order.address);
    const DiskRunResult result = RunCustomerDisk(workspace, orderDialogs);
    set.TargetDir = targetDir;
    workspace.KeptAddressInput = kept;
    bool done = result == DiskRunResult::Completed;
    std::string messages = orderDialogs.Messages();
    if (done && packer) {
      done = packer->Pack(directory, made, problem);
      if (!done) {
        // Not made: neither recorded nor numbered.
        set.Addresses.RemoveAt(set.Addresses.Count() - 1);
        --set.NextNumber;
        workspace.CustomersChanged();
        messages = problem;
      }
    }
    // A packer's hidden staging directory always goes. Without a packer, only a failed run's
    // directory is removed, and a made disk stays.
    if (packer || !done) RemoveTree(directory);
    if (!done) {
      report.OrderFailed(item.line, messages);
      ++outcome.failed;
      continue;
    }
    // What the order says beyond the address dialog's values.
    const int last = set.Addresses.Count() - 1;
    TAddressRecord record = set.Addresses.GetRecord(last);
    record.SerialNumber = order.serialNumber;
    record.Id = order.id;
    set.Addresses.SetRecord(last, record);
    if (!messages.empty()) report.OrderNote(item.line, messages);
    // A failed save stops the batch before this disk is counted or reported as made.
    if (!save()) {
      outcome.stopped = true;
      break;
    }
    ++outcome.made;
    report.DiskMade(record, made, outcome.made, orders);
  }
  return outcome;
}

std::string BatchCaption() { return Ansi("Aufträge abarbeiten"); }

// Example: made 3, failed 1, stopped gives "3 Kundendisketten erstellt. 1 Auftrag ist
// fehlgeschlagen. Die übrigen Aufträge wurden nicht bearbeitet."
std::string BatchSummaryText(const BatchOutcome& outcome) {
  std::string text = outcome.made == 1 ? std::string("1 Kundendiskette erstellt.")
                                       : Format("%d Kundendisketten erstellt.", outcome.made);
  if (outcome.failed > 0)
    text += outcome.failed == 1 ? Ansi(" 1 Auftrag ist fehlgeschlagen.")
                                : Format(Ansi(" %d Aufträge sind fehlgeschlagen.").c_str(), outcome.failed);
  if (outcome.stopped) text += Ansi(" Die übrigen Aufträge wurden nicht bearbeitet.");
  return text;
}

std::string OrdersNotReadyText() {
  return Ansi("Die Quelldatei ist noch nicht gewählt.\nEs wird keine Kundendiskette erstellt.");
}

std::string BatchTargetMissingText(const std::string& into) {
  return Ansi("Das Verzeichnis ") + into +
         Ansi(" gibt es nicht.\nDie Kundendisketten werden nur in ein Verzeichnis geschrieben, das es schon gibt.");
}

std::string CustomerDiskExistsText(const std::string& path) {
  return path + Ansi(" gibt es schon; es wird nicht überschrieben.");
}

}  // namespace vlx

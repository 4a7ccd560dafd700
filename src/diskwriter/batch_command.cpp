/*
 * Runs the order batch from the menu. The set must already have a file name; then the user picks
 * an order list and a target directory, and the list is read. With the parameter file locked,
 * RunBatch works off the orders while WindowBatchReport steps the busy window's count and gathers
 * the texts. Each disk made is saved under that lock, and all texts end in one summary box.
 */
#include "diskwriter/batch_command.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "addresses/order_csv.h"
#include "diskwriter/batch_run.h"
#include "params/para_file.h"
#include "params/para_file_commands.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/file_lock.h"
#include "platform/file_result.h"
#include "platform/path.h"

namespace vlx {
namespace {

// How many failed orders the summary names; the rest are counted.
constexpr std::size_t kNamedFailures = 10;

// OrderFailed and DiskMade each end one order and advance the count. OrderNote only adds a text,
// because DiskMade follows for the same order, so notes and failures share one list.
class WindowBatchReport final : public BatchReport {
 public:
  WindowBatchReport(BusyWindow& busy, int orders) : busy_(busy), orders_(orders) {}

  void OrderFailed(int line, const std::string& text) override {
    failures_.push_back(OrderProblemText({line, text}));
    Next();
  }
  void OrderNote(int line, const std::string& text) override { failures_.push_back(OrderProblemText({line, text})); }
  void DiskMade(const TAddressRecord&, const std::string&, int, int) override { Next(); }

  const std::vector<std::string>& Messages() const { return failures_; }

 private:
  // Shows the next order only while one is left: with 3 orders the first end shows "Auftrag 2 von
  // 3", the second "Auftrag 3 von 3", and the third changes nothing.
  void Next() {
    if (++done_ < orders_) busy_.SetText(OrderCountText(done_ + 1, orders_));
  }

  BusyWindow& busy_;
  int orders_;
  int done_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace

std::string ChooseOrderListCaption() { return Ansi("Auftragsliste wählen"); }
std::string ChooseOrderTargetCaption() { return Ansi("Verzeichnis für die Kundendisketten"); }

std::string OrdersNeedFileText() {
  return Ansi(
      "Die Parameterdatei hat noch keinen Namen.\nJede erstellte Kundendiskette wird sofort in ihr "
      "festgehalten: Speichern Sie sie zuerst mit „speichern unter...“.");
}

std::string OrderCountText(int order, int orders) { return Format("Auftrag %d von %d...", order, orders); }

std::string OrdersSummaryText(const std::string& summary, const std::vector<std::string>& failures) {
  std::string text = summary;
  // With 12 messages the first 10 are appended and the text ends in "... und 2 weitere Meldungen."
  for (std::size_t i = 0; i < failures.size() && i < kNamedFailures; ++i) text += "\n" + failures[i];
  if (failures.size() > kNamedFailures)
    text += Format(Ansi("\n... und %zu weitere Meldungen.").c_str(), failures.size() - kNamedFailures);
  return text;
}

void WorkOffOrders(TWorkspace& workspace, UserDialogs& dialogs) {
  // The set is saved to its file after each disk, so a set without a file name is refused before
  // anything is asked.
  if (workspace.Untitled()) {
    dialogs.ShowError(BatchCaption(), OrdersNeedFileText());
    return;
  }
  std::string listPath = DirectoryOf(workspace.FileName()) + kOrderListPattern;
  if (!dialogs.ChooseFile(ChooseOrderListCaption(), kHelpContextOrders, listPath)) return;
  dialogs.RepaintNow();
  // A stored target holding a wildcard is not yet chosen, so the directory dialog then starts
  // empty.
  std::string into = ContainsWildcard(workspace.ParaSet().TargetDir) ? std::string() : workspace.ParaSet().TargetDir;
  if (!dialogs.ChooseDirectory(ChooseOrderTargetCaption(), kHelpContextOrders, into)) return;
  dialogs.RepaintNow();

  OrderList list;
  // Cleared so the error box gets the read's own reason rather than a leftover one.
  errno = 0;
  if (ReadOrderFile(listPath, list) != kFileDone) {
    ShowFileError(dialogs, BatchCaption(), listPath, kFileCannotRead, errno);
    return;
  }
  if (list.unreadable) {
    dialogs.ShowError(BatchCaption(), listPath + ": " + OrderProblemText(*list.unreadable));
    return;
  }
  // Held from the first disk to the last, as the command-line batch holds it: no other
  // program changes the file between the saves.
  FileChangeLock lock;
  if (!LockForChange(lock, workspace.FileName(), dialogs, SaveParaFileCaption())) return;
  const int orders = static_cast<int>(list.orders.size() + list.refused.size());
  BatchOutcome outcome;
  std::vector<std::string> messages;
  {
    std::unique_ptr<BusyWindow> busy = dialogs.OpenBusyWindow(BatchCaption(), OrderCountText(1, orders));
    WindowBatchReport report(*busy, orders);
    outcome = RunBatch(workspace, list, into, nullptr, dialogs, report,
                       [&] { return SaveParaFileUnderLock(workspace, dialogs); });
    messages = report.Messages();
  }
  dialogs.ShowIdleText();
  dialogs.ShowInformation(BatchCaption(), OrdersSummaryText(BatchSummaryText(outcome), messages));
  dialogs.RepaintNow();
}

}  // namespace vlx

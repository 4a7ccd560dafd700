// The address list on a large card, on Qt's offscreen platform: opening it, paging, a
// column move, a search that pages to the last record, deleting 300 records, each until
// the list has painted; beside them a QListWidget filled with one page of lines one by one
// (the widget the model/view list replaces) and the core search alone.
// Usage: vendolux-address-list-bench PARAMETER_FILE RUNS
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "addresses/address_list_commands.h"
#include "addresses/address_list_rules.h"
#include "addresses/ui/address_list_dialog.h"
#include "addresses/ui/find_dialog.h"
#include "app/ui/main_window.h"
#include "params/para_file.h"
#include "params/workspace.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

namespace {

using namespace vlx;

// The painting a user would wait for.
void Settle(QWidget& window) {
  // repaint() paints at once instead of queuing a paint, and processEvents() then handles what the
  // work posted, so the time covers everything up to the painted list.
  window.repaint();
  QApplication::processEvents();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // For an even count this takes the upper of the two middle values: times 3, 5, 7, 9 give 7. The
  // vector is never empty here because main makes runs at least 1.
  return values[values.size() / 2];
}

// Milliseconds of `work`, the median of `runs` runs, each after `prepare`.
double Measure(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    // prepare runs before the clock starts, so closing the old list or setting up a selection is
    // never counted.
    prepare();
    QElapsedTimer clock;
    clock.start();
    work();
    // nsecsElapsed() divided by 1e6 gives milliseconds with fractions: 2,500,000 ns give 2.5.
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  return Median(times);
}

class QuietFeedback final : public UserFeedback {
 public:
  void ShowStatus(const std::string&) override {}
  // Only error texts reach stderr, so a parameter file that fails to read still says why; status
  // and busy changes are dropped.
  void ShowError(const std::string&, const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void SetBusy(bool) override {}
};

QtMessageHandler previousHandler = nullptr;

// The offscreen platform has no window manager to hand these to.
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Only messages containing this text are dropped; every other message goes on to the handler
  // that was installed before.
  if (message.contains(QLatin1String("This plugin does not support"))) return;
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  // This must happen before QApplication is constructed, since the platform is chosen then; a
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(DropPlatformNotes);
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: vendolux-address-list-bench PARAMETER_FILE RUNS\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, and max raises that and any negative value to 1.
  const int runs = std::max(1, std::atoi(argv[2]));
  TWorkspace workspace;
  QuietFeedback feedback;
  if (ReadParaFile(argv[1], workspace.ParaSet(), feedback) != 1) return 1;
  // This copy is taken before the remark below is set, so restoring it later also removes the
  // search text.
  const TParaSet original = workspace.ParaSet();
  const int count = workspace.ParaSet().Addresses.Count();
  TMainWindow window(workspace);
  UserDialogs& dialogs = window.Dialogs();

  // A search text only the last record holds.
  TAddressRecord last = workspace.ParaSet().Addresses.At(count - 1);
  // No other record holds this text, so the search must page through to the last record before it
  // finds it.
  last.Remark = "Zaunkoenig";
  workspace.ParaSet().Addresses.SetRecord(count - 1, last);

  std::printf("records: %d, runs: %d\n", count, runs);
  struct Row {
    const char* name;
    double ms;
  };
  std::vector<Row> rows;

  std::unique_ptr<TAddressListDialog> list;
  auto open = [&] {
    list = std::make_unique<TAddressListDialog>(&window, workspace, dialogs);
    list->show();
    Settle(*list);
  };
  auto fresh = [&] {
    // Closing and reopening gives every measured click a newly opened list, so each click starts
    // from the first page and the first view.
    list.reset();
    open();
  };
  rows.push_back({"open the list", Measure(
                                       runs, [&] { list.reset(); }, open)});
  auto click = [&](int id) {
    list->Button(id)->click();
    Settle(*list);
  };
  rows.push_back({"page down (v)", Measure(runs, fresh, [&] { click(listbutton::PageDown); })});
  rows.push_back({"last page (vv)", Measure(runs, fresh, [&] { click(listbutton::LastPage); })});
  rows.push_back({"column move (>)", Measure(runs, fresh, [&] { click(listbutton::ViewRight); })});
  rows.push_back({"last view (>>)", Measure(runs, fresh, [&] { click(listbutton::LastView); })});
  rows.push_back({"search to the last record", Measure(
                                                   runs,
                                                   [&] {
                                                     fresh();
                                                     click(listbutton::Find);
                                                     // The text is typed during the preparation, so only
                                                     // the search and the repaint after it are timed.
                                                     list->FindDialog()->TextField()->setText(QStringLiteral("zaunk"));
                                                   },
                                                   [&] {
                                                     list->FindDialog()->Search();
                                                     Settle(*list);
                                                   })});
  // The question answered with Yes by the platform's scripted message boxes.
  ScriptedMessageBoxService boxes;
  // The service stays in use until main returns. Each preparation sets the answer again, so every
  // run's delete question is answered Yes.
  const ScopedMessageBoxService useBoxes(boxes);
  rows.push_back({"delete 300 lines", Measure(
                                          runs,
                                          [&] {
                                            // The previous run deleted 300 records, so each run
                                            // starts again from the full set.
                                            workspace.ParaSet() = original;
                                            fresh();
                                            // The range is rows 0 to 299 of column 0, which is 300
                                            // lines, matching the count checked after the runs.
                                            const QItemSelection lines(list->List()->model()->index(0, 0),
                                                                       list->List()->model()->index(299, 0));
                                            list->List()->selectionModel()->select(lines, QItemSelectionModel::Select);
                                            boxes.Answer(MessageAnswer::Yes);
                                          },
                                          [&] { click(listbutton::Delete); })});
  // Every run starts from the original records, so after the last run exactly 300 fewer should
  // remain.
  if (workspace.ParaSet().Addresses.Count() != count - 300) std::fprintf(stderr, "delete did not happen\n");
  list.reset();
  // This also removes the remark set above, so the core search below finds no match and goes
  // through every record, as its label says.
  workspace.ParaSet() = original;

  // References: the core search over every record, and one page put into a QListWidget line by line.
  const double search = Measure(
      runs, [] {},
      [&] {
        // volatile keeps the result from being thrown away together with the call.
        volatile int found = workspace.ParaSet().Addresses.FindText("zaunk", false, 0);
        (void)found;
      });
  std::vector<QString> page;
  // The first min(count, kAddressPageSize) records are formatted beforehand, so only filling and
  // painting the widget is timed.
  for (int i = 0; i < std::min(count, kAddressPageSize); ++i)
    page.push_back(ToQt(ListLine(workspace.ParaSet().Addresses.At(i), 0)));
  std::unique_ptr<QListWidget> widget;
  const double widgetPage = Measure(
      runs, [&] { widget.reset(); },
      [&] {
        widget = std::make_unique<QListWidget>();
        widget->setFont(AddressListFont());
        for (const QString& line : page) widget->addItem(line);
        widget->show();
        Settle(*widget);
      });

  std::printf("%-28s %9s\n", "operation", "median ms");
  double worst = 0;
  for (const Row& row : rows) {
    std::printf("%-28s %9.1f\n", row.name, row.ms);
    // worst covers only the list operations; the two references are left out.
    worst = std::max(worst, row.ms);
  }
  std::printf("%-28s %9.1f\n", "ref: core search, no match", search);
  std::printf("%-28s %9.1f\n", "ref: QListWidget, one page", widgetPage);
  std::printf("RESULT worst_ms=%.1f open_ms=%.1f search_ms=%.1f widget_page_ms=%.1f core_search_ms=%.1f\n", worst,
              rows[0].ms, rows[5].ms, widgetPage, search);
  return 0;
}

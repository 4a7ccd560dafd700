/*
 * Shows the revenue chart in a window of its own. The points are taken from the parameter set's
 * addresses once, in the constructor, and a child view repaints them at its current size whenever
 * Qt asks. PaintRevenueChart turns the points and the release date into a ChartDrawing through
 * DrawRevenueChart, then paints either the message lines or the curve, axes and labels; the same
 * function renders into an image for saving. Menu commands run queued from the event loop. The
 * window registers a closer with the workspace when built and withdraws it once, on close or on
 * destruction, guarded by a flag.
 */
#include "analysis/ui/analysis_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLine>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <algorithm>

#include "analysis/analysis_commands.h"
#include "analysis/day_number.h"
#include "platform/command_ids.h"
#include "platform/path.h"
#include "platform/ui/dialog_owner.h"
#include "platform/ui/help_key.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

// Colour of the revenue curve; the axes and all texts are drawn in black.
const QColor kLineColour(0, 128, 0);

// The client area: paints the chart at its size whenever it is shown or resized.
class TChartView final : public QWidget {
 public:
  // Holds references, so the window's points and the workspace's parameter set must outlive the
  // view; the window owns the points.
  TChartView(QWidget* parent, const std::vector<TPoint>& points, const TParaSet& set)
      : QWidget(parent), points_(points), set_(set) {
    // The paint event fills the whole area itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The release date is read from the set at each paint, so a changed date shows on the next
    // update.
    PaintRevenueChart(painter, size(), points_, set_, palette().color(QPalette::Base), font());
  }

 private:
  const std::vector<TPoint>& points_;
  const TParaSet& set_;
};

// TopCentre moves left by half the advance and down by the ascent so that y is the top edge;
// BaselineRight moves left by the full advance so the text ends at x. Example: a 30-pixel text
// centred at x 100 starts at 85.
void DrawText(QPainter& painter, const QFontMetrics& metrics, const ChartText& text) {
  const QString qtext = ToQt(text.text);
  if (text.anchor == TextAnchor::TopCentre) {
    const int width = metrics.horizontalAdvance(qtext);
    painter.drawText(QPoint(text.x - width / 2, text.y + metrics.ascent()), qtext);
  } else {
    painter.drawText(QPoint(text.x - metrics.horizontalAdvance(qtext), text.y), qtext);
  }
}

// Converts chart lines to Qt lines one for one, in order.
QList<QLine> ToQt(const std::vector<ChartLine>& lines) {
  QList<QLine> out;
  out.reserve(static_cast<qsizetype>(lines.size()));
  for (const ChartLine& l : lines) out.append(QLine(l.x1, l.y1, l.x2, l.y2));
  return out;
}

}  // namespace

// Liberation Sans is tried first, with Arial as the fallback family.
QFont ChartLabelFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  font.setPointSize(10);
  return font;
}

void PaintRevenueChart(QPainter& painter, const QSize& size, const std::vector<TPoint>& points, const TParaSet& set,
                       const QColor& background, const QFont& messageFont) {
  painter.fillRect(QRect(QPoint(0, 0), size), background);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);

  const QFont labelFont = ChartLabelFont();
  // The metrics are taken for the painter's device, so a window and an image each get sizes for
  // their own resolution.
  const QFontMetrics labels(labelFont, painter.device());
  int digit = 0;
  // The widest of the ten digits sizes every label, so a width computed from it holds for any
  // digits.
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, labels.horizontalAdvance(QLatin1Char(c)));
  const LabelMetrics metrics{digit, labels.height()};

  // The release day number is derived from the set's date and date format on every paint.
  const ChartDrawing drawing =
      DrawRevenueChart(points, ReleaseDayNumber(set.ReleaseDate, set.DateFormat), size.width(), size.height(), metrics);
  painter.setPen(QPen(Qt::black, 1));
  // In the message case only the texts are drawn, in the caller's font, and the curve and axes are
  // skipped.
  if (drawing.message) {
    painter.setFont(messageFont);
    const QFontMetrics message(messageFont, painter.device());
    for (const ChartText& text : drawing.texts) DrawText(painter, message, text);
    return;
  }
  // The curve is drawn before the axes, so the black axis lines lie over the green line where they
  // cross.
  painter.setPen(QPen(kLineColour, 1));
  painter.drawLines(ToQt(drawing.curve));
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLines(ToQt(drawing.axes));
  painter.setFont(labelFont);
  for (const ChartText& text : drawing.texts) DrawText(painter, labels, text);
}

TAnalysisWindow::TAnalysisWindow(QWidget* owner, TWorkspace& workspace, UserDialogs& dialogs)
    // A window the desktop keeps above its owner, with the frame of an ordinary window.
    : QMainWindow(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      workspace_(workspace),
      dialogs_(dialogs),
      points_(ChartPoints(workspace.ParaSet().Addresses)) {
  // The window deletes itself when closed, so OpenRevenueChart keeps no pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("analysisWindow"));
  setWindowTitle(QStringLiteral("Analyse der Einnahmen"));
  SetHelpContext(this, kHelpContextAnalysis);
  QIcon icon;
  // Three sizes of the same icon are added for the desktop to choose from.
  for (const char* name : {"zanalysis-16", "zanalysis-32", "zanalysis"})
    icon.addFile(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
  setWindowIcon(icon);

  view_ = new TChartView(this, points_, workspace_.ParaSet());
  view_->setObjectName(QStringLiteral("chartView"));
  setCentralWidget(view_);

  // The menu bar stays inside this window rather than moving to a platform-wide menu.
  menuBar()->setNativeMenuBar(false);
  const struct {
    int command;
    const char* text;
    void (TAnalysisWindow::*run)();
  } items[] = {
      {cm::ReleaseDate, "&Freigabedatum", &TAnalysisWindow::ChangeReleaseDate},
      {cm::SaveChartImage, "Bild &speichern...", &TAnalysisWindow::SaveImage},
      {cm::AnalysisHelp, "&Hilfe", &TAnalysisWindow::ShowHelp},
  };
  for (const auto& item : items) {
    QAction* action = menuBar()->addAction(QString::fromUtf8(item.text));
    // The command id is kept on the action and in items_ so that MenuItem can find the action.
    action->setData(item.command);
    const auto run = item.run;
    // From the event loop, after the menu has finished with its event.
    connect(action, &QAction::triggered, this, [this, run] {
      // With this window as the context object, the queued call is dropped if the window is
      // destroyed before it runs.
      QMetaObject::invokeMethod(
          this, [this, run] { (this->*run)(); }, Qt::QueuedConnection);
    });
    items_.emplace_back(item.command, action);
  }

  // Initial place and size in pixels; the user can shrink the window down to 210 x 150.
  move(200, 100);
  resize(400, 300);
  setMinimumSize(kMinimumWidth, kMinimumHeight);

  // Set before the closer is registered, so Unregister, reached from close and from destruction,
  // withdraws it exactly once.
  registered_ = true;
  // The closer holds a QPointer, so it does nothing once the window is gone.
  workspace_.SetChartWindowCloser([self = QPointer<TAnalysisWindow>(this)] {
    if (self) self->close();
  });
  workspace_.ChartWindowChanged();
}

TAnalysisWindow::~TAnalysisWindow() { Unregister(); }

void TAnalysisWindow::Unregister() {
  // Closing and then destroying both call this; the flag makes the second call do nothing.
  if (!registered_) return;
  registered_ = false;
  workspace_.SetChartWindowCloser(nullptr);
  workspace_.ChartWindowChanged();
}

// Linear search over the menu's entries; any other command id gives nullptr.
QAction* TAnalysisWindow::MenuItem(int command) const {
  for (const auto& [id, action] : items_)
    if (id == command) return action;
  return nullptr;
}

QImage TAnalysisWindow::ChartImage() const {
  // The image takes the view's size and is painted by the same function with the same inputs as
  // the screen.
  QImage image(view_->size(), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintRevenueChart(painter, view_->size(), points_, workspace_.ParaSet(), view_->palette().color(QPalette::Base),
                    view_->font());
  return image;
}

void TAnalysisWindow::ChangeReleaseDate() {
  const ScopedDialogOwner owner(this);
  // Repaints only when the release date was changed; the next paint reads the new date.
  if (vlx::ChangeReleaseDate(workspace_, dialogs_)) view_->update();
}

void TAnalysisWindow::SaveImage() {
  const ScopedDialogOwner owner(this);
  // The callback returns false when opening, encoding or committing fails; an uncommitted
  // QSaveFile leaves the target untouched.
  SaveChartImage(dialogs_, [this](const std::string& path) {
    const QImage image = ChartImage();
    QSaveFile file(QString::fromStdString(ToNativePath(path).string()));
    // Written beside the target and renamed over it only when complete.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
  });
}

void TAnalysisWindow::ShowHelp() { OpenHelpTopic(this, kHelpContextAnalysis); }

void TAnalysisWindow::closeEvent(QCloseEvent* event) {
  // Unregisters before accepting, so the workspace no longer sees a chart window while the
  // deferred deletion is still pending.
  Unregister();
  event->accept();
  // The focus goes back to the main window.
  if (QWidget* owner = parentWidget()) owner->activateWindow();
}

}  // namespace vlx

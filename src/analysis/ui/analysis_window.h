#pragma once
// The revenue chart window: a separate resizable window beside the main window with a
// menu of its own (release date, saving the chart as an image, help). Its points are
// taken once when it opens; the release date is read at every paint. At most one exists:
// it registers its closer with the workspace while it is open.
#include <QImage>
#include <QMainWindow>
#include <vector>

#include "analysis/revenue_chart.h"
#include "params/workspace.h"
#include "platform/user_dialogs.h"

class QAction;
class QPainter;

namespace vlx {

// Paints the chart of `points` from the release date of `set` into a client area of
// `size` on `background`; the five-line message is written in `messageFont`.
void PaintRevenueChart(QPainter& painter, const QSize& size, const std::vector<TPoint>& points, const TParaSet& set,
                       const QColor& background, const QFont& messageFont);
// The font of the axis labels: Arial (its metric twin), 10 points.
QFont ChartLabelFont();

class TAnalysisWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 210;
  static constexpr int kMinimumHeight = 150;

  // Opens over `owner` (the main window); `workspace` and `dialogs` must outlive it.
  TAnalysisWindow(QWidget* owner, TWorkspace& workspace, UserDialogs& dialogs);
  ~TAnalysisWindow() override;

  // The client area the chart is painted into.
  QWidget* ChartView() const { return view_; }
  const std::vector<TPoint>& Points() const { return points_; }
  // The item of a command of the window's menu (510, 520, 590), or nullptr.
  QAction* MenuItem(int command) const;
  // The chart as the window shows it now, at the size of its client area.
  QImage ChartImage() const;

  // The commands of the menu.
  void ChangeReleaseDate();
  void SaveImage();
  void ShowHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Unregister();

  TWorkspace& workspace_;
  UserDialogs& dialogs_;
  const std::vector<TPoint> points_;
  QWidget* view_;
  std::vector<std::pair<int, QAction*>> items_;
  bool registered_ = false;
};

}  // namespace vlx

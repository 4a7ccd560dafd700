#pragma once
// The progress window of the Krypto file commands: a caption, one line of text (the
// output path) and below a separator a dark-red bar growing from the left. It is centred
// over its owner's client area and blocks input to every other window while it is open.
#include <QWidget>
#include <string>

#include "platform/user_dialogs.h"

class QLabel;

namespace vlx {

class TProgressWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBand = 25;
  // Height of the bar below the separator (the old window's bottom part, less its frame).
  static constexpr int kBarHeight = 20;

  // Caption and text are CP1252; the text is cut to 999 characters and shown in a
  // control of barWidth x barHeight pixels.
  TProgressWindow(QWidget* owner, const std::string& caption, const std::string& text, int barWidth, int barHeight);

  // The bar for `percent` (0 to 100), drawn at once.
  void ShowPercent(int percent);
  int Percent() const { return percent_; }
  QString Text() const { return text_; }
  // The y of the separator; the bar starts one pixel below and reaches the bottom.
  int SeparatorY() const { return separatorY_; }
  // The right end of the bar for a percentage: width * percent / 100, rounded.
  int BarEnd(int percent) const { return (width() * percent + 50) / 100; }

  // Top-left corner that centres a window of `size` over `area` (global coordinates);
  // the divisions truncate toward zero.
  static QPoint CentredOver(const QRect& area, const QSize& size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString text_;
  QLabel* textControl_;
  int separatorY_;
  int percent_ = 0;
};

// UserDialogs::RunWithProgress for the program: shows a progress window owned by `owner`
// with the hourglass, runs `job` on a thread of its own and shows each percentage as it
// comes while the owner stays blocked; the window goes when the job has ended.
int RunWithProgressWindow(QWidget* owner, const std::string& caption, const std::string& text,
                          const UserDialogs::ProgressJob& job);

}  // namespace vlx

#include "diskwriter/ui/busy_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <string>

#include "platform/ui/qt_text.h"
#include "platform/ui/repaint.h"

namespace vlx {
namespace {

constexpr std::size_t kMaxTextLength = 99;
// The client area of the old 59-pixel window, whose title bar is the window manager's here.
constexpr int kHeight = 39;
// How long the window manager may take to put the window on the screen.
constexpr int kExposeTimeoutMs = 1000;

}  // namespace

TBusyWindow::TBusyWindow(QWidget* owner, const std::string& caption, const std::string& text)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      text_(ToQt(std::string_view(text).substr(0, kMaxTextLength))) {
  setWindowTitle(ToQt(caption));
  const QFont font = owner ? owner->font() : QApplication::font();
  setFont(font);
  const int width = QFontMetrics(font).horizontalAdvance(text_) + 20;
  setFixedSize(width, kHeight);
  if (const QScreen* screen = owner && owner->screen() ? owner->screen() : QApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - kHeight) / 2);
  }
  show();
  WaitUntilExposed();
  ShowText();
}

void TBusyWindow::WaitUntilExposed() {
  // Under a window manager the window reaches the screen only once it has been mapped and
  // exposed; the work that follows does not return to the event loop, so that is awaited
  // here (user input stays queued). Other windows get their pending paints on the way.
  QElapsedTimer clock;
  clock.start();
  while (!(windowHandle() && windowHandle()->isExposed()) && clock.elapsed() < kExposeTimeoutMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!(windowHandle() && windowHandle()->isExposed())) QThread::msleep(1);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TBusyWindow::ShowText() { RepaintNow(this); }

void TBusyWindow::SetText(const std::string& text) {
  text_ = ToQt(std::string_view(text).substr(0, kMaxTextLength));
  const int width = QFontMetrics(font()).horizontalAdvance(text_) + 20;
  if (width > this->width()) {
    move(x() - (width - this->width()) / 2, y());
    setFixedSize(width, kHeight);
  }
  ShowText();
}

void TBusyWindow::TakeFocus() {
  activateWindow();
  setFocus(Qt::OtherFocusReason);
}

void TBusyWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const QFontMetrics metrics(font());
  const int x = width() / 2 - 1 - metrics.horizontalAdvance(text_) / 2;
  const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
  painter.drawText(x, baseline, text_);
}

}  // namespace vlx

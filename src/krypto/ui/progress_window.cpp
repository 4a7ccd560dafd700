#include "krypto/ui/progress_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/ui/qt_text.h"
#include "platform/ui/repaint.h"
#include "platform/ui/wait_cursor.h"

namespace vlx {
namespace {

constexpr std::size_t kMaxTextLength = 999;
const QColor kBarColor(128, 0, 0);

// The owner's client area in global coordinates: below the menu bar of a main window.
QRect ClientAreaOf(QWidget* owner) {
  QWidget* client = owner;
  if (auto* window = qobject_cast<QMainWindow*>(owner); window && window->centralWidget())
    client = window->centralWidget();
  return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

}  // namespace

TProgressWindow::TProgressWindow(QWidget* owner, const std::string& caption, const std::string& text, int barWidth,
                                 int barHeight)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      text_(ToQt(std::string_view(text).substr(0, kMaxTextLength))) {
  setWindowTitle(ToQt(caption));
  setWindowModality(Qt::ApplicationModal);
  if (owner) setFont(owner->font());
  // The old window measured (a + 22) x (b + band + 41) with its frame; the separator lay
  // at H - band - 19 in the client area.
  const int outerHeight = barHeight + kBand + 41;
  separatorY_ = outerHeight - kBand - 19;
  setFixedSize(barWidth + 22, separatorY_ + 1 + kBarHeight);

  textControl_ = new QLabel(this);
  textControl_->setObjectName(QStringLiteral("text"));
  textControl_->setGeometry(10, 10, barWidth, barHeight);
  textControl_->setAlignment(Qt::AlignCenter);
  textControl_->setTextFormat(Qt::PlainText);
  // A long path keeps its beginning and its file name.
  textControl_->setText(QFontMetrics(font()).elidedText(text_, Qt::ElideMiddle, barWidth));
  if (textControl_->text() != text_) textControl_->setToolTip(text_);

  if (owner) move(CentredOver(ClientAreaOf(owner), size()));
}

QPoint TProgressWindow::CentredOver(const QRect& area, const QSize& size) {
  const int right = area.x() + area.width();
  const int bottom = area.y() + area.height();
  return {(area.x() + right - size.width()) / 2, (area.y() + bottom - size.height()) / 2};
}

void TProgressWindow::ShowPercent(int percent) {
  percent_ = std::clamp(percent, 0, 100);
  RepaintNow(this);
}

void TProgressWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(Qt::black);
  painter.drawLine(0, separatorY_, width(), separatorY_);
  const int end = BarEnd(percent_);
  if (end > 0) painter.fillRect(QRect(QPoint(0, separatorY_ + 1), QPoint(end - 1, height() - 1)), kBarColor);
}

void TProgressWindow::closeEvent(QCloseEvent* event) {
  // It goes when the work is done, not before.
  event->ignore();
}

void TProgressWindow::changeEvent(QEvent* event) {
  // Minimised, it would leave the blocked owner without a sign of the work: it comes back.
  if (event->type() == QEvent::WindowStateChange && isMinimized())
    QMetaObject::invokeMethod(
        this, [this] { showNormal(); }, Qt::QueuedConnection);
  QWidget::changeEvent(event);
}

int RunWithProgressWindow(QWidget* owner, const std::string& caption, const std::string& text,
                          const UserDialogs::ProgressJob& job) {
  WaitCursor hourglass;
  TProgressWindow window(owner, caption, text, 250, 17);
  window.show();
  RepaintNow(&window);
  RepaintNow(owner);

  // Reports come from the job's thread; each new value is drawn on this one.
  std::atomic<int> last{-1};
  const std::function<void(int)> showPercent = [&window, &last](int percent) {
    if (last.exchange(percent) == percent) return;
    if (QThread::currentThread() == window.thread()) {
      window.ShowPercent(percent);
    } else {
      QMetaObject::invokeMethod(
          &window, [&window, percent] { window.ShowPercent(percent); }, Qt::QueuedConnection);
    }
  };

  int result = 0;
  std::exception_ptr failure;
  const auto work = [&] {
    try {
      result = job(showPercent);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  QEventLoop loop;
  std::thread worker;
  try {
    worker = std::thread([&] {
      work();
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    work();  // no thread to be had: the work runs here, the window shows its end
  }
  if (worker.joinable()) {
    // Paint, expose and the reports are processed; input to other windows is refused
    // while this window is modal.
    loop.exec();
    worker.join();
  }
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace vlx

/*
 * Tests `TProgressWindow`, which shows a file name above a dark red bar filled to the reported
 * percentage, and `RunWithProgressWindow`. The window tests check its size and painting, the
 * shortening of long text, its refusal to close or stay minimised, and the integer centring rule.
 * The run tests start a job on another thread. While the job runs, the window is modal over an
 * owner window, the wait cursor is set, and each reported percentage appears in the window.
 * Afterwards the window and cursor are gone, and either the job's result is returned or its
 * exception is passed on.
 */
#include "krypto/ui/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/cp1252.h"
#include "support/patience.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// The colour the filled part of the bar must have.
const QColor kDarkRed(128, 0, 0);

// Returns the last visible top-level progress window in the application's list, or null if none is
// visible.
TProgressWindow* OpenProgressWindow() {
  TProgressWindow* found = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TProgressWindow*>(widget); window && window->isVisible()) found = window;
  return found;
}

TEST(ProgressWindowTest, SizeTextSeparatorAndBar) {
  TProgressWindow window(nullptr, "Krypto", Ansi("/home/anna/Grüße.enc"), 250, 17);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle(), "Krypto");
  EXPECT_EQ(window.width(), 272);
  EXPECT_EQ(window.SeparatorY(), 39);
  EXPECT_EQ(window.height(), 60);
  auto* text = window.findChild<QLabel*>("text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), QString::fromUtf8("/home/anna/Grüße.enc"));
  EXPECT_EQ(text->geometry(), QRect(10, 10, 250, 17));
  EXPECT_TRUE(text->alignment() & Qt::AlignHCenter);

  for (const int percent : {0, 50, 100}) {
    window.ShowPercent(percent);
    const QImage image = window.grab().toImage();
    // The filled length is rounded: at 50 % it is (13600 + 50) / 100 = 136, so pixels 0 to 135 are
    // dark red and pixel 136 is not. At 0 % the red checks are skipped, and at 100 % so is the
    // check past the end.
    const int end = (272 * percent + 50) / 100;
    EXPECT_EQ(QColor(image.pixel(136, 39)), QColor(Qt::black)) << "the separator";
    for (const int y : {40, 50, image.height() - 1}) {
      if (end > 0) {
        EXPECT_EQ(QColor(image.pixel(0, y)), kDarkRed) << percent << "% y " << y;
        EXPECT_EQ(QColor(image.pixel(end - 1, y)), kDarkRed) << percent << "% y " << y;
      }
      if (end < 272) {
        EXPECT_NE(QColor(image.pixel(end, y)), kDarkRed) << percent << "% y " << y;
      }
    }
    // Row 38 lies above the separator, which must never be painted dark red.
    EXPECT_NE(QColor(image.pixel(5, 38)), kDarkRed) << "nothing above the separator";
  }
}

TEST(ProgressWindowTest, LongTextKeepsItsEndsAndShowsWholeAsTip) {
  // A path far too long for 250 pixels. It must keep its start and its file name, fit the width,
  // and show the whole path as a tooltip.
  const std::string path = "/" + std::string(300, 'v') + "/brief.enc";
  TProgressWindow window(nullptr, "Krypto", path, 250, 17);
  auto* text = window.findChild<QLabel*>("text");
  EXPECT_TRUE(text->text().endsWith("brief.enc"));
  EXPECT_TRUE(text->text().startsWith("/vvv"));
  EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), 250);
  EXPECT_EQ(text->toolTip(), QString::fromStdString(path));
  // A 1500-character text is cut to 999 characters.
  EXPECT_EQ(TProgressWindow(nullptr, "Krypto", std::string(1500, 'x'), 250, 17).Text().size(), 999);
}

TEST(ProgressWindowTest, NeitherClosesNorStaysMinimised) {
  TProgressWindow window(nullptr, "Krypto", "x", 250, 17);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // `close()` returning false means the close was refused.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  window.setWindowState(Qt::WindowMinimized);
  // The event loop must run for the window to undo the minimising.
  QApplication::processEvents();
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
}

TEST(ProgressWindowTest, CentredOverTheClientAreaTruncatingTowardZero) {
  // Half of the size difference is truncated toward zero. (551 - 272) / 2 = 139.5 gives 139, and
  // (351 - 60) / 2 = 145.5 gives 145. In the second case -300 + (-171 / 2 = -85) = -385, and -100
  // + (-9 / 2 = -4) = -104.
  EXPECT_EQ(TProgressWindow::CentredOver(QRect(0, 0, 551, 351), QSize(272, 60)), QPoint(139, 145));
  EXPECT_EQ(TProgressWindow::CentredOver(QRect(-300, -100, 101, 51), QSize(272, 60)), QPoint(-385, -104));
}

// A job that reports, then waits on the test before it ends.
class ProgressRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An owner window with a button that counts its clicks, to show whether input reaches it.
    owner_.resize(500, 300);
    owner_.move(40, 40);
    button_ = new QPushButton("Los", &owner_);
    owner_.setCentralWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
    owner_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
  }

  // A click as the window system delivers it, so that modality applies.
  void ClickButton() {
    // The click is delivered through the window handle, where modal blocking applies. A click sent
    // straight to the button widget would not be blocked.
    QTest::mouseClick(owner_.windowHandle(), Qt::LeftButton, {}, button_->mapTo(&owner_, button_->rect().center()));
  }

  QMainWindow owner_;
  QPushButton* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ProgressRunTest, ShowsEachReportWhileTheJobRunsOnItsOwnThreadAndGoesAfterwards) {
  // The job thread sets `step` to 1 after reporting 40 %, and the observer sets it to 2 once it
  // has looked. The atomic makes the two threads' reads and writes safe.
  std::atomic<int> step{0};  // 1: 40 % reported; 2: the test saw it
  std::thread::id jobThread;
  struct Seen {
    bool visible = false, modal = false, waitCursor = false;
    int percent = -1;
    QString text, caption;
    QPoint position;
    int clicks = -1;
  } seen;
  // Looks at the window while the job waits, from the event loop the run keeps going.
  QTimer observer;
  // The timer fires on the main thread, so it only works if the run keeps the event loop going. It
  // acts only when the job waits at step 1 and the window already shows 40.
  observer.setInterval(5);
  QObject::connect(&observer, &QTimer::timeout, [&] {
    TProgressWindow* window = OpenProgressWindow();
    if (step != 1 || !window || window->Percent() != 40) return;
    seen.visible = window->isVisible();
    seen.modal = QApplication::activeModalWidget() == window || window->isModal();
    seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    seen.percent = window->Percent();
    seen.text = window->Text();
    seen.caption = window->windowTitle();
    seen.position = window->pos();
    // Input to the owner is refused while the window is open.
    ClickButton();
    seen.clicks = clicks_;
    step = 2;
  });
  observer.start();

  const int result =
      RunWithProgressWindow(&owner_, "Krypto", "/texte/brief.enc", [&](const std::function<void(int)>& showPercent) {
        jobThread = std::this_thread::get_id();
        showPercent(20);
        showPercent(40);
        step = 1;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::kHangMs);
        while (step != 2 && std::chrono::steady_clock::now() < giveUp)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        showPercent(100);
        return 7;
      });
  observer.stop();

  EXPECT_EQ(result, 7);
  EXPECT_NE(jobThread, std::this_thread::get_id());
  ASSERT_EQ(step, 2) << "the window never showed 40 %";
  EXPECT_TRUE(seen.visible);
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.waitCursor);
  EXPECT_EQ(seen.text, "/texte/brief.enc");
  EXPECT_EQ(seen.caption, "Krypto");
  // The client area is the central button's rectangle in global coordinates, and the window must
  // sit centred over it.
  const QRect client(button_->mapToGlobal(QPoint(0, 0)), button_->size());
  EXPECT_EQ(seen.position, TProgressWindow::CentredOver(client, QSize(272, 60)));
  EXPECT_EQ(seen.clicks, 0);

  EXPECT_EQ(OpenProgressWindow(), nullptr) << "the window is gone";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ClickButton();
  EXPECT_EQ(clicks_, 1) << "the owner takes input again";
}

TEST_F(ProgressRunTest, AFailingJobClosesTheWindowAndPassesTheFailureOn) {
  // An exception thrown in the job must leave the run as the same type, after the window has
  // closed and the cursor has been restored.
  EXPECT_THROW(
      RunWithProgressWindow(&owner_, "Krypto", "x",
                            [](const std::function<void(int)>&) -> int { throw std::runtime_error("kaputt"); }),
      std::runtime_error);
  EXPECT_EQ(OpenProgressWindow(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vlx

#include "diskwriter/ui/busy_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QWindow>

#include "platform/cp1252.h"

namespace vlx {
namespace {

// Pixels clearly darker than the window's background: drawn text.
int DarkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  return dark;
}

TEST(BusyWindowTest, ShowsItsTextAtOnceSizedToIt) {
  QWidget owner;
  TBusyWindow window(&owner, "Los!", Ansi("Arbeite..."));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Los!");
  EXPECT_EQ(window.Text(), "Arbeite...");
  EXPECT_EQ(window.width(), QFontMetrics(window.font()).horizontalAdvance("Arbeite...") + 20);
  window.ShowText();
  const QImage image = window.grab().toImage();
  EXPECT_GT(DarkPixels(image), 20) << "the text is drawn";
}

TEST(BusyWindowTest, IsOnTheScreenBeforeTheWorkThatFollowsBlocksTheEventLoop) {
  // The work runs on this thread right after the constructor: a window that is not yet
  // exposed then shows nothing (a black rectangle under X) until the work is done.
  QWidget owner;
  TBusyWindow window(&owner, "Los!", Ansi("Arbeite..."));
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_TRUE(window.windowHandle()->isExposed());
}

TEST(BusyWindowTest, LongTextIsCutTo99Characters) {
  TBusyWindow window(nullptr, "Drucken", std::string(150, 'x'));
  EXPECT_EQ(window.Text().size(), 99);
}

}  // namespace
}  // namespace vlx

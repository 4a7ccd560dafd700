#include "app/ui/status_bar.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "platform/cp1252.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

const QRgb kFace = qRgb(192, 192, 192);
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(300, 100);
    bar = new TStatusBar(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }

  // The fields as the main window sets them up.
  void UseTwoFields() {
    bar->SetFieldPos(0, -3);
    bar->SetFieldPos(1, 65);
  }

  QImage Grab() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Left- and rightmost column holding text ink (dark pixels between the bar's lines);
  // (-1, -1) when there is none.
  static std::pair<int, int> InkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 4; y <= 15; ++y) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80) {
          if (first < 0) first = x;
          last = x;
        }
      }
    return {first, last};
  }

  QWidget parent;
  TStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, StartsWithTenEmptyUnusedFieldsInFieldMode) {
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bar->FieldPos(i), 0x7FFF) << i;
    EXPECT_EQ(bar->FieldText(i), "") << i;
  }
  EXPECT_FALSE(bar->IsSimpleMode());
  EXPECT_EQ(bar->SimpleText(), "");
  EXPECT_EQ(bar->GetHeight(), 19);
}

TEST_F(StatusBarTest, FieldIndexOutsideZeroToNineIsRefusedAndChangesNothing) {
  for (int i : {-1, 10, 0x7FFF}) {
    EXPECT_FALSE(bar->SetFieldPos(i, 5)) << i;
    EXPECT_FALSE(bar->SetFieldText(i, "x")) << i;
    EXPECT_FALSE(bar->ClearFieldText(i)) << i;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bar->FieldPos(i), 0x7FFF) << i;
    EXPECT_EQ(bar->FieldText(i), "") << i;
  }
  for (int i : {0, 9}) {
    EXPECT_TRUE(bar->SetFieldPos(i, 100 + i));
    EXPECT_TRUE(bar->SetFieldText(i, "text"));
    EXPECT_EQ(bar->FieldPos(i), 100 + i);
    EXPECT_EQ(bar->FieldText(i), "text");
    EXPECT_TRUE(bar->ClearFieldText(i));
    EXPECT_EQ(bar->FieldText(i), "");
  }
}

TEST_F(StatusBarTest, TextsAreCutAfter255Characters) {
  bar->SetFieldText(1, std::string(300, 'x'));
  bar->SetSimpleText(std::string(256, 'y'));
  EXPECT_EQ(bar->FieldText(1), std::string(255, 'x'));
  EXPECT_EQ(bar->SimpleText(), std::string(255, 'y'));
  bar->SetFieldText(1, std::string(255, 'z'));
  EXPECT_EQ(bar->FieldText(1), std::string(255, 'z'));
}

TEST_F(StatusBarTest, SitsAtTheBottomAndFollowsTheParent) {
  EXPECT_EQ(bar->geometry(), QRect(0, 81, 300, 19));
  parent.resize(400, 250);
  EXPECT_EQ(bar->geometry(), QRect(0, 231, 400, 19));
  // Redraw puts a bar that was moved away back in its place.
  bar->setGeometry(10, 10, 50, 19);
  bar->Redraw();
  EXPECT_EQ(bar->geometry(), QRect(0, 231, 400, 19));
}

TEST_F(StatusBarTest, FieldModeDrawsLinesAndASeparatorPerUsedField) {
  UseTwoFields();
  const QImage image = Grab();
  struct Pixel {
    QPoint p;
    QRgb colour;
    const char* what;
  } pixels[] = {
      {{150, 0}, kBlack, "top line"},
      {{150, 1}, kWhite, "highlight under it"},
      {{150, 3}, kShadow, "top of the sunken fields"},
      {{150, 16}, kWhite, "bottom of the sunken fields"},
      {{150, 18}, kShadow, "bottom line"},
      {{150, 8}, kFace, "inside a field"},
      {{0, 8}, kFace, "left separator, its right half"},
      {{2, 8}, kShadow, "left separator: start of field 0"},
      {{65, 8}, kWhite, "separator at 65: end of field 0"},
      {{67, 8}, kFace, "separator at 65: gap"},
      {{70, 8}, kShadow, "separator at 65: start of field 1"},
      {{297, 8}, kWhite, "right separator at width - 3"},
  };
  for (const Pixel& px : pixels)
    EXPECT_EQ(QColor(image.pixel(px.p)), QColor(px.colour)) << px.what;
}

TEST_F(StatusBarTest, RightSeparatorMovesWithTheWidth) {
  UseTwoFields();
  parent.resize(420, 100);
  const QImage image = Grab();
  EXPECT_EQ(QColor(image.pixel(417, 8)), QColor(kWhite));
  EXPECT_EQ(QColor(image.pixel(297, 8)), QColor(kFace));
}

TEST_F(StatusBarTest, FieldTextsStartSixPixelsRightOfTheirSeparator) {
  UseTwoFields();
  bar->SetFieldText(1, Ansi(" bereit"));
  auto [first, last] = InkColumns(Grab());
  EXPECT_GE(first, 71 + 2);  // the leading blank comes first
  EXPECT_LE(first, 71 + 8);

  bar->SetFieldText(1, "");
  bar->SetFieldText(0, "SPEICHERN");
  std::tie(first, last) = InkColumns(Grab());
  EXPECT_GE(first, 3);
  EXPECT_LE(first, 5);
  EXPECT_LT(last, 65) << "\"SPEICHERN\" must fit field 0";
}

TEST_F(StatusBarTest, SimpleModeHidesTheFieldsAndKeepsTheirTexts) {
  UseTwoFields();
  bar->SetFieldText(0, "SPEICHERN");
  bar->SetFieldText(1, Ansi(" öffne Parameterdatei..."));
  bar->SetSimpleText("M");
  bar->SetSimpleMode(true);
  ASSERT_TRUE(bar->IsSimpleMode());
  QImage image = Grab();
  EXPECT_EQ(QColor(image.pixel(65, 8)), QColor(kFace)) << "no separator at 65";
  EXPECT_EQ(QColor(image.pixel(297, 8)), QColor(kWhite)) << "edge separators stay";
  auto [first, last] = InkColumns(image);
  EXPECT_GE(first, 6);
  EXPECT_LE(first, 8);
  EXPECT_LT(last, 30) << "only the simple text is drawn";

  bar->SetSimpleMode(false);
  EXPECT_EQ(bar->FieldText(0), "SPEICHERN");
  EXPECT_EQ(bar->FieldText(1), Ansi(" öffne Parameterdatei..."));
  image = Grab();
  EXPECT_EQ(QColor(image.pixel(65, 8)), QColor(kWhite));
  std::tie(first, last) = InkColumns(image);
  EXPECT_LE(first, 5);
  EXPECT_GT(last, 100);
}

}  // namespace
}  // namespace vlx

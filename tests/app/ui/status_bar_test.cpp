/*
 * Tests TStatusBar as a child of a 300×100 parent: its ten field slots and simple text, their
 * index bounds and 255-character limit, its place at the parent's bottom, and what it paints.
 * SetUp gives each test a freshly shown parent and bar. The painting tests call UseTwoFields and
 * then grab the bar as an RGB32 image. They check either single pixel colours against the four
 * colour constants or the extent of dark pixels found by InkColumns and InkRows. Positions come
 * from GetHeight and ShownFieldPos, so the checks hold at any font size.
 */
#include "app/ui/status_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <string>

#include "platform/cp1252.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// The colours the painting tests expect for face, shadow, highlight and outline pixels.
const QRgb kFace = qRgb(192, 192, 192);
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

class StatusBarTest : public ::testing::Test {
 protected:
  // The ASSERT waits until the parent is exposed; if it fails, gtest skips the test body.
  void SetUp() override {
    parent.resize(300, 100);
    bar = new TStatusBar(&parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }

  // The fields as the main window sets them up.
  void UseTwoFields() {
    // The painting tests expect ShownFieldPos to keep -3 for field 0 and to give at least 65 for
    // field 1, and more than 65 once the font is large.
    bar->SetFieldPos(0, -3);
    bar->SetFieldPos(1, 65);
  }

  // Converting every grab to RGB32 gives pixel() one format to compare, whatever the widget's own
  // format is.
  QImage Grab() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // All three channels must be under 80, so shadow (128), face (192) and white never count; the
  // black top line does, which is why the scans skip the edge rows.
  static bool Ink(QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }

  // Left- and rightmost column holding text ink (dark pixels between the bar's lines);
  // (-1, -1) when there is none.
  static std::pair<int, int> InkColumns(const QImage& image) {
    // Rows 0–3 and the last three rows are skipped so that the black line at y = 0 is not taken
    // for text; with h = 19 the rows scanned are 4 to 15.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 4; y <= image.height() - 4; ++y) {
        // The scan runs column by column, so first is the lowest inky x and last the highest; ink
        // only in columns 6 and 40 gives (6, 40).
        if (Ink(image.pixel(x, y))) {
          if (first < 0) first = x;
          last = x;
        }
      }
    return {first, last};
  }
  // Top- and bottommost row holding text ink, between the columns from and to.
  static std::pair<int, int> InkRows(const QImage& image, int from, int to) {
    int first = -1, last = -1;
    // Only the columns [from, to) are searched; the break moves on at the first inky pixel of a
    // row, since one marks the row.
    for (int y = 4; y <= image.height() - 4; ++y)
      for (int x = from; x < to; ++x)
        if (Ink(image.pixel(x, y))) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }

  // The bar is created with &parent, so the parent owns it and deletes it; the raw pointer is
  // never deleted here.
  QWidget parent;
  TStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, StartsWithTenEmptyUnusedFieldsInFieldMode) {
  for (int i = 0; i < 10; ++i) {
    // 0x7FFF is the position an unused field reports.
    EXPECT_EQ(bar->FieldPos(i), 0x7FFF) << i;
    EXPECT_EQ(bar->FieldText(i), "") << i;
  }
  EXPECT_FALSE(bar->IsSimpleMode());
  EXPECT_EQ(bar->SimpleText(), "");
}

TEST_F(StatusBarTest, FieldIndexOutsideZeroToNineIsRefusedAndChangesNothing) {
  // 0x7FFF is refused as an index, although it is also the unused position.
  for (int i : {-1, 10, 0x7FFF}) {
    EXPECT_FALSE(bar->SetFieldPos(i, 5)) << i;
    EXPECT_FALSE(bar->SetFieldText(i, "x")) << i;
    EXPECT_FALSE(bar->ClearFieldText(i)) << i;
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bar->FieldPos(i), 0x7FFF) << i;
    EXPECT_EQ(bar->FieldText(i), "") << i;
  }
  // Both ends of the range are accepted. Each setter returns true, and the getters read back what
  // was stored.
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
  // 300 and 256 characters are both over the limit. The check with 'z' shows that exactly 255 are
  // kept whole.
  bar->SetFieldText(1, std::string(300, 'x'));
  bar->SetSimpleText(std::string(256, 'y'));
  EXPECT_EQ(bar->FieldText(1), std::string(255, 'x'));
  EXPECT_EQ(bar->SimpleText(), std::string(255, 'y'));
  bar->SetFieldText(1, std::string(255, 'z'));
  EXPECT_EQ(bar->FieldText(1), std::string(255, 'z'));
}

TEST_F(StatusBarTest, SitsAtTheBottomAndFollowsTheParent) {
  const int h = bar->GetHeight();
  // After the resize the bar is expected to be at y = 250 - h and 400 wide, with no further call.
  EXPECT_EQ(bar->geometry(), QRect(0, 100 - h, 300, h));
  parent.resize(400, 250);
  EXPECT_EQ(bar->geometry(), QRect(0, 250 - h, 400, h));
  // Redraw puts a bar that was moved away back in its place.
  bar->setGeometry(10, 10, 50, 19);
  // Redraw is expected to restore the geometry, not only repaint.
  bar->Redraw();
  EXPECT_EQ(bar->geometry(), QRect(0, 250 - h, 400, h));
}

// The bar writes in the application's font; for a larger font it grows, and so do its
// fields, so that "SPEICHERN" keeps a margin inside field 0 on every side.
TEST_F(StatusBarTest, WritesInTheApplicationsFontWithAMarginInsideItsFields) {
  EXPECT_EQ(bar->font(), QApplication::font());
  UseTwoFields();
  struct Case {
    const char* what;
    int pixelSize;  // 0: the application's font
  } cases[] = {{"application font", 0}, {"11 px", 11}, {"16 px", 16}, {"24 px", 24}};
  for (const Case& c : cases) {
    QFont font = QApplication::font();
    if (c.pixelSize) font.setPixelSize(c.pixelSize);
    bar->setFont(font);
    const int h = bar->GetHeight();
    EXPECT_GE(h, 19) << c.what;
    EXPECT_EQ(bar->geometry(), QRect(0, 100 - h, 300, h)) << c.what;
    const int field1 = bar->ShownFieldPos(1);
    EXPECT_EQ(bar->ShownFieldPos(0), -3) << c.what;
    EXPECT_GE(field1, 65) << c.what;

    // Field 1 is emptied so that all the ink found belongs to field 0.
    bar->SetFieldText(1, "");
    bar->SetFieldText(0, "SPEICHERN");
    const QImage image = Grab();
    ASSERT_EQ(image.height(), h) << c.what;
    const auto [first, last] = InkColumns(image);
    // Field 0 runs from its shadow line at x = 2 to the next separator.
    EXPECT_GE(first, 2 + 3) << c.what;
    EXPECT_LE(last, field1 - 3) << c.what << " \"SPEICHERN\" must fit field 0";
    // Rows are searched only between the text's own first and last columns.
    const auto [top, bottom] = InkRows(image, first, last + 1);
    EXPECT_GE(top, 4) << c.what;         // below the field's top line at y = 3
    EXPECT_LE(bottom, h - 4) << c.what;  // above its bottom line at h - 3
    if (c.pixelSize >= 16) {
      EXPECT_GT(h, 19) << c.what;
      EXPECT_GT(field1, 65) << c.what;
    }
  }
}

TEST_F(StatusBarTest, FieldModeDrawsLinesAndASeparatorPerUsedField) {
  UseTwoFields();
  const QImage image = Grab();
  const int h = bar->GetHeight();
  // at is the white end of field 0. The gap at at + 2 is face, and the shadow at at + 5 starts
  // field 1.
  const int at = bar->ShownFieldPos(1);
  struct Pixel {
    QPoint p;
    QRgb colour;
    const char* what;
  } pixels[] = {
      {{150, 0}, kBlack, "top line"},
      {{150, 1}, kWhite, "highlight under it"},
      {{150, 3}, kShadow, "top of the sunken fields"},
      {{150, h - 3}, kWhite, "bottom of the sunken fields"},
      {{150, h - 1}, kShadow, "bottom line"},
      {{150, h / 2}, kFace, "inside a field"},
      {{0, h / 2}, kFace, "left separator, its right half"},
      {{2, h / 2}, kShadow, "left separator: start of field 0"},
      {{2, 3}, kShadow, "left separator: its top"},
      {{2, h - 4}, kShadow, "left separator: its bottom"},
      {{at, h / 2}, kWhite, "separator of field 1: end of field 0"},
      {{at + 2, h / 2}, kFace, "separator of field 1: gap"},
      {{at + 5, h / 2}, kShadow, "separator of field 1: start of field 1"},
      {{297, h / 2}, kWhite, "right separator at width - 3"},
  };
  // QColor(QRgb) drops the alpha byte, so only red, green and blue are compared.
  for (const Pixel& px : pixels) EXPECT_EQ(QColor(image.pixel(px.p)), QColor(px.colour)) << px.what;
}

TEST_F(StatusBarTest, RightSeparatorMovesWithTheWidth) {
  UseTwoFields();
  parent.resize(420, 100);
  const QImage image = Grab();
  // y is the bar's middle row, e.g. 9 for h = 19.
  const int y = bar->GetHeight() / 2;
  // At width 420 the right separator is at 417. Column 297, where it was at width 300, must now be
  // face.
  EXPECT_EQ(QColor(image.pixel(417, y)), QColor(kWhite));
  EXPECT_EQ(QColor(image.pixel(297, y)), QColor(kFace));
}

TEST_F(StatusBarTest, FieldTextsStartAfterTheirSeparatorAndEndBeforeTheNext) {
  UseTwoFields();
  const int field1 = bar->ShownFieldPos(1);
  // The leading blank draws no ink. Ink is expected between field1 + 9 and field1 + 18, after the
  // separator and a margin.
  bar->SetFieldText(1, Ansi(" bereit"));
  auto [first, last] = InkColumns(Grab());
  EXPECT_GE(first, field1 + 6 + 3);  // the leading blank comes first
  EXPECT_LE(first, field1 + 6 + 12);

  // Too long for field 0: cut before the next separator, not written across it.
  bar->SetFieldText(1, "");
  // Three copies are far wider than field 0. last < field1 - 2 shows that the text is clipped
  // before field 1's separator.
  bar->SetFieldText(0, "SPEICHERN SPEICHERN SPEICHERN");
  std::tie(first, last) = InkColumns(Grab());
  EXPECT_GE(first, 5);
  EXPECT_LT(last, field1 - 2);
}

TEST_F(StatusBarTest, SimpleModeHidesTheFieldsAndKeepsTheirTexts) {
  UseTwoFields();
  bar->SetFieldText(0, "SPEICHERN");
  bar->SetFieldText(1, Ansi(" öffne Parameterdatei..."));
  // "M" is short, so ink ending before x = 30 shows that no field text is drawn in simple mode.
  bar->SetSimpleText("M");
  bar->SetSimpleMode(true);
  ASSERT_TRUE(bar->IsSimpleMode());
  const int y = bar->GetHeight() / 2;
  const int field1 = bar->ShownFieldPos(1);
  QImage image = Grab();
  // field1 is where the separator's white pixel would be; face there shows it is hidden.
  EXPECT_EQ(QColor(image.pixel(field1, y)), QColor(kFace)) << "no separator of field 1";
  EXPECT_EQ(QColor(image.pixel(297, y)), QColor(kWhite)) << "edge separators stay";
  auto [first, last] = InkColumns(image);
  EXPECT_GE(first, 5);
  EXPECT_LE(first, 10);
  EXPECT_LT(last, 30) << "only the simple text is drawn";

  // Leaving simple mode must give back both texts unchanged and the separator. last > 100 shows
  // that field 1's text is drawn again.
  bar->SetSimpleMode(false);
  EXPECT_EQ(bar->FieldText(0), "SPEICHERN");
  EXPECT_EQ(bar->FieldText(1), Ansi(" öffne Parameterdatei..."));
  image = Grab();
  EXPECT_EQ(QColor(image.pixel(field1, y)), QColor(kWhite));
  std::tie(first, last) = InkColumns(image);
  EXPECT_LE(first, 9);  // "SPEICHERN" again
  EXPECT_GT(last, 100);
}

}  // namespace
}  // namespace vlx

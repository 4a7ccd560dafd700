/*
 * Drives a tool bar of buttons through synthetic mouse events and grabs of its painting, checking
 * which buttons go down, which help-text and command signals it emits, and the pixels it draws in
 * each button state. The fixture puts one bar, 40 pixels high, into a shown 500 by 120 parent and
 * records both signals into vectors. Add places a 55 by 35 button whose face marks its top-left
 * pixels, so a grab shows where and how the face was drawn. A drag is modelled by Press, Move and
 * Release in that order, and Settle must run before commands are checked because commands arrive
 * only through the event loop. Further tests check DimmedPixel on single colours and on the
 * bundled bitmaps, and the names and sizes LoadBitmapResource serves.
 */
#include "app/ui/tool_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// The button and bar grey: a hidden bar, and the corners of every bundled face, must match it
// exactly.
const QRgb kFace = qRgb(192, 192, 192);
// Shadow grey, also the colour DimmedPixel gives for black.
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A face whose top left pixel is red, the pixel right of it green and the rest blue, so
// that its position and treatment can be read off a grab.
QPixmap MarkedFace() {
  // 50 by 30 matches the size of the bundled faces checked further down.
  QImage image(50, 30, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  // Red at (0, 0) and green at (1, 0) show both the face's offset and its orientation: a button at
  // x 2 shows red at (4, 4) when up and at (5, 5) when pressed.
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  return QPixmap::fromImage(image);
}

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bar takes its width from the parent, so with a height of 40 it covers (0, 0, 500, 40).
    parent.resize(500, 120);
    // The bar is a Qt child of parent, which destroys it along with the fixture, so bar is never
    // deleted here.
    bar = new TToolBar(&parent, 40, true);
    // Each help signal is kept as a (command, on) pair: on is true when a button goes down under
    // the mouse, and false when it comes up or the mouse leaves it.
    QObject::connect(bar, &TToolBar::HelpTextRequested,
                     [this](int command, bool on) { help.emplace_back(command, on); });
    QObject::connect(bar, &TToolBar::CommandPosted, [this](int command) { commands.push_back(command); });
    parent.show();
    // Grabs and mouse events need a mapped window, and an ASSERT in SetUp keeps the test body from
    // running if the window never shows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }

  // A standard button (x, 2, 55 x 35) with the marked face.
  TToolItem& Add(int command, int x, bool enabled = true, bool pushButton = true) {
    // Every button is 55 by 35 at y 2, so one at x 2 covers x 2 to 56 and y 2 to 36 inclusive. A
    // neighbour at x 59 leaves the two pixels 57 and 58 free between them.
    return bar->AddItem(std::make_unique<TToolItem>(pushButton, command, x, 2, 55, 35, MarkedFace(), std::nullopt, true,
                                                    true, enabled));
  }

  void Press(QPoint p) { QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, p); }
  void Release(QPoint p) { QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, p); }
  void Move(QPoint p) {
    // A hand-built move reports the left button as held while no button changes, which is the
    // state the bar sees during a drag. sendEvent delivers it at once, without the event loop.
    QMouseEvent move(QEvent::MouseMove, p, bar->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  }
  // Lets queued commands arrive.
  void Settle() { QApplication::processEvents(); }

  // Converting to RGB32 gives opaque pixels that compare directly with the qRgb constants.
  QImage Grab() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  QWidget parent;
  TToolBar* bar = nullptr;
  // Help-text signals, in the order they were emitted.
  std::vector<std::pair<int, bool>> help;
  std::vector<int> commands;
};

using Help = std::vector<std::pair<int, bool>>;

// Press emits help on and sets Pressed. Release emits help off but only posts the command, so
// commands stays empty until Settle runs the event loop; by then the capture has ended too.
TEST_F(ToolBarTest, PressAndReleaseSendsTheCommandOnceAfterTheMouseEvent) {
  TToolItem& item = Add(421, 2);
  Press({20, 20});
  EXPECT_TRUE(item.Pressed);
  EXPECT_EQ(help, (Help{{421, true}}));
  Release({20, 20});
  EXPECT_FALSE(item.Pressed);
  EXPECT_EQ(help, (Help{{421, true}, {421, false}}));
  EXPECT_TRUE(commands.empty()) << "the command must wait for the event loop";
  Settle();
  EXPECT_EQ(commands, std::vector<int>{421});
  EXPECT_FALSE(bar->IsCapturing());
}

// Moving off the held button raises it and sends help off. The release away from it sends nothing
// more, so the help list holds a single on/off pair.
TEST_F(ToolBarTest, DraggingOffAndReleasingSendsNothing) {
  TToolItem& item = Add(421, 2);
  Press({20, 20});
  Move({200, 20});
  EXPECT_FALSE(item.Pressed);
  Release({200, 20});
  Settle();
  EXPECT_FALSE(item.Pressed);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(help, (Help{{421, true}, {421, false}}));
}

TEST_F(ToolBarTest, DraggingOffAndBackThenReleasingSendsTheCommand) {
  TToolItem& item = Add(421, 2);
  Add(422, 59);
  Press({20, 20});
  Move({80, 20});  // over the neighbour: it must not go down
  // Back inside the first button it goes down again and sends a second help on. The release then
  // sends help off and the command.
  Move({30, 25});
  EXPECT_TRUE(item.Pressed);
  EXPECT_FALSE(bar->FindItem(422)->Pressed);
  Release({30, 25});
  Settle();
  EXPECT_EQ(commands, std::vector<int>{421});
  EXPECT_EQ(help, (Help{{421, true}, {421, false}, {421, true}, {421, false}}));
}

// This AddItem overload builds a standard button from a command, an x and a bitmap name: 55 by 35
// at y 2, push button, raised and framed, with no pressed face and the named 50 by 30 bitmap as
// its face. The boolean is its enabled state.
TEST_F(ToolBarTest, StandardButtonsOfTheModes) {
  const TToolItem& list = bar->AddItem(220, 2, QStringLiteral("ADDRESS1"), false);
  const TToolItem& chart = bar->AddItem(230, 70, QStringLiteral("ADDRESS2"), true);
  EXPECT_EQ(list.Rect(), QRect(2, 2, 55, 35));
  EXPECT_EQ(chart.Rect(), QRect(70, 2, 55, 35));
  // Right and Bottom are exclusive: 70 + 55 = 125 and 2 + 35 = 37.
  EXPECT_EQ(chart.Right, 125);
  EXPECT_EQ(chart.Bottom, 37);
  EXPECT_FALSE(list.Enabled);
  EXPECT_TRUE(chart.Enabled);
  for (const TToolItem* item : {&list, &chart}) {
    EXPECT_TRUE(item->PushButton && item->Raised && item->Framed);
    EXPECT_FALSE(item->Pressed);
    EXPECT_FALSE(item->FaceDown.has_value());
    EXPECT_EQ(item->Face.size(), QSize(50, 30));
  }
  EXPECT_EQ(bar->Items().size(), 2u);
  EXPECT_EQ(bar->FindItem(230), &chart);
  EXPECT_EQ(bar->FindItem(999), nullptr);
}

TEST_F(ToolBarTest, BoundsEndJustBeforeRightAndBottom) {
  Add(421, 2);
  struct Case {
    QPoint p;
    bool hits;
  } cases[] = {{{2, 2}, true}, {{56, 36}, true}, {{57, 20}, false}, {{20, 37}, false}, {{1, 20}, false}};
  for (const Case& c : cases) {
    // Each case starts from an empty list, so every point counts as one hit or none.
    commands.clear();
    Press(c.p);
    Release(c.p);
    Settle();
    EXPECT_EQ(commands.size(), c.hits ? 1u : 0u) << c.p.x() << "," << c.p.y();
  }
}

// A press on a disabled button still takes the mouse, so the move and release that follow go to
// the bar. No help text or command comes out, and the release ends the capture.
TEST_F(ToolBarTest, DisabledButtonNeitherGoesDownNorSendsButCapturesTheMouse) {
  TToolItem& item = Add(451, 2, /*enabled=*/false);
  Press({20, 20});
  EXPECT_FALSE(item.Pressed);
  EXPECT_TRUE(bar->IsCapturing());
  Move({25, 20});
  Release({20, 20});
  Settle();
  EXPECT_FALSE(bar->IsCapturing());
  EXPECT_TRUE(help.empty());
  EXPECT_TRUE(commands.empty());
}

// A button that is not a push button posts its command on the press and toggles its pressed state.
// The first click leaves it down and the second raises it, and each click posts the command once.
TEST_F(ToolBarTest, ButtonThatIsNotAPushButtonSendsOnPressAndStaysDown) {
  TToolItem& item = Add(421, 2, true, /*pushButton=*/false);
  Press({20, 20});
  Release({20, 20});
  Settle();
  EXPECT_TRUE(item.Pressed);
  EXPECT_EQ(commands, std::vector<int>{421});
  Press({20, 20});
  Release({20, 20});
  Settle();
  EXPECT_FALSE(item.Pressed);
  EXPECT_EQ(commands, (std::vector<int>{421, 421}));
}

// Both calls stop at the first button, in insertion order, whose command matches; an unknown
// command changes no button.
TEST_F(ToolBarTest, EnableItemAndSetPressedChangeOnlyTheFirstButtonWithTheCommand) {
  TToolItem& first = Add(322, 2);
  TToolItem& second = Add(322, 59);
  TToolItem& other = Add(323, 116);
  bar->EnableItem(322, false);
  bar->SetPressed(322, true);
  EXPECT_FALSE(first.Enabled);
  EXPECT_TRUE(first.Pressed);
  EXPECT_TRUE(second.Enabled);
  EXPECT_FALSE(second.Pressed);
  EXPECT_TRUE(other.Enabled);
  EXPECT_FALSE(other.Pressed);
  // No button with that command: nothing happens.
  bar->EnableItem(999, false);
  bar->SetPressed(999, true);
  EXPECT_TRUE(second.Enabled);
  EXPECT_TRUE(other.Enabled);
  EXPECT_FALSE(other.Pressed);
}

// Clearing the buttons during a press drops the held button. The later move and release find
// nothing to send, and the capture still ends.
TEST_F(ToolBarTest, ClearingTheButtonsWhileOneIsHeldSendsNothing) {
  Add(220, 2);
  Press({20, 20});
  bar->ClearItems();
  Move({200, 20});
  Release({20, 20});
  Settle();
  EXPECT_TRUE(bar->Items().empty());
  EXPECT_TRUE(commands.empty());
  EXPECT_FALSE(bar->IsCapturing());
}

// On every resize the bar keeps the parent's top-left corner and full width, and keeps its height
// of 40.
TEST_F(ToolBarTest, FollowsTheParentsWidthAndKeepsItsHeight) {
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 500, 40));
  parent.resize(640, 300);
  EXPECT_EQ(bar->geometry(), QRect(0, 0, 640, 40));
  EXPECT_EQ(bar->GetHeight(), 40);
}

// A hidden bar can still be grabbed, and every pixel, buttons included, comes out in face grey.
TEST_F(ToolBarTest, HiddenBarIsAPlainLightGreyStrip) {
  Add(220, 2);
  bar->Hide();
  const QImage image = Grab();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), kFace) << x << "," << y;
}

// Pixels of a button at x = 2 (Bounds 2, 2, 57, 37) in each of its states. The bar's own
// lines: white at the top, shadow and black at the bottom.
struct PaintCase {
  // Used as the case name and in failure messages.
  const char* name;
  bool pressed;
  bool enabled;
  // Points in bar coordinates with the colour each must have; points not listed are not checked.
  std::vector<std::pair<QPoint, QRgb>> pixels;
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

// Inherits the fixture, so each case gets its own bar with one marked button at x 2.
class ToolBarPaintTest : public ToolBarTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(ToolBarPaintTest, DrawsFrameEdgesAndFace) {
  TToolItem& item = Add(421, 2, GetParam().enabled);
  // Pressed is set directly rather than by mouse, so only the painting changes and no signals are
  // involved.
  item.Pressed = GetParam().pressed;
  const QImage image = Grab();
  for (const auto& [p, colour] : GetParam().pixels)
    EXPECT_EQ(QColor(image.pixel(p)), QColor(colour)) << GetParam().name << " at " << p.x() << "," << p.y();
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Up state: the bar's own lines are white at y 0, shadow at y 38 and black at y 39. The button has
// a black frame on its bounds, white inside its left and top, a two-pixel shadow along right and
// bottom, and the face at (4, 4). Pressed: shadow on left and top only, face grey on the right and
// bottom, and the face moved to (5, 5). Disabled: the face's pixels come through DimmedPixel.
INSTANTIATE_TEST_SUITE_P(
    States, ToolBarPaintTest,
    ::testing::Values(PaintCase{"up",
                                false,
                                true,
                                {{{100, 0}, kWhite},
                                 {{100, 38}, kShadow},
                                 {{100, 39}, kBlack},
                                 {{2, 2}, kBlack},  // frame
                                 {{56, 36}, kBlack},
                                 {{3, 3}, kWhite},  // left and top edge
                                 {{3, 34}, kWhite},
                                 {{3, 35}, kShadow},  // the bottom shadow runs under the left edge
                                 {{54, 3}, kWhite},
                                 {{55, 3}, kShadow},  // two-pixel shadow right
                                 {{55, 34}, kShadow},
                                 {{54, 4}, kShadow},
                                 {{54, 33}, kShadow},
                                 {{56, 20}, kBlack},
                                 {{20, 35}, kShadow},  // and bottom
                                 {{20, 34}, kShadow},
                                 {{4, 4}, kRed},  // face at left + 2, top + 2
                                 {{5, 4}, kGreen},
                                 {{20, 20}, kBlue}}},
                      PaintCase{"pressed",
                                true,
                                true,
                                {{{3, 3}, kShadow},  // shadow along left and top only
                                 {{3, 20}, kShadow},
                                 {{30, 3}, kShadow},
                                 {{55, 20}, kFace},
                                 {{20, 35}, kFace},
                                 {{4, 4}, kFace},  // face one pixel right and down
                                 {{5, 5}, kRed},
                                 {{6, 5}, kGreen}}},
                      PaintCase{"disabled",
                                false,
                                false,
                                {{{3, 3}, kWhite}, {{4, 4}, DimmedPixel(kRed)}, {{20, 20}, DimmedPixel(kBlue)}}}),
    test::ReadableCaseName());

// Face grey maps to itself and black maps to shadow grey, so a dimmed face keeps its background
// while its lines fade. For example, pure red comes out as the grey 157, 157, 157.
TEST(DimmedPixelTest, GreyAndLighterWithTheFaceKept) {
  struct Case {
    QRgb in, out;
  } cases[] = {
      {kFace, kFace},                           // the face's background stays
      {kBlack, qRgb(128, 128, 128)},            // dark lines turn mid grey
      {kWhite, qRgb(224, 224, 224)},            // highlights toned down
      {qRgb(92, 52, 14), qRgb(147, 147, 147)},  // a dark brown: grey, lighter
      {qRgb(255, 0, 0), qRgb(157, 157, 157)},   // no colour left
  };
  for (const Case& c : cases) EXPECT_EQ(QColor(DimmedPixel(c.in)), QColor(c.out));
}

// Beside its enabled form a disabled face is told apart at a glance: no colour left, and
// much less contrast, on every face of the bar.
TEST(DimmedPixelTest, DisabledFacesAreUnmistakable) {
  for (const char* name : {"LHA1", "LHA2", "LHA3", "LHA4", "LHA5", "LHA6", "ADDRESS1", "ADDRESS2", "CRYPTO1", "CRYPTO2",
                           "CRYPTO3", "CRYPTO4", "CRYPTO5", "CRYPTO6", "CRYPTO7"}) {
    const QImage face = LoadBitmapResource(QString::fromLatin1(name)).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(face.isNull()) << name;
    // darkest and darkestDimmed are minimum qGray values over the face; colourful counts dimmed
    // pixels whose red, green and blue differ.
    int darkest = 255, darkestDimmed = 255, colourful = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) {
        const QRgb pixel = face.pixel(x, y);
        const QRgb dimmed = DimmedPixel(pixel);
        darkest = std::min(darkest, qGray(pixel));
        darkestDimmed = std::min(darkestDimmed, qGray(dimmed));
        if (qRed(dimmed) != qGreen(dimmed) || qGreen(dimmed) != qBlue(dimmed)) ++colourful;
      }
    // Dimming must leave no colour, nothing darker than 128, and must lift the darkest pixel by at
    // least 64 grey levels; a black line at 0, for instance, must end at 128 or above.
    EXPECT_EQ(colourful, 0) << name;
    EXPECT_GE(darkestDimmed, 128) << name;
    EXPECT_GE(darkestDimmed - darkest, 64) << name;
  }
}

// Each name must load at its listed size, and an unknown name gives a null pixmap.
TEST(BitmapResourcesTest, EveryBitmapExistsInItsSize) {
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"TILE", 120, 120},      {"STATUSBARSEPARATOR", 6, 18},
               {"ADDRESS1", 50, 30},    {"ADDRESS2", 50, 30},
               {"LHA1", 50, 30},        {"LHA2", 50, 30},
               {"LHA3", 50, 30},        {"LHA4", 50, 30},
               {"LHA5", 50, 30},        {"LHA6", 50, 30},
               {"CRYPTO1", 50, 30},     {"CRYPTO2", 50, 30},
               {"CRYPTO3", 50, 30},     {"CRYPTO4", 50, 30},
               {"CRYPTO5", 50, 30},     {"CRYPTO6", 50, 30},
               {"CRYPTO7", 50, 30},     {"VENDOLUX", 64, 64},
               {"vendolux-16", 16, 16}, {"vendolux-32", 32, 32},
               {"ZANALYSIS", 64, 64},   {"zanalysis-16", 16, 16},
               {"zanalysis-32", 32, 32}};
  for (const Case& c : cases) {
    const QPixmap pixmap = LoadBitmapResource(QString::fromLatin1(c.name));
    EXPECT_EQ(pixmap.size(), QSize(c.width, c.height)) << c.name;
  }
  EXPECT_TRUE(LoadBitmapResource(QStringLiteral("NOSUCHFACE")).isNull());
}

TEST(BitmapResourcesTest, FacesShareTheBarsGreyAtTheirEdges) {
  // A face copied onto the button must not show a frame of another colour.
  for (const char* name : {"ADDRESS1", "ADDRESS2", "LHA1", "LHA2", "LHA3", "LHA4", "LHA5", "LHA6", "CRYPTO1", "CRYPTO2",
                           "CRYPTO3", "CRYPTO4", "CRYPTO5", "CRYPTO6", "CRYPTO7"}) {
    const QImage face = LoadBitmapResource(QString::fromLatin1(name)).toImage();
    ASSERT_FALSE(face.isNull()) << name;
    // The four corner pixels of a 50 by 30 face.
    for (QPoint corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 29), QPoint(49, 29)})
      EXPECT_EQ(QColor(face.pixel(corner)), QColor(kFace)) << name;
  }
}

}  // namespace
}  // namespace vlx

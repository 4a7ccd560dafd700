/*
 * Tests the Caesar and shift-register key dialogs on screen, working on a three-key array passed
 * by reference. Each test opens a dialog with `Open` and acts on it through the mouse, the
 * keyboard or the help button. It then reads the value labels and the bar positions back through
 * `ValueText` and `Bar`. Scrolling only moves the thumb and rewrites the value label. The key
 * array changes only when the dialog is accepted with OK or Return, and it then takes the thumb
 * positions.
 */
#include "krypto/ui/key_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>

#include "krypto/cipher_choice.h"
#include "platform/ui/help_opener.h"
#include "support/case_name.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

using Keys = std::array<std::int16_t, 3>;

// Builds a Caesar dialog for `kCipherCaesar` and a shift dialog for any other cipher value. It
// shows the dialog and waits until it is exposed, so later clicks, key presses and grabs hit
// painted geometry. `keys` is held by reference, so it must outlive the dialog.
std::unique_ptr<TCipherKeyDialog> Open(int cipher, Keys& keys) {
  std::unique_ptr<TCipherKeyDialog> dialog;
  if (cipher == kCipherCaesar)
    dialog = std::make_unique<TCaesarDialog>(nullptr, keys);
  else
    dialog = std::make_unique<TShiftDialog>(nullptr, keys);
  dialog->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  return dialog;
}

// Joins the three value labels in bar order, e.g. keys {7, -3, 12} give "+7|-3|+12".
QString Texts(const TCipherKeyDialog& dialog) {
  QStringList texts;
  for (int i = 0; i < 3; ++i) texts << dialog.ValueText(i)->text();
  return texts.join('|');
}

// Reads the thumb positions of the three bars, in index order.
QList<int> Values(const TCipherKeyDialog& dialog) {
  QList<int> values;
  for (int i = 0; i < 3; ++i) values << dialog.Bar(i)->value();
  return values;
}

// Clicks a part of the bar (an arrow or the trough beside the thumb) with the mouse.
void ClickPart(QScrollBar* bar, QStyle::SubControl part) {
  // The style computes part rectangles from this option, so it must copy the bar's current state.
  // The trough pieces beside the thumb depend on `sliderPosition`, and with a stale position the
  // click could land on the thumb.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.subControls = QStyle::SC_All;
  const QRect rect = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
  // Fails the test if the style gives no rectangle for the part, e.g. a style that draws no
  // arrows.
  ASSERT_TRUE(rect.isValid()) << "part " << part;
  QTest::mouseClick(bar, Qt::LeftButton, {}, rect.center());
}

// One dialog opened with given keys. `labels` holds the texts of the labels that have a buddy.
// `texts` and `values` hold the value labels and thumb positions. `help` is the context number the
// help button must request.
struct OpenCase {
  const char* name;
  int cipher;
  Keys keys;
  const char* caption;
  const char* labels;
  const char* texts;
  QList<int> values;
  QList<int> ranges;  // minimum, maximum, line step, page step per bar
  int help;
};

// Makes gtest print only the case name instead of dumping the struct's bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class KeyDialogOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(KeyDialogOpenTest, ShowsTheKeysInTheirFormats) {
  const OpenCase& c = GetParam();
  Keys keys = c.keys;
  auto dialog = Open(c.cipher, keys);
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
  QStringList labels;
  // Takes only labels with a buddy set, so labels without one do not enter the comparison.
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->buddy()) labels << label->text();
  EXPECT_EQ(labels.join('|'), QString::fromUtf8(c.labels));
  EXPECT_EQ(Texts(*dialog), QString::fromUtf8(c.texts));
  EXPECT_EQ(Values(*dialog), c.values);
  QList<int> ranges;
  for (int i = 0; i < 3; ++i) {
    const QScrollBar* bar = dialog->Bar(i);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    ranges << bar->minimum() << bar->maximum() << bar->singleStep() << bar->pageStep();
  }
  EXPECT_EQ(ranges, c.ranges);
  // The bars and value labels must exist under these object names whatever the dialog kind.
  for (const char* name : {"bar1801", "bar1803", "bar2201", "value1802", "value1804", "value2202"})
    EXPECT_NE(dialog->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_TRUE(dialog->findChild<QPushButton*>("okButton")->isDefault());

  // While `use` is alive, help requests go to `help` and are recorded there, so the click can be
  // checked by its context number.
  RecordingHelpOpener help;
  ScopedHelpOpener use(help);
  QTest::mouseClick(dialog->findChild<QPushButton*>("helpButton"), Qt::LeftButton);
  ASSERT_EQ(help.requests.size(), 1u);
  EXPECT_EQ(help.requests[0].context, c.help);
  EXPECT_TRUE(dialog->isVisible()) << "Hilfe leaves the dialog open";
}

// Caesar bars run from -16 to 16 with step 1 and page 4. The shift dialog's start value runs from
// 0 to 255 with page 16, and its two feedback bars run from 0 to 7 with page 2.
const QList<int> kCaesarRanges{-16, 16, 1, 4, -16, 16, 1, 4, -16, 16, 1, 4};
const QList<int> kShiftRanges{0, 255, 1, 16, 0, 7, 1, 2, 0, 7, 1, 2};

// Out-of-range keys keep their own text but put the thumb at the nearest end: 1000 shows "+1000"
// with the thumb at 16, and 300 shows "12C" with the thumb at 255. Shift start values are hex, two
// wide and space-padded (0x0B gives " B"). Feedback values are decimal, two wide (" 3", and -1
// gives "-1").
INSTANTIATE_TEST_SUITE_P(Cases, KeyDialogOpenTest,
                         ::testing::Values(OpenCase{"CaesarDefaults",
                                                    kCipherCaesar,
                                                    {7, -3, 12},
                                                    "Parameter für Cäsar",
                                                    "Schlüssel 1:|Schlüssel 2:|Schlüssel 3:",
                                                    "+7|-3|+12",
                                                    {7, -3, 12},
                                                    kCaesarRanges,
                                                    1701},
                                           OpenCase{"CaesarZeroAndEnds",
                                                    kCipherCaesar,
                                                    {0, -16, 16},
                                                    "Parameter für Cäsar",
                                                    "Schlüssel 1:|Schlüssel 2:|Schlüssel 3:",
                                                    "+0|-16|+16",
                                                    {0, -16, 16},
                                                    kCaesarRanges,
                                                    1701},
                                           OpenCase{"CaesarOutOfRange",
                                                    kCipherCaesar,
                                                    {20, -40, 1000},
                                                    "Parameter für Cäsar",
                                                    "Schlüssel 1:|Schlüssel 2:|Schlüssel 3:",
                                                    "+20|-40|+1000",
                                                    {16, -16, 16},
                                                    kCaesarRanges,
                                                    1701},
                                           OpenCase{"ShiftDefaults",
                                                    kCipherShiftRegister,
                                                    {0xA5, 3, 6},
                                                    "Parameter für Schieberegister",
                                                    "Anfangswert:|Rückführung 1:|Rückführung 2:",
                                                    "A5| 3| 6",
                                                    {0xA5, 3, 6},
                                                    kShiftRanges,
                                                    1702},
                                           OpenCase{"ShiftSmallValuesArePadded",
                                                    kCipherShiftRegister,
                                                    {0x0B, 0, 7},
                                                    "Parameter für Schieberegister",
                                                    "Anfangswert:|Rückführung 1:|Rückführung 2:",
                                                    " B| 0| 7",
                                                    {0x0B, 0, 7},
                                                    kShiftRanges,
                                                    1702},
                                           OpenCase{"ShiftOutOfRange",
                                                    kCipherShiftRegister,
                                                    {300, 9, -1},
                                                    "Parameter für Schieberegister",
                                                    "Anfangswert:|Rückführung 1:|Rückführung 2:",
                                                    "12C| 9|-1",
                                                    {255, 7, 0},
                                                    kShiftRanges,
                                                    1702}),
                         test::ReadableCaseName());

// One click on one part of one bar, with the value label text and thumb position expected
// afterwards.
struct ScrollCase {
  const char* name;
  int cipher;
  Keys keys;
  int bar;
  QStyle::SubControl part;
  const char* text;  // after the click
  int value;
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class KeyDialogScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(KeyDialogScrollTest, TheValueTextFollowsTheClick) {
  const ScrollCase& c = GetParam();
  Keys keys = c.keys;
  auto dialog = Open(c.cipher, keys);
  ClickPart(dialog->Bar(c.bar), c.part);
  EXPECT_EQ(dialog->ValueText(c.bar)->text(), QString::fromLatin1(c.text));
  EXPECT_EQ(dialog->Bar(c.bar)->value(), c.value);
  // The key array must still hold the opening keys, because only OK writes the thumbs back.
  EXPECT_EQ(keys, c.keys) << "nothing is stored before OK";
}

// Worked cases: -16 plus a page of 4 gives -12. 0xF5 plus 16 would be 0x105, so the thumb stops at
// 255 and shows "FF". A key of 20 starts the thumb at 16, and the add arrow keeps it there, but
// the text is rewritten to "+16". 6 minus a page of 2 gives " 4".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyDialogScrollTest,
    ::testing::Values(
        ScrollCase{"CaesarArrowAtTheEndStays", kCipherCaesar, {16, 0, 0}, 0, QStyle::SC_ScrollBarAddLine, "+16", 16},
        ScrollCase{"CaesarPageFromTheLowEnd", kCipherCaesar, {0, -16, 0}, 1, QStyle::SC_ScrollBarAddPage, "-12", -12},
        ScrollCase{"CaesarLineDown", kCipherCaesar, {0, 0, -15}, 2, QStyle::SC_ScrollBarSubLine, "-16", -16},
        ScrollCase{
            "CaesarOutOfRangeTextTakesTheThumb", kCipherCaesar, {20, 0, 0}, 0, QStyle::SC_ScrollBarAddLine, "+16", 16},
        ScrollCase{"ShiftStartPage", kCipherShiftRegister, {0, 3, 6}, 0, QStyle::SC_ScrollBarAddPage, "10", 16},
        ScrollCase{
            "ShiftStartPageStopsAtFF", kCipherShiftRegister, {0xF5, 3, 6}, 0, QStyle::SC_ScrollBarAddPage, "FF", 255},
        ScrollCase{"ShiftStartLine", kCipherShiftRegister, {0x0F, 3, 6}, 0, QStyle::SC_ScrollBarAddLine, "10", 16},
        ScrollCase{"ShiftFeedbackPage", kCipherShiftRegister, {0, 3, 6}, 1, QStyle::SC_ScrollBarAddPage, " 5", 5},
        ScrollCase{"ShiftFeedbackPageDown", kCipherShiftRegister, {0, 3, 6}, 2, QStyle::SC_ScrollBarSubPage, " 4", 4},
        ScrollCase{"ShiftFeedbackArrowAtTheEndStays",
                   kCipherShiftRegister,
                   {0, 3, 7},
                   2,
                   QStyle::SC_ScrollBarAddLine,
                   " 7",
                   7}),
    test::ReadableCaseName());

// On a horizontal bar, Right and Down add a step, Left and Up subtract one, PageDown and PageUp
// move a page of 4, and End and Home jump to +16 and -16.
TEST(KeyDialogTest, KeysMoveTheFocusedBarAsOnAHorizontalScrollBar) {
  struct Case {
    Qt::Key key;
    const char* text;  // from +0
  };
  const Case cases[] = {{Qt::Key_Right, "+1"},    {Qt::Key_Down, "+1"},   {Qt::Key_Left, "-1"}, {Qt::Key_Up, "-1"},
                        {Qt::Key_PageDown, "+4"}, {Qt::Key_PageUp, "-4"}, {Qt::Key_End, "+16"}, {Qt::Key_Home, "-16"}};
  for (const Case& c : cases) {
    // A fresh dialog for each key, so every case starts from +0.
    Keys keys{0, 0, 0};
    auto dialog = Open(kCipherCaesar, keys);
    QScrollBar* bar = dialog->Bar(1);
    bar->setFocus();
    QTest::keyClick(bar, c.key);
    EXPECT_EQ(dialog->ValueText(1)->text(), c.text) << c.key;
    EXPECT_EQ(dialog->ValueText(0)->text(), "+0") << "only the focused bar moves";
  }
}

// Whether the bar shows the focus frame: its edges in the highlight colour.
bool ShowsFocus(QScrollBar* bar) {
  // Renders the bar into an image and samples the midpoints of its four edges. All four must be
  // exactly the palette's highlight colour.
  const QImage image = bar->grab().toImage();
  const QColor highlight = bar->palette().color(QPalette::Highlight);
  const int w = image.width(), h = image.height();
  for (const QPoint& at : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1)})
    if (image.pixelColor(at) != highlight) return false;
  return true;
}

TEST(KeyDialogTest, TabMovesAVisibleFocusFromBarToBar) {
  for (const int cipher : {kCipherCaesar, kCipherShiftRegister}) {
    Keys keys{0, 0, 0};
    auto dialog = Open(cipher, keys);
    // `hasFocus` is only true in the active window, so the test waits for activation before
    // checking where the focus is.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_TRUE(dialog->Bar(0)->hasFocus());
    EXPECT_TRUE(ShowsFocus(dialog->Bar(0))) << cipher;
    EXPECT_FALSE(ShowsFocus(dialog->Bar(1))) << cipher;
    // The Tab goes to the application's focus widget, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(dialog->Bar(1)->hasFocus()) << cipher;
    EXPECT_FALSE(ShowsFocus(dialog->Bar(0))) << cipher;
    EXPECT_TRUE(ShowsFocus(dialog->Bar(1))) << cipher;
    EXPECT_FALSE(ShowsFocus(dialog->Bar(2))) << cipher;
  }
}

// The first key, 20, starts its thumb at 16. Bar 1 moves from -3 by a page of 4 to 1. OK therefore
// stores {16, 1, 12}, and Abbruch leaves {20, -3, 12} untouched.
TEST(KeyDialogTest, OkStoresTheThumbPositionsAndAbbruchNothing) {
  for (const bool ok : {true, false}) {
    Keys keys{20, -3, 12};  // the first out of range
    auto dialog = Open(kCipherCaesar, keys);
    ClickPart(dialog->Bar(1), QStyle::SC_ScrollBarAddPage);
    QTest::mouseClick(dialog->findChild<QPushButton*>(ok ? "okButton" : "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(keys, ok ? (Keys{16, 1, 12}) : (Keys{20, -3, 12})) << (ok ? "OK" : "Abbruch");
  }
}

TEST(KeyDialogTest, ReturnIsOk) {
  Keys keys{0xA5, 3, 6};
  auto dialog = Open(kCipherShiftRegister, keys);
  ClickPart(dialog->Bar(0), QStyle::SC_ScrollBarSubPage);
  // Return triggers the default OK button, storing 0xA5 - 16 = 0x95 for the start value.
  QTest::keyClick(dialog.get(), Qt::Key_Return);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(keys, (Keys{0x95, 3, 6}));
}

}  // namespace
}  // namespace vlx

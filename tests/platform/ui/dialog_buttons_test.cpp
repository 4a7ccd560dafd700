#include "platform/ui/dialog_buttons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <memory>

#include "support/patience.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// The face of a button as shown, with its columns that hold anything but the button's
// background between the first and the last such column: the widest run of empty
// columns there is the gap between icon and text.
int WidestInnerGap(QPushButton& button) {
  button.resize(button.sizeHint());
  const QImage face = button.grab().toImage();
  const QRgb background = face.pixel(face.width() / 2, 4);
  std::vector<bool> used(face.width(), false);
  // Only the middle rows: the frame's corners do not count.
  for (int x = 4; x < face.width() - 4; ++x)
    for (int y = 5; y < face.height() - 5; ++y)
      if (qGray(face.pixel(x, y)) < qGray(background) - 40) used[x] = true;
  int first = -1, last = -1;
  for (int x = 0; x < face.width(); ++x)
    if (used[x]) {
      if (first < 0) first = x;
      last = x;
    }
  int widest = 0, run = 0;
  for (int x = first; x <= last && first >= 0; ++x) {
    run = used[x] ? 0 : run + 1;
    widest = std::max(widest, run);
  }
  return widest;
}

TEST(DialogButtonsTest, TextsNamesAndDistinctIcons) {
  struct Case {
    DialogButton kind;
    const char* text;
    const char* name;
  } cases[] = {{DialogButton::Ok, "OK", "okButton"},
               {DialogButton::Cancel, "Abbruch", "cancelButton"},
               {DialogButton::Help, "Hilfe", "helpButton"}};
  std::vector<QImage> faces;
  for (const Case& c : cases) {
    std::unique_ptr<QPushButton> button(MakeDialogButton(c.kind));
    EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(button->objectName(), QString::fromUtf8(c.name));
    EXPECT_FALSE(button->autoDefault()) << c.text;
    ASSERT_FALSE(button->icon().isNull()) << c.text;
    faces.push_back(button->icon().pixmap(button->iconSize()).toImage());
    EXPECT_GE(WidestInnerGap(*button), 5) << c.text;
  }
  // Hilfe does not look like Abbruch.
  EXPECT_NE(faces[2], faces[1]);
  EXPECT_NE(faces[2], faces[0]);
}

TEST(DialogButtonsTest, HilfeAnswersF1) {
  QWidget dialog;
  QPushButton* help = MakeDialogButton(DialogButton::Help, &dialog);
  int clicks = 0;
  QObject::connect(help, &QPushButton::clicked, [&] { ++clicks; });
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTest::keyClick(&dialog, Qt::Key_F1);
  // The button shows itself pressed for a moment first.
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, test::kHangMs));
}

}  // namespace
}  // namespace vlx

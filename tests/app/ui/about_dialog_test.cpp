/*
 * Checks the about dialog: a modal window with an icon and three texts whose line counts, length,
 * alignment and places around the icon are fixed, the icon text showing the build's version, and a
 * single OK button that accepts the dialog.
 */
#include "app/ui/about_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/version.h"
#include "support/patience.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

TEST(AboutDialogTest, ShowsTheIconWithThreeTextsAroundIt) {
  TAboutDialog dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("über den Vendolux"));
  EXPECT_TRUE(dialog.isModal());
  ASSERT_FALSE(dialog.Icon()->pixmap().isNull());

  // Each label gets a line range and a horizontal alignment. For example, the info text beside the
  // icon must be right-aligned with 2 to 6 lines.
  struct Case {
    QLabel* label;
    const char* what;
    Qt::Alignment horizontal;
    int minLines, maxLines;
  } cases[] = {{dialog.IconText(), "under the icon", Qt::AlignHCenter, 1, 1},
               {dialog.InfoText(), "beside the icon", Qt::AlignRight, 2, 6},
               {dialog.FooterText(), "below", Qt::AlignHCenter, 1, 2}};
  for (const Case& c : cases) {
    const QString text = c.label->text();
    // Lines are counted as newlines plus one, so "a\nb" is 2 lines.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    EXPECT_FALSE(text.trimmed().isEmpty()) << c.what;
    // No text may exceed 255 characters.
    EXPECT_LE(text.size(), 255) << c.what;
    EXPECT_GE(lines, c.minLines) << c.what;
    EXPECT_LE(lines, c.maxLines) << c.what;
    // Only the horizontal bits are compared, so a vertical alignment does not matter.
    EXPECT_EQ(c.label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal) << c.what;
    EXPECT_TRUE(c.label->isVisible()) << c.what;
  }

  // The version the command-line programs print with --version.
  EXPECT_EQ(dialog.IconText()->text(), QStringLiteral("Version " VENDOLUX_VERSION));

  // Icon top left, its text under it, the long text beside it, the last text below all.
  auto rect = [&](QWidget* w) { return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()); };
  const QRect icon = rect(dialog.Icon());
  // "Top left" means within the first third of the dialog's width and height.
  EXPECT_LT(icon.left(), dialog.width() / 3);
  EXPECT_LT(icon.top(), dialog.height() / 3);
  EXPECT_GE(rect(dialog.IconText()).top(), icon.bottom());
  EXPECT_GE(rect(dialog.InfoText()).left(), icon.right());
  // The footer must start below both the icon text and the info text.
  EXPECT_GE(rect(dialog.FooterText()).top(), rect(dialog.IconText()).bottom());
  EXPECT_GE(rect(dialog.FooterText()).top(), rect(dialog.InfoText()).bottom());
}

TEST(AboutDialogTest, OkClosesTheDialog) {
  TAboutDialog dialog;
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->buttons().size(), 1);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));

  bool clicked = false;
  // exec() blocks in its own event loop; the zero-delay timer runs the click inside that loop.
  QTimer::singleShot(0, [&] {
    clicked = true;
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  // A fallback so that a broken button cannot hang the test.
  QTimer::singleShot(test::kHangMs, &dialog, &QDialog::reject);
  // Accepted with `clicked` set shows that the OK click, not the fallback reject, ended exec().
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace vlx

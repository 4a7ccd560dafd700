// F1 in every window: the window's own page, the contents where it has none, and once
// only where a Hilfe button answers it.
#include "platform/ui/help_key.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui/help_opener.h"
#include "support/patience.h"

namespace vlx {
namespace {

TEST(HelpKeyTest, F1OpensTheWindowsPageOrTheContents) {
  const struct {
    const char* name;
    int context;
    bool button;  // a Hilfe button for the context
  } cases[] = {{"no page of its own", 0, false}, {"a page of its own", 1502, false}, {"a Hilfe button", 1104, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHelpOpener help;
    const ScopedHelpOpener use(help);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    if (c.button)
      layout->addLayout(MakeDialogButtonRow(&dialog, c.context));
    else if (c.context != 0)
      SetHelpContext(&dialog, c.context);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F1);
    // A Hilfe button shows itself pressed for a moment before it answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !help.requests.empty(); }, test::kHangMs));
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, c.context);
    EXPECT_EQ(help.requests[0].owner, &dialog);

    // Other keys with F1 are no help request.
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(help.requests.size(), 1u);
  }
}

TEST(HelpKeyTest, F1InAMessageBoxOpensTheContents) {
  RecordingHelpOpener help;
  const ScopedHelpOpener use(help);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Los!"), QStringLiteral("Dateifehler!"), QMessageBox::Ok);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QTest::keyClick(&box, Qt::Key_F1);
  ASSERT_EQ(help.requests.size(), 1u);
  EXPECT_EQ(help.requests[0].context, kHelpContents);
  EXPECT_EQ(help.requests[0].owner, &box);
}

}  // namespace
}  // namespace vlx

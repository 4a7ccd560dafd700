/*
 * Checks that help contexts map to pages under qrc:/help/, falling back to the contents, and that
 * open requests go to whichever opener ScopedHelpOpener installs. HelpWindowOpener is checked for
 * keeping a single THelpWindow that it reuses and reopens after the window is closed, with titles,
 * back, forward and contents navigation, and Alt+Left and Escape. Links are clicked through the
 * window system by ClickLink, so the tests also show that the help window takes clicks while a
 * modal dialog runs. The last test requires that the open help window not stop the event loop from
 * ending with the main window.
 */
#include "platform/ui/help_opener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/ui/help_window.h"
#include "support/patience.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// Page("70.html"), for example, gives qrc:/help/70.html.
QUrl Page(const char* name) { return QUrl(QStringLiteral("qrc:/help/") + QLatin1String(name)); }

// Clicks the first link of the shown page that leads to `href`, as the user would:
// through the window system, where a window that a modal dialog blocks gets nothing.
bool ClickLink(QTextBrowser* browser, const QString& href) {
  for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      // Only an anchor whose href matches exactly counts.
      if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(browser->document());
      // The middle of the anchor text, so the click lands on the link and not at its edge.
      cursor.setPosition(fragment.position() + fragment.length() / 2);
      browser->ensureCursorVisible();
      // Mapped to window coordinates because the click goes to the window handle, not to the
      // widget.
      const QPoint at = browser->viewport()->mapTo(browser->window(), browser->cursorRect(cursor).center());
      // Sent to the QWindow, so Qt's modal blocking applies to it as to a real click.
      QTest::mouseClick(browser->window()->windowHandle(), Qt::LeftButton, {}, at);
      return true;
    }
  }
  return false;
}

TEST(HelpOpenerTest, PageOfEachContextOrTheContents) {
  EXPECT_EQ(HelpPageUrl(kHelpContents), Page("index.html"));
  EXPECT_EQ(HelpPageUrl(70), Page("70.html"));
  EXPECT_EQ(HelpPageUrl(1501), Page("1501.html"));
  // 7 has no page, so it gets the contents page.
  EXPECT_EQ(HelpPageUrl(7), Page("index.html"));  // no page of its own
}

TEST(HelpOpenerTest, RequestsGoToTheInstalledOpener) {
  RecordingHelpOpener recorder;
  // The recorder receives the requests only while use is in scope.
  ScopedHelpOpener use(recorder);
  QWidget owner;
  OpenHelpContents(&owner);
  OpenHelpTopic(&owner, 1104);
  ASSERT_EQ(recorder.requests.size(), 2u);
  EXPECT_EQ(recorder.requests[0].context, kHelpContents);
  EXPECT_EQ(recorder.requests[1].context, 1104);
  EXPECT_EQ(recorder.requests[1].owner, &owner);
}

TEST(HelpWindowTest, ShowsThePageInOneWindowReused) {
  HelpWindowOpener opener;
  QWidget owner;
  owner.show();
  opener.OpenTopic(&owner, 1002);
  THelpWindow* window = opener.Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->Browser()->source(), Page("1002.html"));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Vendolux-Hilfe: Parameterdatei öffnen"));
  EXPECT_FALSE(window->Browser()->toPlainText().isEmpty());

  window->close();
  opener.OpenTopic(&owner, 70);
  // Closing the window keeps it: the same window is shown again.
  EXPECT_EQ(opener.Window(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Browser()->source(), Page("70.html"));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Vendolux-Hilfe: Kundendaten eingeben"));
}

TEST(HelpWindowTest, LinksBackForwardAndContents) {
  HelpWindowOpener opener;
  opener.OpenTopic(nullptr, 1002);
  THelpWindow* window = opener.Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTextBrowser* browser = window->Browser();
  // A freshly opened window has no history yet.
  EXPECT_FALSE(window->BackButton()->isEnabled());
  EXPECT_FALSE(window->ForwardButton()->isEnabled());

  ASSERT_TRUE(ClickLink(browser, QStringLiteral("auswahl.html")));
  EXPECT_EQ(browser->source(), Page("auswahl.html"));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Vendolux-Hilfe: Bedienung der Auswahlfenster"));
  EXPECT_TRUE(window->BackButton()->isEnabled());

  QTest::mouseClick(window->BackButton(), Qt::LeftButton);
  EXPECT_EQ(browser->source(), Page("1002.html"));
  EXPECT_TRUE(window->ForwardButton()->isEnabled());
  QTest::mouseClick(window->ForwardButton(), Qt::LeftButton);
  EXPECT_EQ(browser->source(), Page("auswahl.html"));

  QTest::mouseClick(window->ContentsButton(), Qt::LeftButton);
  EXPECT_EQ(browser->source(), Page("index.html"));
  // Keyboard: Alt+Left goes back as well.
  QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
  // From the contents page, Alt+Left goes back to auswahl.html, the page visited before it.
  EXPECT_EQ(browser->source(), Page("auswahl.html"));

  // Escape closes the window; the next request brings it back with that page.
  QTest::keyClick(browser, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  opener.OpenTopic(nullptr, 1005);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(browser->source(), Page("1005.html"));
}

// A modal dialog runs while the help window takes clicks: opened by the dialog's Hilfe
// button, or open before the dialog came up.
TEST(HelpWindowTest, TakesInputWhileAModalDialogRuns) {
  struct Case {
    const char* what;
    bool openBefore;
  } cases[] = {{"opened from the dialog", false}, {"open before the dialog", true}};
  for (const Case& c : cases) {
    HelpWindowOpener opener;
    QWidget main;
    main.show();
    if (c.openBefore) opener.OpenTopic(&main, 1002);

    QDialog dialog(&main);
    dialog.setModal(true);
    auto* help = new QPushButton(QStringLiteral("Hilfe"), &dialog);
    // Opened with the modal dialog as owner.
    QObject::connect(help, &QPushButton::clicked, &dialog, [&] { opener.OpenTopic(&dialog, 1002); });

    QUrl reached;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    bool hung = false;
    // dialog.exec() blocks until accept or reject, so all the work happens in this 10 ms poll.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done) return;
      // After kHangMs the dialog is rejected, so exec returns and the test reports hung instead of
      // hanging.
      if (clock.elapsed() > test::kHangMs) {
        hung = done = true;
        done = true;
        dialog.reject();
        return;
      }
      // Waits until exec has made the dialog the active modal widget.
      if (QApplication::activeModalWidget() != &dialog) return;
      // Hilfe is clicked again on each tick until the help window is visible.
      if (!c.openBefore) QTest::mouseClick(help, Qt::LeftButton);
      THelpWindow* window = opener.Window();
      if (!window || !window->isVisible()) return;
      QCoreApplication::processEvents();  // the window notices the dialog
      // The link is clicked while the dialog is still modal, and the page reached shows whether
      // the click got through.
      ClickLink(window->Browser(), QStringLiteral("auswahl.html"));
      reached = window->Browser()->source();
      done = true;
      dialog.accept();
    });
    poll.start(10);
    dialog.exec();
    poll.stop();
    EXPECT_FALSE(hung) << c.what;
    EXPECT_EQ(reached, Page("auswahl.html")) << c.what;
  }
}

TEST(HelpWindowTest, DoesNotKeepTheProgramRunning) {
  HelpWindowOpener opener;
  QWidget main;
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  opener.OpenTopic(&main, kHelpContents);
  ASSERT_TRUE(opener.Window()->isVisible());
  // Closing the main window ends the event loop although help is still open.
  QTimer::singleShot(0, &main, &QWidget::close);
  // A fallback that ends the loop with 1 after kHangMs, so a help window that keeps the program
  // running fails the check instead of hanging.
  QTimer::singleShot(test::kHangMs, qApp, [] { QCoreApplication::exit(1); });
  // 0 only when the loop ended after the main window closed, with the help window still open.
  EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace vlx

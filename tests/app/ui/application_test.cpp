/*
 * Checks the application's language setup. A child process started with only LANG=de_DE.UTF-8 must
 * get German messages and German Qt texts while numbers keep a decimal point. Outside a German
 * session, Qt's texts stay English. The parent test removes every locale variable, adds LANG and a
 * marker variable, and re-runs this test binary filtered to the child test. The child's exit
 * status carries its result.
 */
#include "app/ui/application.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "addresses/address_record.h"
#include "support/german_locale.h"

// The process environment, copied for the child.
extern char** environ;

namespace vlx {
namespace {

// Set only in the child's environment; each test checks it to run either as the child or as the
// parent.
constexpr const char kChildMark[] = "VENDOLUX_GERMAN_SESSION_CHILD";

// The texts of an edit field's context menu, without their shortcuts.
QStringList ContextMenuTexts() {
  QLineEdit edit(QStringLiteral("Kunde"));
  // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  return texts;
}

// Runs in a process started with LANG=de_DE.UTF-8, whose application object was made
// in the test's main as in the program's.
TEST(ApplicationTest, GermanSessionChild) {
  if (!std::getenv(kChildMark)) GTEST_SKIP() << "runs only as the child of the German-session test";
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_NE(messages, nullptr);
  // LC_MESSAGES follows the session while LC_NUMERIC must stay "C". printf, strtod and PaymentText
  // therefore keep the decimal point, giving "1234.50" rather than a comma.
  EXPECT_EQ(std::string(messages), "de_DE.UTF-8") << "the session's language reached the program";
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", 1234.5);
  EXPECT_STREQ(text, "1234.50");
  EXPECT_EQ(std::strtod("12.50", nullptr), 12.5);
  EXPECT_EQ(PaymentText(1234.5f), "1234.50");
  // Qt's own texts are German too.
  EXPECT_EQ(ContextMenuTexts(), (QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren",
                                             "Einf&ügen", "Löschen", "Alles auswählen"}));
}

TEST(ApplicationTest, QtTextsStayEnglishOutsideAGermanSession) {
  if (std::getenv(kChildMark)) GTEST_SKIP() << "the child runs only its own test";
  // In a German session the English check cannot hold, so the test is skipped.
  if (QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("de")))
    GTEST_SKIP() << "the tests run in a German session";
  EXPECT_EQ(ContextMenuTexts().value(0), QStringLiteral("&Undo"));
}

TEST(ApplicationTest, NumbersKeepTheirPointAndQtSpeaksGermanInAGermanSession) {
  if (std::getenv(kChildMark)) GTEST_SKIP() << "the child runs only its own test";
  // Skips with the reason given when the German locale cannot be provided.
  test::GermanLocale german;  // makes de_DE.UTF-8 available (LOCPATH where generated)
  if (!german.active()) GTEST_SKIP() << german.why();

  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // rfind(…, 0) == 0 is a prefix test, so LC_*, LANG= and LANGUAGE= entries are dropped and the
    // LANG added below alone decides.
    if (text.rfind("LC_", 0) == 0 || text.rfind("LANG=", 0) == 0 || text.rfind("LANGUAGE=", 0) == 0) continue;
    environment.push_back(text);
  }
  environment.push_back("LANG=de_DE.UTF-8");
  environment.push_back(std::string(kChildMark) + "=1");
  std::vector<char*> envp;
  // The envp pointers point into `environment`, which must live until posix_spawn has run.
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=ApplicationTest.GermanSessionChild";
  char* argv[] = {program.data(), filter.data(), nullptr};

  pid_t child = 0;
  // /proc/self/exe re-runs this test binary with a filter, so only the child test runs there.
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child exits 0 only if its checks passed.
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see its output above)";
}

}  // namespace
}  // namespace vlx

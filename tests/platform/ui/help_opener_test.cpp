#include "platform/ui/help_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/ui/qt_print.h"

namespace vlx {
namespace {

TEST(HelpOpenerTest, PageOfEachContext) {
  const QString dir = QStringLiteral("/usr/share/vendolux/help");
  EXPECT_EQ(HelpPageUrl(dir, kHelpContents),
            QUrl::fromLocalFile(QStringLiteral("/usr/share/vendolux/help/index.html")));
  EXPECT_EQ(HelpPageUrl(dir, 70), QUrl::fromLocalFile(QStringLiteral("/usr/share/vendolux/help/70.html")));
  EXPECT_EQ(HelpPageUrl(dir, 1501),
            QUrl::fromLocalFile(QStringLiteral("/usr/share/vendolux/help/1501.html")));
}

TEST(HelpOpenerTest, BuiltInPagesAreCopiedAndReplaced) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString dir = temp.filePath(QStringLiteral("help"));
  ASSERT_TRUE(ExtractHelpPages(dir));
  for (const char* page : {"index.html", "1002.html", "70.html"}) {
    QFile copy(QDir(dir).filePath(QString::fromLatin1(page)));
    QFile original(QStringLiteral(":/help/") + QString::fromLatin1(page));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << page;
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << page;
    EXPECT_EQ(copy.readAll(), original.readAll()) << page;
  }
  // A page changed on disk (an older program's copy) is overwritten by the next run.
  const QString index = QDir(dir).filePath(QStringLiteral("index.html"));
  {
    QFile stale(index);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("alt");
  }
  ASSERT_TRUE(ExtractHelpPages(dir));
  QFile again(index);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_NE(again.readAll(), QByteArray("alt"));
}

TEST(HelpOpenerTest, UnwritableDirectoryReportsFailure) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString blocker = temp.filePath(QStringLiteral("file"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(ExtractHelpPages(blocker + QStringLiteral("/help")));
}

TEST(HelpOpenerTest, RequestsGoToTheInstalledOpener) {
  RecordingHelpOpener recorder;
  ScopedHelpOpener use(recorder);
  QWidget owner;
  OpenHelpContents(&owner);
  OpenHelpTopic(&owner, 1104);
  ASSERT_EQ(recorder.requests.size(), 2u);
  EXPECT_EQ(recorder.requests[0].context, kHelpContents);
  EXPECT_EQ(recorder.requests[1].context, 1104);
  EXPECT_EQ(recorder.requests[1].owner, &owner);
}

}  // namespace
}  // namespace vlx

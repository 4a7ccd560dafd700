// The help pages in the resources: one per context number, each reachable from the
// contents page and leading back to it, no dead links; shown by the help window.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <algorithm>
#include <set>

#include "app/help_topics.h"
#include "platform/ui/help_opener.h"
#include "platform/ui/help_window.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

// Reads a page from the ":/help/" resources; a missing page gives an empty string, which the
// callers treat as absent.
QString ReadPage(const QString& file) {
  QFile page(QStringLiteral(":/help/") + file);
  if (!page.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(page.readAll());
}

// Captures each href up to a '#' or the closing quote, so "70.html#a" gives "70.html". A bare "#a"
// needs at least one character before the '#' and gives nothing; the set removes duplicates.
QSet<QString> Links(const QString& html) {
  QSet<QString> links;
  static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
  for (auto it = href.globalMatch(html); it.hasNext();) links.insert(it.next().captured(1));
  return links;
}

// The set comparison cannot see a number listed twice, so the size check catches that.
TEST(HelpTopicsTest, EveryContextNumberOfTheDialogsHasATopic) {
  const std::set<int> expected = {70,   325,  326,  1002, 1004, 1005, 1101, 1102, 1103, 1104, 1105,
                                  1501, 1502, 1601, 1602, 1603, 1604, 1701, 1702, 1704, 1705};
  std::set<int> numbers;
  for (const HelpTopic& topic : HelpTopics()) numbers.insert(topic.context);
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(HelpTopics().size(), expected.size()) << "a number listed twice";
}

// 0 gives the contents page, and unknown numbers such as 7, 1003, 1700 and -1 give an empty file
// name. HelpPagePath adds "help/" and is also empty for unknown numbers.
TEST(HelpTopicsTest, MapsNumbersToPageFiles) {
  struct Case {
    int context;
    const char* file;
  } cases[] = {{0, "index.html"}, {70, "70.html"}, {1501, "1501.html"}, {1705, "1705.html"},
               {7, ""},           {1003, ""},      {1700, ""},          {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(HelpPageFile(c.context), c.file) << c.context;
  EXPECT_EQ(HelpPagePath(0), "help/index.html");
  EXPECT_EQ(HelpPagePath(1104), "help/1104.html");
  EXPECT_EQ(HelpPagePath(1003), "");
}

// For every topic, its page must carry the title in an <h1>, link to index.html and be linked from
// index.html.
TEST(HelpPagesTest, EachTopicHasItsPageWithItsTitleLinkedBothWays) {
  const QString contents = ReadPage(QStringLiteral("index.html"));
  ASSERT_FALSE(contents.isEmpty());
  const QSet<QString> fromContents = Links(contents);
  for (const HelpTopic& topic : HelpTopics()) {
    const QString file = QString::fromStdString(HelpPageFile(topic.context));
    const QString page = ReadPage(file);
    ASSERT_FALSE(page.isEmpty()) << file.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>%1</h1>").arg(QString::fromUtf8(topic.title)))) << file.toStdString();
    EXPECT_TRUE(Links(page).contains(QStringLiteral("index.html"))) << file.toStdString();
    EXPECT_TRUE(fromContents.contains(file)) << file.toStdString();
    // A page says something: far more than its heading and navigation.
    QString text = page.section(QStringLiteral("</h1>"), 1);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    EXPECT_GT(text.simplified().size(), 400) << file.toStdString();
  }
}

// Covers every .html in the resources, topic or not. A replacement character means the bytes were
// not valid UTF-8.
TEST(HelpPagesTest, AllPagesAreGermanUtf8WithoutDeadLinks) {
  QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")}, QDir::Files);
  int pages = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = path.section(QLatin1Char('/'), -1);
    const QString html = ReadPage(name);
    ++pages;
    EXPECT_FALSE(html.contains(QChar::ReplacementCharacter)) << name.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"de\">"))) << name.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << name.toStdString();
    // Links are looked up as resource files beside the page, so each must name a file directly
    // under ":/help/".
    for (const QString& link : Links(html))
      EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + link))
          << name.toStdString() << " -> " << link.toStdString();
  }
  EXPECT_GT(pages, 0);
}

TEST(HelpPagesTest, NoPageHoldsAWholeCustomerPlaceholder) {
  // The program must not contain the placeholders it searches for in the master file;
  // the help pages are built into it.
  const QString name = QStringLiteral("Name").repeated(5);
  const QString firm = QStringLiteral("Firm").repeated(5);
  // Every file in the help resources is checked, not only the HTML pages.
  QDirIterator it(QStringLiteral(":/help"), QDir::Files);
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(name)) << file.fileName().toStdString();
    EXPECT_FALSE(text.contains(firm)) << file.fileName().toStdString();
  }
}

// What the program opens, through the real help window: the topic's page with its title.
TEST(HelpWindowPagesTest, EveryContextShowsItsPageWithItsTitle) {
  // Opens the contents first. The same window and browser are expected to be reused for each later
  // topic, because the browser pointer is fetched once.
  HelpWindowOpener opener;
  opener.OpenTopic(nullptr, kHelpContents);
  ASSERT_NE(opener.Window(), nullptr);
  QTextBrowser* browser = opener.Window()->Browser();
  EXPECT_EQ(opener.Window()->windowTitle(), QStringLiteral("Vendolux-Hilfe: Inhalt"));
  for (const HelpTopic& topic : HelpTopics()) {
    opener.OpenTopic(nullptr, topic.context);
    const QString title = QStringLiteral("Vendolux-Hilfe: ") + QString::fromUtf8(topic.title);
    // The browser's source path is the resource path with a leading "/", for example
    // "/help/1104.html".
    EXPECT_EQ(browser->source().path(), QStringLiteral("/") + QString::fromStdString(HelpPagePath(topic.context)))
        << topic.context;
    EXPECT_EQ(browser->documentTitle(), title) << topic.context;
    EXPECT_EQ(opener.Window()->windowTitle(), title) << topic.context;
    EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8(topic.title))) << topic.context;
  }
}

// Every link of every page, followed in the window, leads to a page with a title.
TEST(HelpWindowPagesTest, EveryLinkLeadsToAPage) {
  HelpWindowOpener opener;
  opener.OpenTopic(nullptr, kHelpContents);
  QTextBrowser* browser = opener.Window()->Browser();
  QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")}, QDir::Files);
  int links = 0;
  while (it.hasNext()) {
    // "qrc" plus ":/help/x.html" gives the URL "qrc:/help/x.html".
    const QUrl page(QStringLiteral("qrc") + it.next());
    browser->setSource(page);
    ASSERT_EQ(browser->source(), page);
    QStringList hrefs;
    // Collects the anchors from the rendered document, so the links the window actually shows are
    // followed, not the regular-expression matches.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        if (fragment.fragment().charFormat().isAnchor()) hrefs << fragment.fragment().charFormat().anchorHref();
    EXPECT_FALSE(hrefs.isEmpty()) << page.toString().toStdString();
    for (const QString& href : hrefs) {
      ++links;
      // Relative links are resolved against the page's own URL.
      const QUrl target = page.resolved(QUrl(href));
      // Clearing first means a link that fails to load cannot keep the previous page's title.
      browser->clear();
      browser->setSource(target);
      EXPECT_TRUE(browser->documentTitle().startsWith(QStringLiteral("Vendolux-Hilfe: ")))
          << page.toString().toStdString() << " -> " << href.toStdString();
    }
  }
  EXPECT_GT(links, 0);
}

}  // namespace
}  // namespace vlx

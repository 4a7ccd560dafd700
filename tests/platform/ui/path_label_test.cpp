/*
 * Tests ElidePath with a 12-pixel font. Each width is the measured width of a sample result, so
 * the cases follow whatever font is actually installed. The shown text must fit that width, begin
 * and end as given, and equal the input exactly when the width holds the whole path.
 */
#include "platform/ui/path_label.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "support/ui/qt_print.h"

namespace vlx {
namespace {

TEST(ElidePathTest, KeepsTheStartAndTheLastNameWherePossible) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  const QString path = QStringLiteral("/home/anna/Kundenprojekte/Vertrieb-Sued/Produktlinie/vendoplan-kunden.vlx");
  const QString directory = QStringLiteral("/home/anna/Kundenprojekte/Vertrieb-Sued/Produktlinie/Auslieferung/");
  const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };
  struct Case {
    const char* what;
    QString path;
    int width;
    QString start;  // what the shown text starts with
    QString end;    // ... and ends with
  } cases[] = {
      {"fits", path, width(path), path, path},
      {"file name kept", path, width(QStringLiteral("/home/an…/vendoplan-kunden.vlx")), "/home/",
       "…/vendoplan-kunden.vlx"},
      {"directory name kept", directory, width(QStringLiteral("/home/an…/Auslieferung/")), "/home/", "…/Auslieferung/"},
      {"too narrow for the name", path, width(QStringLiteral("/home…n.vlx")), "/ho", "vlx"},
  };
  // In the last case the final name does not fit either, so only a few characters at each end
  // remain required.
  for (const Case& c : cases) {
    const QString shown = ElidePath(c.path, metrics, c.width);
    EXPECT_LE(width(shown), c.width) << c.what;
    EXPECT_TRUE(shown.startsWith(c.start)) << c.what << ": " << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(c.end)) << c.what << ": " << shown.toStdString();
    // The path is returned unchanged exactly when the width holds all of it; any narrower width
    // must change it.
    EXPECT_EQ(shown == c.path, c.width >= width(c.path)) << c.what;
  }
}

}  // namespace
}  // namespace vlx

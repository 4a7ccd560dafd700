/*
 * Runs pdftotext on a PDF and parses its standard output. PdfPages splits the `-layout` text at
 * form feeds; PdfWordLines reads one page's `-bbox` word boxes and groups them into lines by their
 * tops. A run still going after kHangMs is only recorded as a failure, and whatever was printed so
 * far is used.
 */
#include "support/ui/pdf_text.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "support/patience.h"

namespace vlx::test {

namespace {

// What `pdftotext OPTIONS PATH -` prints.
QByteArray PdfToText(const QStringList& options, const std::string& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), options + QStringList{QString::fromStdString(path), QStringLiteral("-")});
  // On a timeout the test goes on, so the caller gets partial or empty output rather than a hang.
  EXPECT_TRUE(process.waitForFinished(test::kHangMs)) << "pdftotext " << options.join(' ').toStdString() << " " << path;
  return process.readAllStandardOutput();
}

}  // namespace

std::vector<std::string> PdfPages(const std::string& path) {
  const std::string text = PdfToText({QStringLiteral("-layout")}, path).toStdString();
  std::vector<std::string> pages;
  std::string page;
  // Set after a blank and cleared by any other character, newlines included, so "a   b" becomes "a
  // b".
  bool blank = false;
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
      continue;
    }
    if (c == ' ') {
      if (!blank) page += ' ';
      blank = true;
      continue;
    }
    blank = false;
    page += c;
  }
  // Text after the last form feed counts as a page only if it holds more than blanks and newlines.
  if (page.find_first_not_of(" \n") != std::string::npos) pages.push_back(page);
  return pages;
}

std::vector<std::vector<PdfWord>> PdfWordLines(const std::string& path, int page) {
  const QString number = QString::number(page);
  const QString html = QString::fromUtf8(
      PdfToText({QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number}, path));
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re"));
  std::vector<PdfWord> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString text = m.captured(3);
    // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" rather than "<".
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), text.toStdString()});
  }
  // Words whose tops lie within a point of each other share a line.
  std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.yMin < b.yMin; });
  std::vector<std::vector<PdfWord>> lines;
  for (const PdfWord& w : words) {
    // Each top is compared with the line's first word, not the previous one: tops 100.0, 100.8 and
    // 101.5 make two lines, since 101.5 is 1.5 below 100.0.
    if (lines.empty() || std::fabs(lines.back().front().yMin - w.yMin) > 1.0) lines.emplace_back();
    lines.back().push_back(w);
  }
  for (auto& line : lines)
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
  return lines;
}

}  // namespace vlx::test

#include "support/ui/pdf_text.h"
#include "support/patience.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace vlx::test {

std::vector<std::string> PdfPages(const std::string& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(path), QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(test::kHangMs)) << "pdftotext " << path;
  const std::string text = process.readAllStandardOutput().toStdString();
  std::vector<std::string> pages;
  std::string page;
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
  if (page.find_first_not_of(" \n") != std::string::npos) pages.push_back(page);
  return pages;
}

}  // namespace vlx::test

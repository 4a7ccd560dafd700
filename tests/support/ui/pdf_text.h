#pragma once
// What a printed PDF says: its pages as `pdftotext -layout` lays them out.
#include <string>
#include <vector>

namespace vlx::test {

// The text of each page of the PDF at `path`, runs of blanks squeezed to one.
std::vector<std::string> PdfPages(const std::string& path);

// One word of a page as `pdftotext -bbox` places it (points from the page's top left).
struct PdfWord {
  double xMin = 0, yMin = 0;
  std::string text;  // UTF-8
};
// The words of one page (1-based), as lines from top to bottom, each left to right.
std::vector<std::vector<PdfWord>> PdfWordLines(const std::string& path, int page);

}  // namespace vlx::test

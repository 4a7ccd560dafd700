#pragma once
// What a printed PDF says: its pages as `pdftotext -layout` lays them out.
#include <string>
#include <vector>

namespace vlx::test {

// The text of each page of the PDF at `path`, runs of blanks squeezed to one.
std::vector<std::string> PdfPages(const std::string& path);

}  // namespace vlx::test

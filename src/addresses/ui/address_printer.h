#pragma once
// Printing the address table on a QPrinter: landscape, a fixed-pitch font of 8 points,
// shrunk only as far as the widest line needs to fit the printable width; every page
// quantity follows from that font (see LayAddressPage).
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <cstddef>
#include <string>

#include "addresses/address_print.h"
#include "platform/ui/printer.h"

namespace vlx {

inline constexpr qreal kAddressPrintPoints = 8.0;

struct AddressPageLayout {
  QFont font;        // the record lines
  QFont headerFont;  // the same, underlined
  int lineHeight;    // device pixels: cell height + internal leading + external leading
  int linesPerPage;  // of the printable height less one inch at top and bottom
  int top;           // y of line 0: 0.7 inch below the printable area's top
  qreal ascent;      // from a line's top to its base line
};

// The layout for lines of up to `widestLine` characters on `device` (the printable area
// as the painter sees it: `printableWidth` × `printableHeight` pixels at `dpi`).
AddressPageLayout LayAddressPage(QPaintDevice* device, int dpi, int printableWidth, int printableHeight,
                                 std::size_t widestLine);

// AddressPrinter on the printer the printer service offers.
class TQtAddressPrinter final : public AddressPrinter {
 public:
  TQtAddressPrinter() = default;
  ~TQtAddressPrinter() override;

  bool StartDocument(const std::string& documentName) override;
  std::string DeviceName() const override;
  std::string Port() const override;
  int PrepareLines(std::size_t widestLine) override;
  void PrintLine(int line, const std::string& text, bool underlined) override;
  void EndPage() override;
  void EndDocument() override;

  const AddressPageLayout& Layout() const { return layout_; }

 private:
  PrinterChoice choice_;
  QPainter painter_;
  AddressPageLayout layout_{};
  bool pageEnded_ = false;
};

}  // namespace vlx

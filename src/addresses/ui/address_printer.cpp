/*
 * Prints address lines on the default printer in landscape. LayAddressPage chooses the largest
 * point size, up to kAddressPrintPoints, at which the widest line fits the printable width, and
 * derives the line height and the lines per page from it. TQtAddressPrinter is used in order:
 * StartDocument opens the printer, PrepareLines lays out the page, PrintLine draws lines, and
 * EndDocument or the destructor ends painting. EndPage only marks that the next line starts a new
 * sheet, so no blank sheet follows the last page.
 */
#include "addresses/ui/address_printer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <cmath>

#include "platform/cp1252.h"
#include "platform/ui/qt_text.h"

namespace vlx {
namespace {

// The smallest size the font is shrunk to, however wide a line is.
constexpr qreal kSmallestPoints = 1.0;

// Kerning is off so every character advances the same, which lets a run of M's stand for any line
// of that length.
QFont PrintFont(qreal points) {
  QFont font(QStringLiteral("Liberation Mono"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setKerning(false);
  font.setPointSizeF(points);
  return font;
}

}  // namespace

AddressPageLayout LayAddressPage(QPaintDevice* device, int dpi, int printableWidth, int printableHeight,
                                 std::size_t widestLine) {
  const QString widest(static_cast<qsizetype>(widestLine), QLatin1Char('M'));
  qreal points = kAddressPrintPoints;
  QFont font = PrintFont(points);
  for (;;) {
    const qreal width = QFontMetricsF(font, device).horizontalAdvance(widest);
    if (width <= printableWidth || points <= kSmallestPoints) break;
    // In proportion, then in small steps while rounding of the metrics still overshoots.
    points = std::max(kSmallestPoints, std::min(points * printableWidth / width, points - 0.01));
    font = PrintFont(points);
  }
  const QFontMetricsF metrics(font, device);
  // The point size in device pixels: 10 points at 600 dpi is about 83.3.
  const qreal em = points * dpi / 72.0;
  const qreal internalLeading = std::max<qreal>(0, metrics.height() - em);
  AddressPageLayout layout;
  layout.font = font;
  layout.headerFont = font;
  layout.headerFont.setUnderline(true);
  // The line height is the font height plus its internal leading plus the external leading,
  // rounded and at least 1 pixel.
  layout.lineHeight =
      std::max(1, static_cast<int>(std::lround(metrics.height() + internalLeading + metrics.leading())));
  const int usable = printableHeight - 2 * dpi;  // one inch at top and bottom
  // A printable height under two inches gives zero lines.
  layout.linesPerPage = usable > 0 ? usable / layout.lineHeight : 0;
  // The first line starts 0.7 inch below the top of the printable area.
  layout.top = static_cast<int>(0.7 * dpi);
  layout.ascent = metrics.ascent();
  return layout;
}

TQtAddressPrinter::~TQtAddressPrinter() {
  if (painter_.isActive()) painter_.end();
}

bool TQtAddressPrinter::StartDocument(const std::string& documentName) {
  // The default printer is used without asking the user.
  choice_ = Printers().DefaultPrinter();
  QPrinter* printer = choice_.printer.get();
  if (!printer) return false;
  printer->setDocName(ToQt(documentName));
  printer->setPageOrientation(QPageLayout::Landscape);
  printer->setFullPage(false);
  // If painting cannot start, the printer choice is dropped and the document is not started.
  if (!painter_.begin(printer)) {
    choice_ = {};
    return false;
  }
  return true;
}

std::string TQtAddressPrinter::DeviceName() const { return Ansi(choice_.name.toStdString()); }
std::string TQtAddressPrinter::Port() const { return Ansi(choice_.port.toStdString()); }

int TQtAddressPrinter::PrepareLines(std::size_t widestLine) {
  QPrinter* printer = choice_.printer.get();
  // The layout works in device pixels at the printer's resolution.
  const int dpi = printer->resolution();
  const QRect printable = printer->pageLayout().paintRectPixels(dpi);
  layout_ = LayAddressPage(printer, dpi, printable.width(), printable.height(), widestLine);
  return layout_.linesPerPage;
}

void TQtAddressPrinter::PrintLine(int line, const std::string& text, bool underlined) {
  // A new sheet is started only when another line follows an ended page.
  if (pageEnded_) {
    choice_.printer->newPage();
    pageEnded_ = false;
  }
  painter_.setFont(underlined ? layout_.headerFont : layout_.font);
  const qreal baseline = layout_.top + static_cast<qreal>(line) * layout_.lineHeight + layout_.ascent;
  painter_.drawText(QPointF(0, baseline), ToQt(text));
}

void TQtAddressPrinter::EndPage() { pageEnded_ = true; }

void TQtAddressPrinter::EndDocument() {
  if (painter_.isActive()) painter_.end();
}

}  // namespace vlx

/*
 * Gives commands a printer through the replaceable slot: the print system's default printer, or in
 * tests a PDF writer that counts its requests. Both return a PrinterChoice whose printer stays
 * null when there is none.
 */
#include "platform/ui/printer.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPrinterInfo>

namespace vlx {

PrinterService& Printers() {
  // A function-local static, built on first use; Current hands it out only while no replacement is
  // installed.
  static SystemPrinterService systemService;
  return ReplaceableService<PrinterService>::Current(systemService);
}

PrinterService* SetPrinterService(PrinterService* service) {
  return ReplaceableService<PrinterService>::Replace(service);
}

PrinterChoice SystemPrinterService::DefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // No default printer, or one without a queue name, gives an empty choice with a null printer.
  if (info.isNull() || info.printerName().isEmpty()) return {};
  PrinterChoice choice;
  choice.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  // The description is what users know; without one the queue name is shown instead.
  choice.name = info.description().isEmpty() ? info.printerName() : info.description();
  choice.port = info.printerName();
  return choice;
}

PrinterChoice PdfPrinterService::DefaultPrinter() {
  // Counted before the availability check, so refused requests are counted as well.
  ++requests;
  if (!available) return {};
  PrinterChoice choice;
  choice.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  choice.printer->setOutputFormat(QPrinter::PdfFormat);
  choice.printer->setOutputFileName(path_);
  choice.printer->setPageSize(pageSize);
  choice.printer->setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
  choice.name = name;
  choice.port = port;
  return choice;
}

}  // namespace vlx

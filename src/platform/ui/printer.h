#pragma once
// The printer a command prints on, through one replaceable service: the print system's
// default printer in the program, a PDF file in tests.
#include <QPrinter>
#include <QString>
#include <memory>

#include "platform/ui/replaceable_service.h"

namespace vlx {

struct PrinterChoice {
  std::unique_ptr<QPrinter> printer;  // null when there is no default printer
  QString name;                       // the printer as the user knows it
  QString port;                       // where it is reached (the print queue)
};

class PrinterService {
 public:
  virtual ~PrinterService() = default;
  virtual PrinterChoice DefaultPrinter() = 0;
};

// The service in use (the default printer unless replaced).
PrinterService& Printers();
// Replaces the service; nullptr restores the real one. Returns the previous replacement.
PrinterService* SetPrinterService(PrinterService* service);

// The default printer of the print system (high resolution); none when none is configured.
class SystemPrinterService : public PrinterService {
 public:
  PrinterChoice DefaultPrinter() override;
};

// For tests: a printer that writes a PDF file (A4 unless told otherwise, quarter-inch
// margins like a laser printer's), or no printer at all when `available` is false.
class PdfPrinterService : public PrinterService {
 public:
  explicit PdfPrinterService(QString path) : path_(std::move(path)) {}
  PrinterChoice DefaultPrinter() override;

  bool available = true;
  QPageSize pageSize{QPageSize::A4};
  QString name = QStringLiteral("PDF-Drucker");
  QString port = QStringLiteral("Datei");
  int requests = 0;

 private:
  QString path_;
};

using ScopedPrinterService = ScopedService<PrinterService>;

}  // namespace vlx

#include "addresses/address_print.h"

#include <algorithm>

#include "addresses/address_list_rules.h"

namespace vlx {

namespace {

// The header, a blank line and at least one record.
constexpr int kFewestLinesPerPage = 3;
constexpr int kFirstRecordLine = 2;

}  // namespace

std::string PrintCaption() { return "Adressen drucken"; }
std::string PrinterFailedText() { return "Drucker konnte nicht angesprochen werden!"; }

std::string PrintBusyText(const std::string& device, const std::string& port) {
  return "Drucke markierte Adressen auf " + device + " an Port " + port;
}

bool PrintAddresses(const TAddressArray& addresses, UserDialogs& dialogs, const std::vector<int>& indexes,
                    AddressPrinter& printer) {
  // An empty selection prints nothing and shows no message.
  if (indexes.empty()) return false;
  if (!printer.StartDocument(kPrintDocumentName)) {
    dialogs.ShowInformation(PrintCaption(), PrinterFailedText());
    dialogs.RepaintNow();
    return false;
  }
  auto busy = dialogs.OpenBusyWindow("Kundendaten", PrintBusyText(printer.DeviceName(), printer.Port()));

  const std::string header = FullHeader();
  std::vector<std::string> lines;
  const std::size_t count = std::min<std::size_t>(indexes.size(), kMaxPrintSelection);
  lines.reserve(count);
  std::size_t widest = header.size();
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back(FullLine(addresses.At(indexes[i])));
    widest = std::max(widest, lines.back().size());
  }
  const int linesPerPage = std::max(printer.PrepareLines(widest), kFewestLinesPerPage);

  int line = 0;
  for (const std::string& text : lines) {
    if (line == 0) {
      printer.PrintLine(0, header, true);
      line = kFirstRecordLine;
    }
    printer.PrintLine(line, text, false);
    if (++line == linesPerPage) {
      printer.EndPage();
      line = 0;
    }
  }
  // A partly filled last page still needs its EndPage; a page that just filled was already ended
  // in the loop.
  if (line != 0) printer.EndPage();
  printer.EndDocument();
  return true;
}

}  // namespace vlx

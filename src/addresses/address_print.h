#pragma once
// "Drucken": the selected records as a table on the default printer. The page: the full
// header underlined at line 0, the records from line 2, as many lines as the page holds,
// then a new page with its own header. The printer itself (font, metrics, paper) is
// behind AddressPrinter; texts are CP1252.
#include <string>
#include <vector>

#include "addresses/address_record.h"
#include "platform/user_dialogs.h"

namespace vlx {

inline constexpr const char kPrintDocumentName[] = "Vendolux: Adressen";

class AddressPrinter {
 public:
  virtual ~AddressPrinter() = default;
  // Opens the default printer and starts a document of this name; false when there is
  // no default printer or it refuses the document (then nothing is printed).
  virtual bool StartDocument(const std::string& documentName) = 0;
  // The printer's name and its port, for the busy window.
  virtual std::string DeviceName() const = 0;
  virtual std::string Port() const = 0;
  // Chooses the font for lines of up to `widestLine` characters and returns the number
  // of lines a page holds (line 0 is the first).
  virtual int PrepareLines(std::size_t widestLine) = 0;
  // Prints `text` at line `line` of the current page.
  virtual void PrintLine(int line, const std::string& text, bool underlined) = 0;
  // Ends the current page; the next line starts a new one.
  virtual void EndPage() = 0;
  virtual void EndDocument() = 0;
};

std::string PrintCaption();       // "Adressen drucken"
std::string PrinterFailedText();  // "Drucker konnte nicht angesprochen werden!"
// "Drucke markierte Adressen auf %s an Port %s"
std::string PrintBusyText(const std::string& device, const std::string& port);

// Prints the records at `indexes` (array indexes, in this order, at most 300). True when
// the document was printed; a printer that cannot be addressed is told.
bool PrintAddresses(const TAddressArray& addresses, UserDialogs& dialogs, const std::vector<int>& indexes,
                    AddressPrinter& printer);

}  // namespace vlx

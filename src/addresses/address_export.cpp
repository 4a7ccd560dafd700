#include "addresses/address_export.h"

#include "platform/cp1252.h"

namespace vlx {

std::string ExportHeaderLine() {
  return Ansi("Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n");
}

std::string ExportRow(const TAddressRecord& r) {
  std::string row = std::to_string(r.Number);
  for (std::string_view text : {r.Name.view(), r.Firm.view(), r.Street.view(), r.PostalCode.view(), r.City.view(),
                                r.Phone.view(), r.Date.view(), r.Time.view(), r.SerialNumber.view()}) {
    row += ';';
    row += text;
  }
  row += ';';
  row += std::to_string(r.Id);
  row += ';';
  row += PaymentText(r.Payment);
  row += ';';
  row += r.Remark.view();
  row += "\r\n";
  return row;
}

std::string ExportText(const std::vector<TAddressRecord>& records) {
  std::string text = ExportHeaderLine();
  for (const TAddressRecord& record : records) text += ExportRow(record);
  return text;
}

}  // namespace vlx

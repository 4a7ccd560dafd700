/*
 * Turns customer records into two clipboard forms: a semicolon-separated CP1252 text and a
 * comma-separated UTF-8 CSV. Both forms write the same thirteen columns in the same order, with
 * the header first and one CR LF-terminated row per record. ExportText joins ExportHeaderLine and
 * ExportRow. ExportCsv passes every header and field through AppendCsvField, which converts and
 * quotes it.
 */
#include "addresses/address_export.h"

#include "platform/cp1252.h"

namespace vlx {

std::string ExportHeaderLine() {
  return Ansi("Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n");
}

// Text fields are appended as stored, without quoting; only the CSV form quotes fields.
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

namespace vlx {
namespace {

void AppendCsvField(std::string& line, std::string_view cp1252) {
  // A comma goes before every field except the first of a line, which is when the text is empty or
  // ends with the LF of the previous row.
  if (!line.empty() && line.back() != '\n') line += ',';
  const std::string field = Cp1252ToUtf8(cp1252);
  // Blanks at either end also force quotes. Inner quotes are doubled, so the field a"b becomes
  // "a""b".
  const bool quote = field.find_first_of(",\"\r\n") != std::string::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) {
    line += field;
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

std::string ExportCsv(const std::vector<TAddressRecord>& records) {
  std::string csv;
  for (std::string_view header : {"Nr.", "Name", "Firma", "Straße", "PLZ", "Stadt", "Telefon", "Datum", "Zeit",
                                  "Seriennummer", "ID", "DM", "Bemerkung"})
    AppendCsvField(csv, Ansi(header));
  csv += "\r\n";
  for (const TAddressRecord& r : records) {
    AppendCsvField(csv, std::to_string(r.Number));
    for (std::string_view text : {r.Name.view(), r.Firm.view(), r.Street.view(), r.PostalCode.view(), r.City.view(),
                                  r.Phone.view(), r.Date.view(), r.Time.view(), r.SerialNumber.view()})
      AppendCsvField(csv, text);
    AppendCsvField(csv, std::to_string(r.Id));
    AppendCsvField(csv, PaymentText(r.Payment));
    AppendCsvField(csv, r.Remark.view());
    csv += "\r\n";
  }
  return csv;
}

}  // namespace vlx

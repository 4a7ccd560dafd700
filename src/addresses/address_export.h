#pragma once
// The clipboard text of customer records: semicolon-separated, CR LF line ends, CP1252.
#include <string>
#include <vector>

#include "addresses/address_record.h"

namespace vlx {

// "Nr.;Name;Firma;Straße;PLZ;Stadt;Telefon;Datum;Zeit;Seriennummer;ID;DM;Bemerkung\r\n"
std::string ExportHeaderLine();
// The thirteen fields as they are (payment with two decimals), ";"-separated, CR LF.
std::string ExportRow(const TAddressRecord& record);
// The header line and one row per record, in the given order.
std::string ExportText(const std::vector<TAddressRecord>& records);

// The same header and rows as CSV for spreadsheets (RFC 4180, UTF-8): comma-separated, a
// field that holds a comma, a double quote, a line break or blanks at its ends is quoted
// (its quotes doubled); CR LF line ends; payments with a point.
std::string ExportCsv(const std::vector<TAddressRecord>& records);

}  // namespace vlx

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

}  // namespace vlx

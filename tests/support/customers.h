#pragma once
// Small customer records for tests, and the records as "number name" lines.
#include <string>
#include <vector>

#include "addresses/address_record.h"

namespace vlx::test {

inline TAddressRecord Customer(int number, const char* name) {
  return TAddressRecord(static_cast<std::int16_t>(number), name, "", "", "", "", "", "17.12.26", "10:00", "", 0, 10.0f,
                        "");
}

inline std::vector<std::string> NumbersAndNames(const TAddressArray& records) {
  std::vector<std::string> lines;
  for (int i = 0; i < records.Count(); ++i)
    lines.push_back(std::to_string(records.At(i).Number) + " " + records.At(i).Name.str());
  return lines;
}

}  // namespace vlx::test

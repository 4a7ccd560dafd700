#pragma once
// Changes another program made to a parameter file while this program held it open: the
// customers it recorded there are taken over before this program saves, instead of being
// overwritten. Texts are CP1252.
#include <optional>
#include <string>

#include "addresses/address_record.h"
#include "params/para_set.h"

namespace vlx {

// Appends to `set` the records of `onDisk` that `seen` (the customers of the file when
// this program last read or wrote it) did not hold, in their order on disk. A taken-over
// record whose number `set` already uses gets the next free number; NextNumber ends up
// past every number in use. Returns how many records were taken over; nullopt when a
// record would need a number from kLastCustomerNumber on, where a run or an import stops
// as well: then `set` is left as it was and `refusal` says why (CP1252).
std::optional<int> TakeOverCustomersAddedElsewhere(TParaSet& set, const TAddressArray& seen, const TParaSet& onDisk,
                                                   std::string& refusal);

// The question before saving over a file another program changed (CP1252).
std::string ChangedElsewhereText(const std::string& fileName);

}  // namespace vlx

/*
 * Takes into an in-memory parameter set the customers another program added to its file on disk.
 * The records of `seen` are counted by their full contents, and each equal record on disk uses up
 * one count and is skipped; every other disk record is taken, with a fresh number when its number
 * is already used. Either all taken records are added and NextNumber advanced, or, when
 * renumbering runs past kLastCustomerNumber, nothing changes and `refusal` gets the text.
 */
#include "params/outside_changes.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "params/order_import.h"
#include "platform/cp1252.h"

namespace vlx {

namespace {

// All thirteen fields of a record as one text, to count equal records quickly.
std::string RecordKey(const TAddressRecord& r) {
  // The three numbers as raw bytes, then each text followed by a NUL, so values cannot run into
  // one another and equal keys mean equal fields.
  std::string key;
  const auto add = [&key](std::string_view field) {
    key.append(field);
    key.push_back('\0');
  };
  char numbers[64];
  std::memcpy(numbers, &r.Number, sizeof r.Number);
  std::memcpy(numbers + sizeof r.Number, &r.Id, sizeof r.Id);
  std::memcpy(numbers + sizeof r.Number + sizeof r.Id, &r.Payment, sizeof r.Payment);
  key.append(numbers, sizeof r.Number + sizeof r.Id + sizeof r.Payment);
  for (std::string_view field : {r.Name.view(), r.Firm.view(), r.Street.view(), r.PostalCode.view(), r.City.view(),
                                 r.Phone.view(), r.Date.view(), r.Time.view(), r.SerialNumber.view(), r.Remark.view()})
    add(field);
  return key;
}

}  // namespace

std::optional<int> TakeOverCustomersAddedElsewhere(TParaSet& set, const TAddressArray& seen, const TParaSet& onDisk,
                                                   std::string& refusal) {
  std::unordered_map<std::string, int> known;
  // Counts, not a set: two equal records in `seen` excuse two equal ones on disk, and a third is
  // taken.
  for (int i = 0; i < seen.Count(); ++i) ++known[RecordKey(seen.At(i))];
  std::set<int> used;
  for (int i = 0; i < set.Addresses.Count(); ++i) used.insert(set.Addresses.At(i).Number);
  // Starts above both NextNumbers and the highest number in use: NextNumber 10, 12 on disk and
  // highest number 15 give 16.
  int next = std::max<int>(set.NextNumber, onDisk.NextNumber);
  if (!used.empty()) next = std::max(next, *used.rbegin() + 1);
  const int firstNew = next;

  // Taken into `set` only once every one has its number.
  std::vector<TAddressRecord> taken;
  std::size_t renumbered = 0;
  bool numbersExhausted = false;
  for (int i = 0; i < onDisk.Addresses.Count(); ++i) {
    TAddressRecord record = onDisk.Addresses.At(i);
    auto it = known.find(RecordKey(record));
    if (it != known.end() && it->second > 0) {
      --it->second;
      continue;
    }
    // A number already used in `set`, or by a record taken before, is replaced by `next`; other
    // records keep theirs.
    if (used.count(record.Number)) {
      ++renumbered;
      if (next >= kLastCustomerNumber) numbersExhausted = true;
      // Capped so the cast stays in range; the refusal follows anyway.
      record.Number = static_cast<std::int16_t>(std::min<int>(next, kLastCustomerNumber));
    }
    used.insert(record.Number);
    next = std::max(next, record.Number + 1);
    taken.push_back(record);
  }
  if (numbersExhausted) {
    refusal = TooFewCustomerNumbersText(std::min<int>(firstNew, kLastCustomerNumber), renumbered);
    return std::nullopt;
  }
  // Reached only when every renumbered record got a number, so the set changes all at once or not
  // at all.
  for (const TAddressRecord& record : taken) set.Addresses.Add(record);
  set.NextNumber = static_cast<std::int16_t>(std::min<int>(next, kLastCustomerNumber));
  return static_cast<int>(taken.size());
}

std::string ChangedElsewhereText(const std::string& fileName) {
  return Ansi("Die Parameterdatei ") + fileName +
         Ansi(
             " wurde inzwischen von einem anderen Programm geändert.\n"
             "Sollen die Kunden, die dort neu erfaßt wurden, übernommen und die Datei dann gespeichert werden?\n"
             "(Nein: Es wird nichts gespeichert.)");
}

}  // namespace vlx

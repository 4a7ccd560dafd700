#include "params/order_import.h"

#include "addresses/address_input.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

namespace {

int NumbersLeftFrom(int nextNumber) {
  return nextNumber >= kLastCustomerNumber ? 0 : kLastCustomerNumber - std::max(nextNumber, 0);
}

}  // namespace

int CustomerNumbersLeft(const TParaSet& set) { return NumbersLeftFrom(set.NextNumber); }

std::string TooFewCustomerNumbersText(const TParaSet& set, std::size_t wanted) {
  return TooFewCustomerNumbersText(set.NextNumber, wanted);
}

std::string TooFewCustomerNumbersText(int nextNumber, std::size_t wanted) {
  return Format(Ansi("Für %zu Kunden reichen die Kundennummern nicht: Die nächste ist %d, die Parameterdatei "
                     "nimmt Kunden nur bis zur Nummer %d auf (noch %d).\nEs wurde nichts geändert.")
                    .c_str(),
                wanted, nextNumber, kLastCustomerNumber - 1, NumbersLeftFrom(nextNumber));
}

namespace {

// The record of `order` under `number`: the eight values of the address dialog stored as
// the dialog stores them, serial number and ID as given, the list's date and time or
// `date` and `time`.
TAddressRecord OrderRecord(const Order& order, std::int16_t number, const std::string& date, const std::string& time) {
  TAddressRecord record(number, "", "", "", "", "", "", order.date ? *order.date : date,
                        order.time ? *order.time : time, order.serialNumber, order.id, 0.0f, "");
  StoreAddressInput(order.address, record);
  return record;
}

}  // namespace

void AppendOrders(TParaSet& set, const std::vector<Order>& orders, const DateTime& now) {
  const std::string date = FormatDate(now), time = FormatTime(now);
  set.Addresses.Reserve(set.Addresses.Count() + static_cast<int>(orders.size()));
  for (const Order& order : orders) {
    set.Addresses.Add(OrderRecord(order, set.NextNumber, date, time));
    ++set.NextNumber;
  }
}

}  // namespace vlx

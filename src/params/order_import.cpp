#include "params/order_import.h"

#include "addresses/address_input.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

int CustomerNumbersLeft(const TParaSet& set) {
  return set.NextNumber >= kLastCustomerNumber ? 0 : kLastCustomerNumber - std::max<int>(set.NextNumber, 0);
}

std::string TooFewCustomerNumbersText(const TParaSet& set, std::size_t wanted) {
  return Format(Ansi("Für %zu Kunden reichen die Kundennummern nicht: Die nächste ist %d, die Parameterdatei "
                     "nimmt Kunden nur bis zur Nummer %d auf (noch %d).\nEs wurde nichts geändert.")
                    .c_str(),
                wanted, static_cast<int>(set.NextNumber), kLastCustomerNumber - 1, CustomerNumbersLeft(set));
}

TAddressRecord OrderRecord(const Order& order, std::int16_t number, const DateTime& now) {
  TAddressRecord record(number, "", "", "", "", "", "", order.date.value_or(FormatDate(now)),
                        order.time.value_or(FormatTime(now)), order.serialNumber, order.id, 0.0f, "");
  StoreAddressInput(order.address, record);
  return record;
}

void AppendOrders(TParaSet& set, const std::vector<Order>& orders, const DateTime& now) {
  for (const Order& order : orders) {
    set.Addresses.Add(OrderRecord(order, set.NextNumber, now));
    ++set.NextNumber;
  }
}

}  // namespace vlx

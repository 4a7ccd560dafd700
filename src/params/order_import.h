#pragma once
// Customers taken from a list of orders (see addresses/order_csv.h) into a parameter set:
// one record each, numbered from NextNumber on, dated as the list says or now.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "addresses/order_csv.h"
#include "params/para_set.h"
#include "platform/clock.h"

namespace vlx {

// How many more customers `set` can number before NextNumber reaches kLastCustomerNumber.
int CustomerNumbersLeft(const TParaSet& set);
// The refusal when `wanted` customers are more than CustomerNumbersLeft (CP1252).
std::string TooFewCustomerNumbersText(const TParaSet& set, std::size_t wanted);
// The same for customers numbered from `nextNumber` on.
std::string TooFewCustomerNumbersText(int nextNumber, std::size_t wanted);

// Appends the records of `orders` in their order and advances NextNumber past them. The
// caller has checked CustomerNumbersLeft.
void AppendOrders(TParaSet& set, const std::vector<Order>& orders, const DateTime& now);

}  // namespace vlx

#pragma once
// A list of orders as CSV: one customer a row under a header line that names the
// columns, as our exports write them (German names or the export's own, in any order;
// columns of other names are ignored). Separator ";" or ",", fields in double quotes as in
// RFC 4180, UTF-8 (with or without byte order mark) or CP1252. Texts come out as CP1252.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addresses/address_input.h"

namespace vlx {

// One order: the values of the address dialog and, where the list has them, the stored
// values beside them.
struct Order {
  int line = 0;  // 1-based line of the file where its row begins
  AddressInput address;
  std::optional<std::string> date;  // "TT.MM.JJ"
  std::optional<std::string> time;  // "HH:MM"
  std::string serialNumber;
  std::int32_t id = 0;
};

// A row that cannot be taken, and why (CP1252).
struct OrderProblem {
  int line = 0;
  std::string reason;
};

struct OrderList {
  std::vector<Order> orders;          // the rows that can be taken, in file order
  std::vector<OrderProblem> refused;  // the rows that cannot, in file order
  // When set, the file as a whole cannot be read (no header naming a known column, a
  // column named twice, an unclosed quote): orders and refused are empty.
  std::optional<OrderProblem> unreadable;
};

// Reads the bytes of an order list. Rows whose fields are all empty are skipped. A text
// longer than its field, an amount that ReadPayment refuses, a date or time that is no
// real one, a line break outside the remark or a character that CP1252 cannot hold make
// a row refused; nothing is ever cut.
OrderList ReadOrders(std::string_view bytes);

// ReadOrders on the file at `path` (CP1252): kFileDone, or kFileCannotRead with errno
// set when it cannot be read (also when it is no regular file).
int ReadOrderFile(const std::string& path, OrderList& list);

// "Zeile N: REASON" (CP1252).
std::string OrderProblemText(const OrderProblem& problem);

}  // namespace vlx

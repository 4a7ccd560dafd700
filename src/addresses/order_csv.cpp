/*
 * Turns CSV bytes into an OrderList of taken orders and refused rows. ReadOrders decides between
 * UTF-8 and CP1252, picks the separator from the first line, and has SplitRows feed libcsv one
 * line at a time, with Splitter's callbacks handing each finished row to takeRow. The first row
 * goes through ReadHeader, which maps each field to a Column via kColumnNames. Every later row
 * goes field by field through TakeField, which checks and stores each value in an Order. A quote
 * error or a bad header throws away everything gathered and returns only `unreadable`;
 * ReadOrderFile reads a whole file into memory and hands it on.
 */
#include "addresses/order_csv.h"

#include <csv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "analysis/day_number.h"
#include "platform/ansi_text.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/file_result.h"
#include "platform/path.h"
#include "platform/replace_file.h"
#include "platform/unique_fd.h"

namespace vlx {
namespace {

// The thirteen record fields a header can name; Number is recognised in a header, but TakeField
// discards its value.
enum class Column {
  Number,
  Name,
  Firm,
  Street,
  PostalCode,
  City,
  Phone,
  Date,
  Time,
  SerialNumber,
  Id,
  Payment,
  Remark
};

// The names a header may give each column: the export's own first, then the German words
// of the address dialog and the record's own names. Compared lower-cased, without a
// trailing colon.
struct ColumnName {
  const char* name;  // UTF-8
  Column column;
};
// Searched in order by ColumnNamed, each name converted with Ansi so that "straße" matches a
// CP1252 header. Because several names share a column, a header giving both "Nr" and "Nummer"
// counts as naming Number twice, and ReadHeader refuses it.
constexpr std::array kColumnNames = {
    ColumnName{"nr.", Column::Number},
    ColumnName{"nr", Column::Number},
    ColumnName{"nummer", Column::Number},
    ColumnName{"kundennummer", Column::Number},
    ColumnName{"number", Column::Number},
    ColumnName{"name", Column::Name},
    ColumnName{"firma", Column::Firm},
    ColumnName{"firm", Column::Firm},
    ColumnName{"straße", Column::Street},
    ColumnName{"strasse", Column::Street},
    ColumnName{"street", Column::Street},
    ColumnName{"plz", Column::PostalCode},
    ColumnName{"postleitzahl", Column::PostalCode},
    ColumnName{"postalcode", Column::PostalCode},
    ColumnName{"stadt", Column::City},
    ColumnName{"ort", Column::City},
    ColumnName{"city", Column::City},
    ColumnName{"telefon", Column::Phone},
    ColumnName{"phone", Column::Phone},
    ColumnName{"datum", Column::Date},
    ColumnName{"date", Column::Date},
    ColumnName{"zeit", Column::Time},
    ColumnName{"uhrzeit", Column::Time},
    ColumnName{"time", Column::Time},
    ColumnName{"seriennummer", Column::SerialNumber},
    ColumnName{"serialnumber", Column::SerialNumber},
    ColumnName{"id", Column::Id},
    ColumnName{"dm", Column::Payment},
    ColumnName{"zahlung", Column::Payment},
    ColumnName{"betrag", Column::Payment},
    ColumnName{"payment", Column::Payment},
    ColumnName{"bemerkung", Column::Remark},
    ColumnName{"remark", Column::Remark},
};

// What a text column is called in messages (UTF-8) and how long it may be.
struct TextColumn {
  Column column;
  const char* label;
  std::size_t maxLength;
};
// Only these eight columns go through CheckText; Number, Date, Time, Id and Payment have their own
// readers in TakeField. Each column here has a case in TextOf, so TextOf never returns null for
// them.
constexpr std::array kTextColumns = {
    TextColumn{Column::Name, "Name", kNameInputLength},
    TextColumn{Column::Firm, "Firma", kFirmInputLength},
    TextColumn{Column::Street, "Straße", kStreetInputLength},
    TextColumn{Column::PostalCode, "PLZ", kPostalCodeInputLength},
    TextColumn{Column::City, "Stadt", kCityInputLength},
    TextColumn{Column::Phone, "Telefon", kPhoneInputLength},
    TextColumn{Column::SerialNumber, "Seriennummer", TAddressRecord::kSerialNumberLength},
    TextColumn{Column::Remark, "Bemerkung", kRemarkInputLength},
};

// Gives the string in `order` that a text column fills, and nullptr for any other column.
std::string* TextOf(Order& order, Column column) {
  switch (column) {
    case Column::Name:
      return &order.address.Name;
    case Column::Firm:
      return &order.address.Firm;
    case Column::Street:
      return &order.address.Street;
    case Column::PostalCode:
      return &order.address.PostalCode;
    case Column::City:
      return &order.address.City;
    case Column::Phone:
      return &order.address.Phone;
    case Column::SerialNumber:
      return &order.serialNumber;
    case Column::Remark:
      return &order.address.Remark;
    default:
      return nullptr;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips only blanks and tabs, so a CR or LF at either end stays in the value.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Takes " Straße: " to "straße" and matches it. It removes only one colon, and only after
// trimming, so "Name :" becomes "name " and matches nothing.
std::optional<Column> ColumnNamed(std::string_view cp1252) {
  std::string name = AnsiLowerCase(Trimmed(cp1252));
  if (!name.empty() && name.back() == ':') name.pop_back();
  for (const ColumnName& known : kColumnNames)
    if (name == Ansi(known.name)) return known.column;
  return std::nullopt;
}

// The rows of the file as libcsv splits them, each with the line it begins on.
struct RawRow {
  int line = 0;
  std::vector<std::string> fields;
};

// Carries state between the libcsv callbacks. `line` counts the lines fed so far. `rowStart` is
// set by Feeding before the parse, so a row whose quoted field spans lines keeps the line it began
// on.
struct Splitter {
  const std::function<void(const RawRow&)>* onRow = nullptr;
  RawRow current;
  int line = 1;          // of the bytes being fed
  int rowStart = 1;      // the line the row under way began on
  bool rowOpen = false;  // a row has begun and not ended
  bool inRow = false;    // it has fields

  // Before a line is fed: a line that is not blank begins a row unless one is under way.
  void Feeding(std::string_view text) {
    // While a row is open, for example inside a quoted field that holds a line break, a following
    // line does not move rowStart.
    if (!rowOpen &&
        std::any_of(text.begin(), text.end(), [](char c) { return !IsBlank(c) && c != '\r' && c != '\n'; })) {
      rowStart = line;
      rowOpen = true;
    }
  }

  static void Field(void* data, std::size_t size, void* self) {
    auto& s = *static_cast<Splitter*>(self);
    // The first field of a row stamps the row with the line it began on.
    if (!s.inRow) {
      s.current.line = s.rowStart;
      s.inRow = true;
    }
    s.current.fields.emplace_back(static_cast<const char*>(data), size);
  }
  // Every row end closes the open row, but only a row that received fields is handed to onRow.
  static void RowEnd(int, void* self) {
    auto& s = *static_cast<Splitter*>(self);
    s.rowOpen = false;
    if (!s.inRow) return;
    (*s.onRow)(s.current);
    s.current.fields.clear();  // keeps its room for the next row
    s.inRow = false;
  }
};

// Splits `bytes` at `separator`, handing each row to `onRow` as it ends; false when a quote
// is not closed or stands amid a field (the rows handed on before do not count then).
bool SplitRows(std::string_view bytes, char separator, const std::function<void(const RawRow&)>& onRow, int& badLine) {
  csv_parser parser;
  // CSV_STRICT makes a stray quote inside a field an error, and CSV_STRICT_FINI makes a quote
  // still open at the end an error in csv_fini.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return false;
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  Splitter splitter;
  splitter.onRow = &onRow;
  bool ok = true;
  // Fed a line at a time, so that each row knows where it begins.
  for (std::size_t at = 0; at < bytes.size() && ok;) {
    std::size_t end = bytes.find('\n', at);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::size_t piece = end - at;
    splitter.Feeding(bytes.substr(at, piece));
    // csv_parse returns fewer bytes than it was given only on a strict-mode error. `line` is not
    // advanced then, so it still names the failing line.
    ok = csv_parse(&parser, bytes.data() + at, piece, Splitter::Field, Splitter::RowEnd, &splitter) == piece;
    if (ok) ++splitter.line;
    at = end;
  }
  // csv_fini ends a last row that has no trailing newline and reports a quote left open.
  if (ok) ok = csv_fini(&parser, Splitter::Field, Splitter::RowEnd, &splitter) == 0;
  csv_free(&parser);
  if (!ok) {
    badLine = splitter.rowOpen ? splitter.rowStart : splitter.line;
    return false;
  }
  return true;
}

// Counts only in the first line, quoted text included. A tie, including none of either, gives ','.
// "Name;Firma,GmbH" therefore splits at commas.
char SeparatorOf(std::string_view bytes) {
  const std::string_view header = bytes.substr(0, bytes.find('\n'));
  std::size_t semicolons = 0, commas = 0;
  for (char c : header) {
    if (c == ';') ++semicolons;
    if (c == ',') ++commas;
  }
  return semicolons > commas ? ';' : ',';
}

// A field of only blanks and tabs counts as empty, and so does a row with no fields at all.
bool AllEmpty(const RawRow& row) {
  for (const std::string& field : row.fields)
    if (!std::all_of(field.begin(), field.end(), IsBlank)) return false;
  return true;
}

// The callers pass values already converted to CP1252, so the length is checked in CP1252 bytes.
// Only the remark may keep a line break. A value that is too long is refused, never cut.
std::optional<std::string> CheckText(const std::string& value, const char* label, std::size_t maxLength, bool remark) {
  if (!remark && (value.find('\r') != std::string::npos || value.find('\n') != std::string::npos))
    return Ansi(label) + Ansi(": enthält einen Zeilenumbruch");
  if (value.size() > maxLength)
    return Format("%s: \"%s\" ist %zu Zeichen lang, %s %zu", Ansi(label).c_str(), value.c_str(), value.size(),
                  Ansi("erlaubt sind höchstens").c_str(), maxLength);
  return std::nullopt;
}

// An empty value leaves `date` unset. A value longer than eight bytes is refused even when
// ReadDate accepts it. A stored date keeps only the last two digits of the year.
std::optional<std::string> ReadDateColumn(const std::string& value, Order& order) {
  if (value.empty()) return std::nullopt;
  const std::optional<CalendarDate> date = ReadDate(value, '.', false);
  if (!date || value.size() > TAddressRecord::kDateLength)
    return Ansi("Datum: \"") + value + Ansi("\" ist kein Datum der Form TT.MM.JJ");
  order.date = Format("%02d.%02d.%02d", date->day, date->month, date->year % 100);
  return std::nullopt;
}

// sscanf returns 3 when anything follows the minutes, because %c then reads it, so "12:30x" is
// refused. "9:05" yields 9 and 5 and is stored as "09:05". "-1:00" reads an hour of -1 and fails
// the range check.
std::optional<std::string> ReadTimeColumn(const std::string& value, Order& order) {
  if (value.empty()) return std::nullopt;
  int hour = -1, minute = -1;
  char extra = 0;
  const bool form = value.size() <= TAddressRecord::kTimeLength &&
                    std::sscanf(value.c_str(), "%2d:%2d%c", &hour, &minute, &extra) == 2;
  if (!form || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return Ansi("Zeit: \"") + value + Ansi("\" ist keine Uhrzeit der Form HH:MM");
  order.time = Format("%02d:%02d", hour, minute);
  return std::nullopt;
}

// The whole text must be read, with `end` at the terminator. errno catches overflow of long long,
// and the explicit bounds catch values outside int32. An empty value leaves `id` at 0.
std::optional<std::string> ReadIdColumn(const std::string& value, Order& order) {
  if (value.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long id = std::strtoll(value.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || id < std::numeric_limits<std::int32_t>::min() ||
      id > std::numeric_limits<std::int32_t>::max())
    return Ansi("ID: \"") + value + Ansi("\" ist keine ganze Zahl von -2147483648 bis 2147483647");
  order.id = static_cast<std::int32_t>(id);
  return std::nullopt;
}

// The value of one field into `order`; the reason when it cannot be taken.
std::optional<std::string> TakeField(Column column, std::string value, Order& order) {
  switch (column) {
    case Column::Number:
      return std::nullopt;  // numbers are given anew
    case Column::Date:
      return ReadDateColumn(value, order);
    case Column::Time:
      return ReadTimeColumn(value, order);
    case Column::Id:
      return ReadIdColumn(value, order);
    case Column::Payment: {
      const PaymentReading reading = ReadPayment(value);
      if (reading.problem != PaymentReading::None) return PaymentRefusalText(value, reading.problem);
      order.address.Payment = reading.payment;
      return std::nullopt;
    }
    default:
      // Checks the value against its column's limits before moving it into the order, so a refused
      // value leaves that field of `order` untouched.
      for (const TextColumn& text : kTextColumns) {
        if (text.column != column) continue;
        if (auto problem = CheckText(value, text.label, text.maxLength, column == Column::Remark)) return problem;
        *TextOf(order, column) = std::move(value);
        break;
      }
      return std::nullopt;
  }
}

// Which field of the header row holds which column into `columns`; the reason when the
// header cannot be taken.
template <typename ToCp1252>
std::optional<OrderProblem> ReadHeader(const RawRow& header, const ToCp1252& toCp1252,
                                       std::vector<std::optional<Column>>& columns) {
  // Adds one entry to `columns` per header field, in field order. An unknown name, or one that
  // cannot be converted to CP1252, becomes nullopt, and its column is skipped in every row. Only
  // known columns are tested for repeats.
  bool anyKnown = false;
  for (const std::string& field : header.fields) {
    const std::optional<std::string> name = toCp1252(field);
    const std::optional<Column> column = name ? ColumnNamed(*name) : std::nullopt;
    for (const auto& earlier : columns) {
      if (column && earlier == column)
        return OrderProblem{header.line, Ansi("die Spalte \"") + Trimmed(*name) + Ansi("\" ist zweimal genannt")};
    }
    anyKnown = anyKnown || column.has_value();
    columns.push_back(column);
  }
  if (!anyKnown)
    return OrderProblem{header.line, Ansi("die Kopfzeile nennt keine bekannte Spalte (Name, Firma, Straße, PLZ, "
                                          "Stadt, Telefon, DM, Bemerkung ...)")};
  return std::nullopt;
}

}  // namespace

OrderList ReadOrders(std::string_view bytes) {
  OrderList list;
  // With a byte order mark, UTF-8 is assumed. Without one, any valid UTF-8, plain ASCII included,
  // is converted; otherwise the bytes are taken as CP1252 unchanged.
  bool utf8 = true;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  } else {
    utf8 = IsValidUtf8(bytes);
  }
  const auto toCp1252 = [&](const std::string& field) -> std::optional<std::string> {
    return utf8 ? Utf8ToCp1252(field) : std::optional<std::string>(field);
  };

  // Each row is taken as it is split: the first names the columns, the others are orders.
  bool headerSeen = false;
  std::optional<OrderProblem> headerProblem;
  std::vector<std::optional<Column>> columns;
  // One slot per newline is an upper bound on the number of orders, since the header, blank lines
  // and quoted line breaks are counted too.
  list.orders.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  const std::function<void(const RawRow&)> takeRow = [&](const RawRow& row) {
    if (!headerSeen) {
      headerSeen = true;
      headerProblem = ReadHeader(row, toCp1252, columns);
      return;
    }
    // Once the header is refused, later rows are skipped, because the whole result is replaced by
    // `unreadable` anyway.
    if (headerProblem || AllEmpty(row)) return;
    Order order;
    order.line = row.line;
    std::optional<std::string> problem;
    // Too many fields refuses the row. Too few simply leaves the missing columns at their
    // defaults.
    if (row.fields.size() > columns.size())
      problem =
          Format(Ansi("%zu Felder, die Kopfzeile nennt nur %zu Spalten").c_str(), row.fields.size(), columns.size());
    // Stops at the first problem, so a refused row reports only its leftmost bad field.
    for (std::size_t f = 0; f < row.fields.size() && f < columns.size() && !problem; ++f) {
      if (!columns[f]) continue;
      const std::optional<std::string> value = toCp1252(row.fields[f]);
      if (!value) {
        problem = Ansi("ein Feld enthält Zeichen, die der Windows-Zeichensatz nicht kennt");
        break;
      }
      problem = TakeField(*columns[f], Trimmed(*value), order);
    }
    if (problem) {
      list.refused.push_back({row.line, *problem});
    } else {
      list.orders.push_back(std::move(order));
    }
  };
  int badLine = 0;
  // The separator is chosen after any byte order mark has been removed. On failure, the orders and
  // refusals gathered so far are dropped.
  if (!SplitRows(bytes, SeparatorOf(bytes), takeRow, badLine)) {
    OrderList unreadable;
    unreadable.unreadable =
        OrderProblem{badLine, Ansi("ein Anführungszeichen ist nicht geschlossen oder steht mitten in einem Feld")};
    return unreadable;
  }
  // No header means the split produced no row with fields at all.
  if (!headerSeen) headerProblem = OrderProblem{1, Ansi("die Datei enthält keine Kopfzeile mit den Namen der Spalten")};
  if (headerProblem) {
    OrderList unreadable;
    unreadable.unreadable = std::move(headerProblem);
    return unreadable;
  }
  return list;
}

// Reads until end of file, retrying reads interrupted by a signal. It returns kFileDone even when
// the list itself comes back `unreadable`, so the caller must check that too.
int ReadOrderFile(const std::string& path, OrderList& list) {
  const UniqueFd fd(OpenRegularFile(ToNativePath(path), nullptr));
  if (fd.get() < 0) return kFileCannotRead;
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return kFileCannotRead;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  list = ReadOrders(bytes);
  return kFileDone;
}

// For example "Zeile 4: …". The format text is plain ASCII, so the result stays CP1252.
std::string OrderProblemText(const OrderProblem& problem) {
  return Format("Zeile %d: %s", problem.line, problem.reason.c_str());
}

}  // namespace vlx

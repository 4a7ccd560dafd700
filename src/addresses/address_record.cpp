/*
 * Stores, formats and searches customer records and the array that holds them. StoreRecordText
 * fills the fixed text fields and replaces control characters, with a fast path for text that has
 * none. The column table drives the list and print layouts: each view picks a run of columns, and
 * HeaderOf and LineOf pad them to fixed widths. RecordMatcher searches every field in its shown
 * form and lowers the search text only once. TAddressArray aborts on any out-of-range index
 * instead of returning an error.
 */
#include "addresses/address_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"

namespace vlx {

namespace {

// Bytes 0x00 to 0x1F and DEL count as control characters; bytes at 0x80 and above do not, because
// of the unsigned cast.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Whether one of the n bytes at p is a control character, eight bytes at a time.
bool HasControl(const char* p, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  // Exact tests whether any byte of x is below 0x20, or equals 0x7F.
  const auto hasBelow = [](std::uint64_t x) { return ((x - kOnes * 0x20) & ~x & kHighs) != 0; };
  const auto hasDelete = [](std::uint64_t x) {
    // XOR turns each DEL byte into zero, so the usual zero-byte test finds it.
    const std::uint64_t y = x ^ (kOnes * 0x7F);
    return ((y - kOnes) & ~y & kHighs) != 0;
  };
  std::size_t i = 0;
  // memcpy reads each eight bytes without needing alignment; a tail of fewer than eight bytes is
  // checked one byte at a time.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (hasBelow(word) || hasDelete(word)) return true;
  }
  for (; i < n; ++i)
    if (IsControl(p[i])) return true;
  return false;
}

}  // namespace

std::size_t StoreRecordText(std::string_view text, char* out, std::size_t maxLength) {
  // Usually there is no control character: copy up to the maximum length.
  const std::size_t direct = text.size() < maxLength ? text.size() : maxLength;
  if (!HasControl(text.data(), direct)) {
    std::memcpy(out, text.data(), direct);
    return direct;
  }
  // Each line break (CR LF, CR or LF) and each other control character becomes one blank.
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size() && length < maxLength; ++i) {
    char c = text[i];
    if (IsControl(c)) {
      // A CR LF pair is consumed together and yields one blank, so "a\r\nb" becomes "a b", while
      // "a\n\rb" gives two blanks.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      c = ' ';
    }
    out[length++] = c;
  }
  // The result is the number of bytes written, at most maxLength.
  return length;
}

std::string PaymentText(float payment) {
  // Enough for the largest float with two decimals (39 digits), a sign and the point.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(payment), std::chars_format::fixed, 2);
  // Fixed notation with two decimals and a point, so 1234.5f becomes "1234.50".
  return std::string(buffer, result.ptr);
}

TAddressRecord::TAddressRecord(std::int16_t number, std::string_view name, std::string_view firm,
                               std::string_view street, std::string_view postalCode, std::string_view city,
                               std::string_view phone, std::string_view date, std::string_view time,
                               std::string_view serialNumber, std::int32_t id, float payment, std::string_view remark)
    : Number(number),
      Id(id),
      Payment(payment),
      Name(name),
      Firm(firm),
      Street(street),
      PostalCode(postalCode),
      City(city),
      Phone(phone),
      Date(date),
      Time(time),
      SerialNumber(serialNumber),
      Remark(remark) {}

namespace {

enum Column {
  kNumber,
  kName,
  kFirm,
  kStreet,
  kPostalCode,
  kCity,
  kPhone,
  kDate,
  kTime,
  kSerial,
  kId,
  kPayment,
  kRemark
};

struct ColumnSpec {
  const char* header;  // UTF-8
  int width;
  bool right;
};

// Indexed by Column. The widths are minimums: a longer text widens its line rather than being cut.
constexpr ColumnSpec kColumns[] = {
    {"Nr.", 4, true},         {"Name", 20, false},         {"Firma", 20, false},   {"Straße", 20, false},
    {"PLZ", 5, true},         {"Stadt", 20, false},        {"Telefon", 20, false}, {"Datum", 8, false},
    {"Zeit", 5, false},       {"Seriennummer", 13, false}, {"ID", 5, true},        {"DM", 7, true},
    {"Bemerkung", 60, false},
};

// Last column shown by list view k; every view starts with column 0 and then k + 1.
constexpr int kLastColumnOfView[] = {4, 5, 6, 9, 9, 12, 12, 12, 12, 12, 12, 12};

std::string ColumnText(const TAddressRecord& r, int column) {
  switch (column) {
    case kNumber:
      return std::to_string(r.Number);
    case kName:
      return r.Name.str();
    case kFirm:
      return r.Firm.str();
    case kStreet:
      return r.Street.str();
    case kPostalCode:
      return r.PostalCode.str();
    case kCity:
      return r.City.str();
    case kPhone:
      return r.Phone.str();
    case kDate:
      return r.Date.str();
    case kTime:
      return r.Time.str();
    case kSerial:
      return r.SerialNumber.str();
    case kId:
      return std::to_string(r.Id);
    case kPayment:
      return PaymentText(r.Payment);
    // The default case covers kRemark and any other value.
    default:
      return r.Remark.str();
  }
}

// Appends `text` padded with blanks to the column's width, like "%*s" / "%-*s".
void AppendColumn(std::string& line, std::string_view text, const ColumnSpec& spec) {
  const std::size_t width = static_cast<std::size_t>(spec.width);
  const std::size_t pad = text.size() < width ? width - text.size() : 0;
  // One blank separates columns, with none before the first.
  if (!line.empty()) line += ' ';
  if (spec.right) line.append(pad, ' ');
  line += text;
  if (!spec.right) line.append(pad, ' ');
}

std::vector<int> ColumnsOfView(int view) {
  // Views out of range are clamped to the ends.
  if (view < kFirstListView) view = kFirstListView;
  if (view > kLastListView) view = kLastListView;
  std::vector<int> columns{kNumber};
  // For example, view 2 gives columns 0, 3, 4, 5 and 6: Nr., Straße, PLZ, Stadt and Telefon.
  for (int c = view + 1; c <= kLastColumnOfView[view]; ++c) columns.push_back(c);
  return columns;
}

std::vector<int> AllColumns() {
  std::vector<int> columns;
  for (int c = kNumber; c <= kRemark; ++c) columns.push_back(c);
  return columns;
}

std::string HeaderOf(const std::vector<int>& columns) {
  std::string line;
  // Padding counts bytes, so each header is converted before it is measured.
  for (int c : columns) AppendColumn(line, Ansi(kColumns[c].header), kColumns[c]);
  return line;
}

std::string LineOf(const TAddressRecord& record, const std::vector<int>& columns) {
  std::string line;
  for (int c : columns) AppendColumn(line, ColumnText(record, c), kColumns[c]);
  return line;
}

// The ANSI lower-casing as a table.
struct LowerTable {
  LowerTable() {
    // Built once for every byte value, so Contains lowers text by table lookup instead of calling
    // AnsiLower per character.
    for (int b = 0; b < 256; ++b) table[b] = AnsiLower(static_cast<char>(b));
  }
  char table[256];
};

// Matches with the search text lowered once, the fields written into buffers on the stack:
// FindText runs it over every record of a large card.
class RecordMatcher {
 public:
  RecordMatcher(std::string_view searchText, bool caseSensitive)
      : search_(caseSensitive ? std::string(searchText) : AnsiLowerCase(searchText)), caseSensitive_(caseSensitive) {}

  bool operator()(const TAddressRecord& r) const {
    char number[64];
    // Number, ID and payment are written into the stack buffer in the forms the list shows, so a
    // search for "49.50" finds a payment of 49.5.
    if (Contains(std::string_view(number, std::to_chars(number, number + sizeof number, r.Number).ptr))) return true;
    for (std::string_view text : {r.Name.view(), r.Firm.view(), r.Street.view(), r.PostalCode.view(), r.City.view(),
                                  r.Phone.view(), r.Date.view(), r.Time.view(), r.SerialNumber.view()})
      if (Contains(text)) return true;
    if (Contains(std::string_view(number, std::to_chars(number, number + sizeof number, r.Id).ptr))) return true;
    const auto payment =
        std::to_chars(number, number + sizeof number, static_cast<double>(r.Payment), std::chars_format::fixed, 2);
    if (Contains(std::string_view(number, payment.ptr))) return true;
    return Contains(r.Remark.view());
  }

 private:
  bool Contains(std::string_view text) const {
    // A search text longer than the field cannot match there; an empty search text matches every
    // record.
    if (search_.size() > text.size()) return false;
    if (caseSensitive_) return text.find(search_) != std::string_view::npos;
    // Static, so the table is built on first use and shared by every matcher.
    static const LowerTable lower;
    char lowered[256];
    // Only the first 256 bytes of a field are lowered and searched.
    const std::size_t n = text.size() < sizeof lowered ? text.size() : sizeof lowered;
    for (std::size_t i = 0; i < n; ++i) lowered[i] = lower.table[static_cast<unsigned char>(text[i])];
    return std::string_view(lowered, n).find(search_) != std::string_view::npos;
  }

  std::string search_;
  bool caseSensitive_;
};

}  // namespace

bool TAddressRecord::Matches(std::string_view searchText, bool caseSensitive) const {
  // Builds a matcher for each call; FindText builds one for its whole scan instead.
  return RecordMatcher(searchText, caseSensitive)(*this);
}

void TAddressArray::CheckIndex(int index, const char* operation) const {
  if (index < 0 || index >= Count()) {
    // Names the operation and the valid range before aborting, e.g. "index 5 outside 0..4".
    std::fprintf(stderr, "TAddressArray::%s: index %d outside 0..%d\n", operation, index, Count() - 1);
    std::abort();
  }
}

void TAddressArray::RemoveAt(int index) {
  CheckIndex(index, "RemoveAt");
  records_.erase(records_.begin() + index);
}

void TAddressArray::RemoveAt(std::vector<int> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  // Every index is checked before anything moves, so a bad index aborts with the array unchanged.
  for (int index : indexes) CheckIndex(index, "RemoveAt");
  if (indexes.empty()) return;
  // Every record after the first removed one moves forward past the removed ones.
  std::size_t to = static_cast<std::size_t>(indexes.front());
  std::size_t next = 0;
  // One pass compacts the array in place. Removing 1 and 3 from five records moves record 2 to
  // slot 1 and record 4 to slot 2, then resizes to 3.
  for (std::size_t from = to; from < records_.size(); ++from) {
    if (next < indexes.size() && static_cast<std::size_t>(indexes[next]) == from) {
      ++next;
      continue;
    }
    records_[to++] = std::move(records_[from]);
  }
  records_.resize(to);
}

TAddressRecord TAddressArray::GetRecord(int index) const {
  CheckIndex(index, "GetRecord");
  // Returns a copy, unlike At, whose reference a later removal can invalidate.
  return records_[static_cast<std::size_t>(index)];
}

void TAddressArray::SetRecord(int index, const TAddressRecord& values) {
  CheckIndex(index, "SetRecord");
  records_[static_cast<std::size_t>(index)] = values;
}

const TAddressRecord& TAddressArray::At(int index) const {
  CheckIndex(index, "At");
  return records_[static_cast<std::size_t>(index)];
}

int TAddressArray::IndexOfNumber(int number) const {
  // Returns the first record with the number; numbers may repeat, so later records with the same
  // number are not found here.
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Number == number) return static_cast<int>(i);
  return -1;
}

int TAddressArray::FindText(std::string_view searchText, bool caseSensitive, int start) const {
  const RecordMatcher matches(searchText, caseSensitive);
  // A negative start searches from the first record; a start at or past Count returns -1.
  for (int i = start < 0 ? 0 : start; i < Count(); ++i)
    if (matches(records_[static_cast<std::size_t>(i)])) return i;
  return -1;
}

std::string ListHeader(int view) { return HeaderOf(ColumnsOfView(view)); }
std::string ListLine(const TAddressRecord& record, int view) { return LineOf(record, ColumnsOfView(view)); }
std::string FullHeader() { return HeaderOf(AllColumns()); }
std::string FullLine(const TAddressRecord& record) { return LineOf(record, AllColumns()); }

}  // namespace vlx

#pragma once
// Customer records and the array that holds them, the text search over a record, and
// the fixed-width list lines every dialog and the printout show a record in.
// Texts are CP1252.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// Stores `text` into `out` (room for `maxLength` bytes) the way a record keeps its
// texts: each line break (CR LF, CR or LF) and each other control character (below 0x20,
// and 0x7F) becomes one blank, then the text is cut to `maxLength` bytes. Returns the
// stored length. The stamped name and firm are made the same way.
std::size_t StoreRecordText(std::string_view text, char* out, std::size_t maxLength);

// A record text of at most N bytes, held in place. A longer text is cut to N bytes;
// control characters become blanks (a record text is always one line of the parameter
// file, and a column of the list lines).
template <std::size_t N>
class RecordText {
  static_assert(N < 256);

 public:
  static constexpr std::size_t kMaxLength = N;

  RecordText() = default;
  RecordText(std::string_view text) { Assign(text); }
  RecordText(const std::string& text) { Assign(text); }
  RecordText(const char* text) { Assign(text); }
  RecordText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  RecordText& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  RecordText& operator=(const char* text) {
    Assign(text);
    return *this;
  }

  std::string_view view() const { return std::string_view(data_.data(), size_); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const RecordText& a, const RecordText& b) { return a.view() == b.view(); }
  friend bool operator==(const RecordText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RecordText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const RecordText& a, const char* b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const RecordText& text) { return out << text.view(); }

 private:
  void Assign(std::string_view text) { size_ = static_cast<std::uint8_t>(StoreRecordText(text, data_.data(), N)); }

  std::array<char, N> data_{};
  std::uint8_t size_ = 0;
};

// One customer. Fields in their logical order: Number, Name, Firm, Street, PostalCode,
// City, Phone, Date, Time, SerialNumber, Id, Payment, Remark.
struct TAddressRecord {
  static constexpr std::size_t kNameLength = 20;
  static constexpr std::size_t kFirmLength = 20;
  static constexpr std::size_t kStreetLength = 20;
  static constexpr std::size_t kPostalCodeLength = 5;
  static constexpr std::size_t kCityLength = 20;
  static constexpr std::size_t kPhoneLength = 20;
  static constexpr std::size_t kDateLength = 8;
  static constexpr std::size_t kTimeLength = 5;
  static constexpr std::size_t kSerialNumberLength = 13;
  static constexpr std::size_t kRemarkLength = 60;

  TAddressRecord() = default;
  // All thirteen values in logical order; texts are cut to their maximum lengths.
  TAddressRecord(std::int16_t number, std::string_view name, std::string_view firm, std::string_view street,
                 std::string_view postalCode, std::string_view city, std::string_view phone, std::string_view date,
                 std::string_view time, std::string_view serialNumber, std::int32_t id, float payment,
                 std::string_view remark);

  // True when one of the field texts (Number "%d", the ten texts, Id "%ld", PaymentText,
  // Remark, in this order) contains `searchText`. Without `caseSensitive` both sides are
  // ANSI lower-cased first. An empty search text matches every record.
  bool Matches(std::string_view searchText, bool caseSensitive) const;

  std::int16_t Number = 0;
  std::int32_t Id = 0;
  float Payment = 0.0f;
  RecordText<kNameLength> Name;
  RecordText<kFirmLength> Firm;
  RecordText<kStreetLength> Street;
  RecordText<kPostalCodeLength> PostalCode;
  RecordText<kCityLength> City;
  RecordText<kPhoneLength> Phone;
  RecordText<kDateLength> Date;
  RecordText<kTimeLength> Time;
  RecordText<kSerialNumberLength> SerialNumber;
  RecordText<kRemarkLength> Remark;

  friend bool operator==(const TAddressRecord&, const TAddressRecord&) = default;
};

// The customer records of a parameter set, in the order they were appended. Owns them.
// Indexes run from 0 to Count() - 1; GetRecord, SetRecord, At and RemoveAt require a
// valid index (an invalid one ends the program with a message: a programming error).
class TAddressArray {
 public:
  void Add(const TAddressRecord& record) { records_.push_back(record); }
  // Room for `count` records in all, so that adding that many copies none.
  void Reserve(int count) { records_.reserve(static_cast<std::size_t>(std::max(count, 0))); }
  void RemoveAt(int index);
  // Removes the records at these indexes (any order, each once) in one pass; the others
  // keep their order.
  void RemoveAt(std::vector<int> indexes);
  void Clear() { records_.clear(); }
  int Count() const { return static_cast<int>(records_.size()); }
  // Room for `count` records without reallocation.
  void Reserve(std::size_t count) { records_.reserve(count); }

  // A copy of all thirteen fields of the record at `index`.
  TAddressRecord GetRecord(int index) const;
  // Overwrites every field of the record at `index` (Number, Date, Time, SerialNumber
  // and Id included).
  void SetRecord(int index, const TAddressRecord& values);
  // Index of the first record with this number, or -1.
  int IndexOfNumber(int number) const;
  // Index of the first record from `start` on that Matches, or -1 (also when `start`
  // is not below the count).
  int FindText(std::string_view searchText, bool caseSensitive, int start) const;

  const TAddressRecord& At(int index) const;
  std::vector<TAddressRecord>::const_iterator begin() const { return records_.begin(); }
  std::vector<TAddressRecord>::const_iterator end() const { return records_.end(); }

  friend bool operator==(const TAddressArray&, const TAddressArray&) = default;

 private:
  void CheckIndex(int index, const char* operation) const;
  std::vector<TAddressRecord> records_;
};

// A payment with two decimals and a point ("1234.50"), whatever the process locale says:
// the text of lists, exports, prints and the search.
std::string PaymentText(float payment);

// List views k = 0 to 11 of the address list, and the full line of all thirteen columns
// used for printing. Every line begins with Number right-aligned in four characters.
// Column widths are minimum widths: a longer value pushes the rest of the line right.
constexpr int kFirstListView = 0;
constexpr int kLastListView = 11;
// Header and record line of view k (clamped to 0..11).
std::string ListHeader(int view);
std::string ListLine(const TAddressRecord& record, int view);
std::string FullHeader();
std::string FullLine(const TAddressRecord& record);

}  // namespace vlx

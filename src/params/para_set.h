#pragma once
// The parameter set of one product: master file, further files, target directory, the
// steps of a customer-disk run, placeholder offsets, cipher keys, release date and the
// customer records. Texts are CP1252.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addresses/address_record.h"
#include "platform/clock.h"
#include "platform/string_array.h"

namespace vlx {

// The built-in default keys of a new parameter set.
constexpr std::int16_t kDefaultCaesarKey1 = 7;
constexpr std::int16_t kDefaultCaesarKey2 = -3;
constexpr std::int16_t kDefaultCaesarKey3 = 12;
constexpr std::int16_t kDefaultShiftStart = 0xA5;
constexpr std::int16_t kDefaultShiftFeedback1 = 3;
constexpr std::int16_t kDefaultShiftFeedback2 = 6;

// The highest customer number a parameter file holds. When NextNumber has reached it, no
// customer is added any more (no run, no import).
inline constexpr std::int16_t kLastCustomerNumber = 32767;

// "*.exe": the master file and the target directory have not been chosen yet.
inline constexpr const char kUnchosenPath[] = "*.exe";

// A "*" anywhere in the master file or the target directory means "not chosen yet", so a
// path that holds one cannot be chosen for either: the refusal naming it (CP1252).
std::string StarInChosenPathText(const std::string& path, bool directory);

class TParaSet {
 public:
  // The defaults of Reset, with today's date from the current clock: even a set that
  // was never reset writes a file that reads back.
  TParaSet() : ReleaseDate(FormatDate(CurrentClock().Now())) {}

  // Every member back to its default; the release date is today's date (two year
  // digits) from the current clock.
  void Reset();
  void Reset(const Clock& clock);

  std::int16_t CopyFiles = 1;              // "Dateien kopieren"
  std::int16_t RecordCustomer = 1;         // "Kundendaten festhalten"
  std::int16_t InsertName = 1;             // "Namen einfügen"
  std::int16_t InsertFirm = 0;             // "Firma einfügen"
  std::string SourceFile = kUnchosenPath;  // master file ("Quelldatei")
  std::string TargetDir = kUnchosenPath;   // target directory, ends with "/" once chosen
  TStringArray MoreFiles;                  // bare names; they lie in the directory of SourceFile
  std::int32_t NamePos = -1;               // offset of the name placeholder, -1 = not searched
  std::int32_t FirmPos = -1;               // offset of the firm placeholder, -1 = not searched
  std::int16_t NextNumber = 1;             // number of the next customer record
  std::int16_t CaesarKey1 = kDefaultCaesarKey1;
  std::int16_t CaesarKey2 = kDefaultCaesarKey2;
  std::int16_t CaesarKey3 = kDefaultCaesarKey3;
  std::int16_t ShiftStart = kDefaultShiftStart;  // shown in hexadecimal
  std::int16_t ShiftFeedback1 = kDefaultShiftFeedback1;
  std::int16_t ShiftFeedback2 = kDefaultShiftFeedback2;
  std::int16_t DateFormat = 0;  // 0: "TT.MM.JJ", otherwise "MM/TT/JJ"
  std::string ReleaseDate;      // at most 8 characters
  TAddressArray Addresses;

  static constexpr std::size_t kReleaseDateLength = 8;

  friend bool operator==(const TParaSet&, const TParaSet&) = default;
};

}  // namespace vlx

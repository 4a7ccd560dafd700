#include "params/para_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/replace_file.h"
#include "platform/write_all.h"

namespace vlx {

std::string OpenParaFileCaption() { return Ansi("Parameterdatei öffnen"); }
std::string SaveParaFileCaption() { return Ansi("Parameterdatei speichern"); }

// ---------------------------------------------------------------------------------------
// Reading

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// Paths may be as long as the file system allows.
constexpr std::size_t kMaxPathLength = 4095;
// The marker is not examined; anything longer than this is not a marker line.
constexpr std::size_t kMaxMarkerLength = 255;
// Size of an input that does not tell it (a pipe).
constexpr std::size_t kUnknownSize = std::numeric_limits<std::size_t>::max();
// A customer block has at least 13 line ends.
constexpr std::size_t kMinBlockBytes = 13;
// How much of the beginning of a damaged file is examined for its line ends and its
// character set.
constexpr std::size_t kHeadBytes = 64 * 1024;
// The end-of-file mark of DOS editors.
constexpr char kDosEndOfFile = '\x1a';

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Bytes of a parameter file, from memory or read from a file descriptor in chunks,
// with the current line number.
class TextReader {
 public:
  // `chunkSize` 0 hands over all bytes at once.
  TextReader(std::string_view memory, std::size_t chunkSize)
      : memory_(memory), memoryChunk_(chunkSize ? chunkSize : memory.size()), remaining_(memory.size()) {
    begin_ = pos_ = end_ = memory.data();
  }
  TextReader(int fd, std::size_t size) : fd_(fd), buffer_(kChunkSize), remaining_(size) {
    begin_ = pos_ = end_ = buffer_.data();
  }

  // At the end of the input: the line after the last one present, where a value that
  // is missing would have stood.
  int MissingLine() const { return end_ > begin_ && end_[-1] != '\n' ? line_ + 1 : line_; }

  // The first kHeadBytes of the input (fewer if it is shorter). Reads on as far as needed,
  // so call it only when parsing has ended.
  std::string_view Head() {
    if (fd_ < 0) return memory_.substr(0, std::min(memory_.size(), kHeadBytes));
    while (head_.size() < kHeadBytes && Fill()) {
    }
    return head_;
  }

  bool readError() const { return readError_; }
  // Whether the last Token or Line was longer than the bytes it kept.
  bool cut() const { return cut_; }
  int line() const { return line_; }
  // Bytes not consumed yet (for a file: as far as its size at opening tells).
  std::size_t remaining() const { return remaining_ > consumed_ ? remaining_ - consumed_ : 0; }
  bool sizeKnown() const { return remaining_ != kUnknownSize; }

  // Skips blanks and line ends; false at the end of the input.
  bool SkipSpace() {
    for (;;) {
      while (pos_ < end_) {
        const char c = *pos_;
        if (!IsSpace(c)) return true;
        if (c == '\n') ++line_;
        Advance(1);
      }
      if (!Fill()) return false;
    }
  }

  // Reads up to the next blank or line end; call after SkipSpace. At most limit + 1
  // bytes are kept, so a caller can tell that the token was too long.
  void Token(std::string& out, std::size_t limit) {
    out.clear();
    cut_ = false;
    for (;;) {
      const char* start = pos_;
      while (pos_ < end_ && !IsSpace(*pos_)) ++pos_;
      Append(out, start, pos_, limit);
      consumed_ += static_cast<std::size_t>(pos_ - start);
      if (pos_ < end_ || !Fill()) return;
    }
  }

  // Token and Line without a copy when the value lies within the current piece of input.
  // The view stays valid until the next read; `scratch` holds the value otherwise.
  std::string_view TokenView(std::string& scratch, std::size_t limit) {
    const char* stop = pos_;
    while (stop < end_ && !IsSpace(*stop)) ++stop;
    if (stop == end_) {
      Token(scratch, limit);
      return scratch;
    }
    const std::size_t length = static_cast<std::size_t>(stop - pos_);
    const std::string_view token(pos_, length <= limit ? length : limit + 1);  // kept as Token keeps it
    Advance(length);
    cut_ = length > limit + 1;
    return token;
  }

  bool LineView(std::string_view& out, std::string& scratch, std::size_t limit) {
    const void* found = pos_ < end_ ? std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_)) : nullptr;
    if (!found) {
      if (!Line(scratch, limit)) return false;
      out = scratch;
      return true;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - pos_);
    out = std::string_view(pos_, length);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    Advance(length + 1);
    ++line_;
    cut_ = false;
    return true;
  }

  // Reads the rest of the current line without its line end (CR LF or LF) and consumes
  // the line end. At most limit + 1 bytes are kept. False when the input has ended
  // before (nothing left, not even a line end).
  bool Line(std::string& out, std::size_t limit) {
    out.clear();
    cut_ = false;
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !Fill()) break;
      any = true;
      const char* start = pos_;
      const void* found = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
      const char* stop = found ? static_cast<const char*>(found) : end_;
      Append(out, start, stop, limit + 1);
      Advance(static_cast<std::size_t>(stop - start));
      if (found) {
        Advance(1);
        ++line_;
        break;
      }
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    if (out.size() > limit + 1) out.resize(limit + 1);
    return any;
  }

 private:
  void Append(std::string& out, const char* from, const char* to, std::size_t limit) {
    const std::size_t room = limit + 1 > out.size() ? limit + 1 - out.size() : 0;
    const std::size_t n = static_cast<std::size_t>(to - from);
    out.append(from, n < room ? n : room);
    if (n > room) cut_ = true;
  }

  void Advance(std::size_t n) {
    pos_ += n;
    consumed_ += n;
  }

  bool Fill() {
    if (fd_ < 0) {
      const std::size_t offset = static_cast<std::size_t>(end_ - memory_.data());
      if (offset >= memory_.size()) return false;
      begin_ = pos_ = end_;
      end_ += std::min(memoryChunk_, memory_.size() - offset);
      return true;
    }
    if (readError_) return false;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readError_ = true;
      if (n <= 0) return false;
      begin_ = pos_ = buffer_.data();
      end_ = pos_ + n;
      if (head_.size() < kHeadBytes)
        head_.append(begin_, std::min(static_cast<std::size_t>(n), kHeadBytes - head_.size()));
      return true;
    }
  }

  std::string_view memory_;
  std::size_t memoryChunk_ = 0;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::string head_;  // the first kHeadBytes read from fd_
  const char* begin_ = nullptr;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::size_t remaining_ = 0;
  std::size_t consumed_ = 0;
  bool readError_ = false;
  bool cut_ = false;
  int line_ = 1;
};

// A printable excerpt of a value for a message.
std::string Excerpt(std::string_view value) {
  std::string out;
  for (char c : value.substr(0, 30)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (value.size() > 30) out += "...";
  return out;
}

// "17.12.126": a date as the old program wrote it after 1999, the year less 1900.
bool HasThreeDigitYear(std::string_view date) {
  const auto digits = [&](std::size_t at) {
    return date[at] >= '0' && date[at] <= '9' && date[at + 1] >= '0' && date[at + 1] <= '9';
  };
  return date.size() == 9 && digits(0) && (date[2] == '.' || date[2] == '/') && digits(3) && date[5] == date[2] &&
         date[6] == '1' && digits(7);
}

// The same date with the two year digits the program writes ("17.12.26").
std::string WithTwoDigitYear(std::string_view date) {
  return std::string(date.substr(0, 6)) + std::string(date.substr(7));
}

// What the bytes of a text tell about UTF-8.
struct Utf8Look {
  bool multiByte = false;  // holds a sequence of more than one byte
  bool invalid = false;    // holds a byte above 0x7F outside such a sequence
  std::size_t first = 0;   // offset of the first sequence of more than one byte
  bool IsUtf8() const { return multiByte && !invalid; }
};

// A sequence cut off by the end of `text` (a value kept only up to its limit, the head
// of a file) counts neither way.
Utf8Look LookAtUtf8(std::string_view text) {
  Utf8Look look;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      const bool cut = lead >= 0xC2 && lead <= 0xF4 && i + needed > text.size() &&
                       std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.end(),
                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
      if (!cut) look.invalid = true;
      break;
    }
    if (!look.multiByte) look.first = i;
    look.multiByte = true;
    i += length;
  }
  return look;
}

int LineAt(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// A reason that lies in the whole file rather than in the value where reading stopped:
// its character set or its line ends, seen from its first bytes and the value that
// could not be read.
std::optional<ParaFileDamage> FileWideDamage(std::string_view head, bool wholeFile, const ParaFileDamage& found,
                                             std::string_view value) {
  const std::string charset = Ansi("Zeichensatz");
  const auto encodedIn = [](const char* encoding) {
    return Ansi("die Datei ist in ") + encoding + Ansi(" gespeichert, erwartet wird Windows-1252 (ANSI)");
  };
  if (head.starts_with("\xEF\xBB\xBF")) return ParaFileDamage{1, charset, encodedIn("UTF-8")};
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
    return ParaFileDamage{1, charset, encodedIn("UTF-16")};

  const std::size_t lineEnd = head.find_first_of("\r\n");
  if (lineEnd != std::string_view::npos && head[lineEnd] == '\r' &&
      (lineEnd + 1 < head.size() ? head[lineEnd + 1] != '\n' : wholeFile))
    return ParaFileDamage{1, Ansi("Zeilenenden"), Ansi("die Zeilen enden nur mit CR, erwartet werden CR LF oder LF")};

  const Utf8Look look = LookAtUtf8(head);
  if (look.IsUtf8()) return ParaFileDamage{LineAt(head, look.first), charset, encodedIn("UTF-8")};
  if (!look.multiByte && !look.invalid && LookAtUtf8(value).IsUtf8())
    return ParaFileDamage{found.line, charset, encodedIn("UTF-8")};
  return std::nullopt;
}

class ParaParser {
  enum Kind { kPlain, kFurtherFile, kCustomer, kAfterCustomers };

 public:
  explicit ParaParser(TextReader& in) : in_(in) {}

  std::optional<ParaFileDamage> Parse(TParaSet& set) {
    if (ReadAll(set)) return std::nullopt;
    const std::string_view head = in_.Head();
    if (auto wide = FileWideDamage(head, head.size() < kHeadBytes, *damage_, damageValue_)) return wide;
    return damage_;
  }

 private:
  bool Fail(int line, const std::string& reason) {
    std::string what;
    if (kind_ == kCustomer)
      what = Format("Kunde %lld von %lld, ", index_, total_) + Ansi(field_);
    else if (kind_ == kFurtherFile)
      what = Format("%s %lld von %lld", field_, index_, total_);
    else if (kind_ == kAfterCustomers)
      what = total_ ? Format("nach Kunde %lld von %lld", total_, total_) : Ansi("nach der Kennzeile");
    else
      what = Ansi(field_);
    damage_ = ParaFileDamage{line, what, reason};
    return false;
  }

  // A value longer than its member holds. Kept: it may show that the file is UTF-8.
  bool FailTooLong(int line, std::size_t limit, std::string_view value) {
    damageValue_ = value.substr(0, limit + 1);
    return Fail(line, Format(Ansi("länger als %zu Zeichen").c_str(), limit));
  }

  // Names the value that is read next (UTF-8 literal); the message text is built only
  // when the file turns out damaged.
  void Expect(const char* field, Kind kind = kPlain) {
    field_ = field;
    kind_ = kind;
  }

  // End of input while the expected value was missing; reported at the line where it
  // would have stood.
  bool FailAtEnd() { return Fail(in_.MissingLine(), Ansi("die Datei endet vorher")); }

  bool NextToken(std::size_t limit) {
    if (!in_.SkipSpace()) return FailAtEnd();
    tokenLine_ = in_.line();
    token_ = in_.TokenView(scratch_, limit);
    return true;
  }

  // An integer token within [min, max]. With `prefixOnly` the token may go on after the
  // number, and the rest of its line is skipped.
  // The usual token: an optional minus and up to 17 digits, nothing else.
  static bool ParsePlainInteger(std::string_view token, long long& value) {
    const std::size_t start = !token.empty() && token[0] == '-' ? 1 : 0;
    if (token.size() <= start || token.size() > 18) return false;
    long long magnitude = 0;
    for (std::size_t i = start; i < token.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(token[i]) - static_cast<unsigned>('0');
      if (digit > 9) return false;
      magnitude = magnitude * 10 + digit;
    }
    value = start ? -magnitude : magnitude;
    return true;
  }

  bool ReadInteger(long long& value, long long min, long long max, bool prefixOnly = false) {
    if (!NextToken(64)) return false;
    if (!ParsePlainInteger(token_, value)) {
      const char* first = token_.data();
      const char* last = token_.data() + token_.size();
      if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-') ++first;
      const auto [ptr, ec] = std::from_chars(first, last, value);
      // A token cut at its limit is only trusted when the number ends before the cut.
      if (ec == std::errc::invalid_argument || (!prefixOnly && ptr != last) || (ptr == last && token_.size() > 64))
        return Fail(tokenLine_, Ansi("keine ganze Zahl: \"") + Excerpt(token_) + "\"");
      if (ec == std::errc::result_out_of_range) return FailRange(min, max);
    }
    if (value < min || value > max) return FailRange(min, max);
    if (prefixOnly) return SkipRestOfLine();
    return true;
  }

  bool FailRange(long long min, long long max) {
    return Fail(tokenLine_, Format("%s %s %lld %s %lld", Excerpt(token_).c_str(), Ansi("liegt nicht zwischen").c_str(),
                                   min, "und", max));
  }

  template <typename Int>
  bool Read(Int& member, const char* field, Kind kind = kPlain) {
    Expect(field, kind);
    long long value = 0;
    if (!ReadInteger(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max())) return false;
    member = static_cast<Int>(value);
    return true;
  }

  bool SkipRestOfLine() {
    std::string_view rest;
    in_.LineView(rest, scratch_, 0);
    return true;
  }

  // A path or file name: the rest of the line from the first non-blank, blanks at its
  // end trimmed.
  bool ReadPath(std::string& member, const char* field, Kind kind = kPlain) {
    Expect(field, kind);
    if (!in_.SkipSpace()) return FailAtEnd();
    const int line = in_.line();
    in_.Line(member, kMaxPathLength);
    while (!in_.cut() && !member.empty() && IsSpace(member.back())) member.pop_back();
    if (in_.cut() || member.size() > kMaxPathLength) return FailTooLong(line, kMaxPathLength, member);
    // A line end of its own: the writer never writes one into a name.
    if (member.find('\r') != std::string::npos) return Fail(line, Ansi("ein CR (Wagenrücklauf) mitten in der Zeile"));
    return true;
  }

  // A whole line of a customer block, at most `limit` characters.
  template <std::size_t N>
  bool ReadRecordLine(RecordText<N>& member, const char* field) {
    Expect(field, kCustomer);
    const int line = in_.line();
    std::string_view text;
    if (!in_.LineView(text, scratch_, N)) return FailAtEnd();
    if (text.size() > N) return FailTooLong(line, N, text);
    member = text;
    return true;
  }

  // The record's date; one with a three-digit year is read in its two-digit form.
  bool ReadRecordDate(RecordText<TAddressRecord::kDateLength>& member) {
    constexpr std::size_t kLength = TAddressRecord::kDateLength;
    Expect("Datum", kCustomer);
    const int line = in_.line();
    std::string_view text;
    if (!in_.LineView(text, scratch_, kLength + 1)) return FailAtEnd();
    if (HasThreeDigitYear(text)) {
      member = WithTwoDigitYear(text);
      return true;
    }
    if (text.size() > kLength) return FailTooLong(line, kLength, text);
    member = text;
    return true;
  }

  bool ReadPayment(float& member) {
    Expect("Betrag", kCustomer);
    if (!NextToken(64)) return false;
    const char* first = token_.data();
    const char* last = token_.data() + token_.size();
    if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-') ++first;
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value) || (ptr == last && token_.size() > 64))
      return Fail(tokenLine_, Ansi("kein Betrag: \"") + Excerpt(token_) + "\"");
    member = value;  // anything after the number on this line is ignored
    return SkipRestOfLine();
  }

  bool ReadAll(TParaSet& set) {
    if (!Read(set.CopyFiles, "Aktivität \"Dateien kopieren\"")) return false;
    if (!Read(set.RecordCustomer, "Aktivität \"Kundendaten festhalten\"")) return false;
    if (!Read(set.InsertName, "Aktivität \"Namen einfügen\"")) return false;
    if (!Read(set.InsertFirm, "Aktivität \"Firma einfügen\"")) return false;
    if (!ReadPath(set.SourceFile, "Quelldatei")) return false;
    if (!ReadPath(set.TargetDir, "Zielverzeichnis")) return false;

    Expect("Anzahl der weiteren Dateien");
    long long fileCount = 0;
    if (!ReadInteger(fileCount, 0, std::numeric_limits<std::int16_t>::max())) return false;
    set.MoreFiles.Clear();
    std::string name;
    total_ = fileCount;
    for (index_ = 1; index_ <= fileCount; ++index_) {
      if (!ReadPath(name, "weitere Datei", kFurtherFile)) return false;
      set.MoreFiles.Add(name);
    }

    if (!Read(set.NamePos, "Position des Namens")) return false;
    if (!Read(set.FirmPos, "Position der Firma")) return false;
    if (!Read(set.NextNumber, "nächste Kundennummer")) return false;
    if (!Read(set.CaesarKey1, "Cäsar-Schlüssel 1")) return false;
    if (!Read(set.CaesarKey2, "Cäsar-Schlüssel 2")) return false;
    if (!Read(set.CaesarKey3, "Cäsar-Schlüssel 3")) return false;
    if (!Read(set.ShiftStart, "Anfangswert des Schieberegisters")) return false;
    if (!Read(set.ShiftFeedback1, "Rückführung 1")) return false;
    if (!Read(set.ShiftFeedback2, "Rückführung 2")) return false;
    if (!Read(set.DateFormat, "Datumsformat")) return false;

    Expect("Freigabedatum");
    if (!NextToken(TParaSet::kReleaseDateLength + 1)) return false;
    if (HasThreeDigitYear(token_))
      set.ReleaseDate = WithTwoDigitYear(token_);
    else if (token_.size() > TParaSet::kReleaseDateLength)
      return FailTooLong(tokenLine_, TParaSet::kReleaseDateLength, token_);
    else
      set.ReleaseDate = std::string(token_);

    Expect("Anzahl der Kunden");
    long long count = 0;
    if (!ReadInteger(count, 0, std::numeric_limits<std::int32_t>::max())) return false;
    const int countLine = tokenLine_;

    Expect("Kennzeile ---Kundendaten---");
    if (!NextToken(kMaxMarkerLength)) return false;

    set.Addresses.Clear();
    const std::size_t possible = in_.remaining() / kMinBlockBytes + 1;
    if (static_cast<std::size_t>(count) > possible) {
      Expect("Anzahl der Kunden");
      return Fail(countLine, Format(Ansi("%lld Kunden angegeben, die Datei enthält weniger").c_str(), count));
    }
    // A pipe does not tell its size: then the array grows as the records come.
    if (in_.sizeKnown()) set.Addresses.Reserve(static_cast<std::size_t>(count));

    TAddressRecord record;
    total_ = count;
    for (index_ = 1; index_ <= count; ++index_) {
      Expect("Nummer", kCustomer);
      long long number = 0;
      if (!ReadInteger(number, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                       true))
        return false;
      record.Number = static_cast<std::int16_t>(number);
      if (!ReadRecordLine(record.Name, "Name")) return false;
      if (!ReadRecordLine(record.Firm, "Firma")) return false;
      if (!ReadRecordLine(record.Street, "Straße")) return false;
      if (!ReadRecordLine(record.PostalCode, "PLZ")) return false;
      if (!ReadRecordLine(record.City, "Stadt")) return false;
      if (!ReadRecordLine(record.Phone, "Telefon")) return false;
      if (!ReadRecordDate(record.Date)) return false;
      if (!ReadRecordLine(record.Time, "Zeit")) return false;
      if (!ReadRecordLine(record.SerialNumber, "Seriennummer")) return false;
      if (!Read(record.Id, "ID", kCustomer)) return false;
      if (!ReadPayment(record.Payment)) return false;
      if (!ReadRecordLine(record.Remark, "Bemerkung")) return false;
      set.Addresses.Add(record);
    }
    return AtEndAfterCustomers(countLine, count);
  }

  // Blank lines may follow the last customer, and the end-of-file mark of a DOS editor;
  // anything else would be lost at the next save.
  bool AtEndAfterCustomers(int countLine, long long count) {
    Expect("", kAfterCustomers);
    total_ = count;
    for (bool mark = false; in_.SkipSpace();) {
      tokenLine_ = in_.line();
      token_ = in_.TokenView(scratch_, 64);
      if (!mark && token_.find_first_not_of(kDosEndOfFile) == std::string_view::npos && !in_.cut()) {
        mark = true;
        continue;
      }
      return Fail(tokenLine_, Format(Ansi("weiterer Text \"%s\", die Anzahl der Kunden in Zeile %d ist %lld").c_str(),
                                     Excerpt(token_).c_str(), countLine, count));
    }
    return true;
  }

  TextReader& in_;
  std::optional<ParaFileDamage> damage_;
  const char* field_ = "";
  Kind kind_ = kPlain;
  long long index_ = 0;
  long long total_ = 0;
  std::string_view token_;  // the last token read
  std::string scratch_;
  std::string damageValue_;  // the value that was too long, if that was the damage
  int tokenLine_ = 0;
};

std::string DamageText(const std::string& path, const ParaFileDamage& damage) {
  return Ansi("Die Parameterdatei ") + path + Ansi(" ist beschädigt und wurde nicht geladen.\n") +
         Format("Zeile %d", damage.line) + ", " + damage.what + ": " + damage.reason + ".\n" +
         Ansi("Es wurde nichts geändert.");
}

// Whether a further file can be opened for reading (never blocks on a pipe).
bool CanOpenForReading(const std::string& path) {
  struct stat info {};
  const int fd = OpenRegularFile(ToNativePath(path), &info);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::optional<ParaFileDamage> ParseParaText(std::string_view bytes, TParaSet& out, std::size_t chunkSize) {
  TextReader reader(bytes, chunkSize);
  return ParaParser(reader).Parse(out);
}

void ResolveAgainstFile(TParaSet& set, const std::string& paraFile) {
  const std::string base = DirectoryOf(AbsolutePath(paraFile));
  // A "*" marks a path not chosen yet: it stays as it is.
  for (std::string* value : {&set.SourceFile, &set.TargetDir})
    if (!value->empty() && !ContainsWildcard(*value)) *value = AbsolutePath(*value, base);
}

namespace {

// Each further file that cannot be read is named, with the system's reason.
void CheckFurtherFiles(const TParaSet& set, UserFeedback& feedback) {
  const std::string directory = DirectoryOf(set.SourceFile);
  for (const TString& name : set.MoreFiles) {
    const std::string further = directory + name;
    if (!CanOpenForReading(further)) ShowFileError(feedback, OpenParaFileCaption(), further, kFileCannotRead, errno);
  }
}

}  // namespace

int ReadParaFile(const std::string& path, TParaSet& set, UserFeedback& feedback, FileStamp* stamp) {
  feedback.ShowStatus(Ansi(" öffne Parameterdatei..."));
  // A pipe or a device never ends or blocks: only regular files are read.
  struct stat info {};
  const int fd = OpenRegularFile(ToNativePath(path), &info);
  if (fd < 0) {
    ShowFileError(feedback, OpenParaFileCaption(), path, kFileCannotRead, errno);
    return kFileCannotRead;
  }

  TParaSet loaded;
  std::optional<ParaFileDamage> damage;
  bool readError = false;
  int readErrno = 0;
  {
    BusyScope busy(feedback);
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    TextReader reader(fd, size);
    damage = ParaParser(reader).Parse(loaded);
    readError = reader.readError();
    readErrno = errno;
    ::close(fd);
  }
  if (readError) {
    ShowFileError(feedback, OpenParaFileCaption(), path, kFileCannotRead, readErrno);
    return kFileCannotRead;
  }
  if (damage) {
    feedback.ShowError(OpenParaFileCaption(), DamageText(path, *damage));
    return kFileCannotRead;
  }

  set = std::move(loaded);
  if (stamp) *stamp = StampOf(info);
  ResolveAgainstFile(set, path);
  CheckFurtherFiles(set, feedback);
  return kFileDone;
}

int ReadParaBytes(std::string_view bytes, const std::string& name, TParaSet& set, UserFeedback& feedback) {
  TParaSet loaded;
  if (const auto damage = ParseParaText(bytes, loaded)) {
    feedback.ShowError(OpenParaFileCaption(), DamageText(name, *damage));
    return kFileCannotRead;
  }
  set = std::move(loaded);
  // Relative paths count from the current directory, where a file named "-" would lie.
  ResolveAgainstFile(set, "-");
  CheckFurtherFiles(set, feedback);
  return kFileDone;
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

// Longest payment text: a sign, eight digits, the point, six decimals; exponent
// notation is shorter.
constexpr std::size_t kMaxPaymentText = 32;

// Writes the payment as the file keeps it into `out` (room for kMaxPaymentText bytes)
// and returns the end.
char* PutPayment(char* out, float payment) {
  if (payment == 0.0f) {
    *out = '0';
    return out + 1;
  }
  const double value = static_cast<double>(payment);
  const double magnitude = std::fabs(value);
  // Not a number or infinite: never written, as UnwritableValue refuses it.
  if (!std::isfinite(value) || magnitude < 0.0001 || magnitude >= 10000000.0)
    return std::to_chars(out, out + kMaxPaymentText, payment, std::chars_format::scientific).ptr;

  // Six decimals, rounded half to even like printf. The product is exact: a float has
  // 24 significant bits and 10^6 needs 20, so the double holds it without rounding.
  const auto millionths = static_cast<std::uint64_t>(std::nearbyint(magnitude * 1e6));
  char* p = out;
  if (value < 0) *p++ = '-';
  p = std::to_chars(p, out + kMaxPaymentText, millionths / 1000000).ptr;
  std::uint64_t fraction = millionths % 1000000;
  if (fraction != 0) {
    int digits = 6;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    *p++ = '.';
    for (int i = digits - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    p += digits;
  }
  // From 16 on the spacing of floats exceeds twice the rounding error, so the text
  // always reads back to the same value; below, check it.
  if (magnitude < 16.0) {
    float back = 0.0f;
    std::from_chars(out, p, back);
    // Six decimals cannot tell this value from its neighbours: write it exactly.
    if (back != payment) return std::to_chars(out, out + kMaxPaymentText, payment, std::chars_format::fixed).ptr;
  }
  return p;
}

// Collects the file's bytes in a buffer and hands it to `flush` in pieces.
template <typename Sink>
class ChunkWriter {
 public:
  explicit ChunkWriter(Sink& flush) : flush_(flush), buffer_(kChunkSize + 1024) {}

  // One line: `text` and CR LF.
  void Line(std::string_view text) {
    char* p = Room(text.size() + 2);
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\r';
    p[text.size() + 1] = '\n';
    used_ += text.size() + 2;
  }

  void Integer(long long value) {
    char* p = Room(24);
    char* end = std::to_chars(p, p + 22, value).ptr;
    *end++ = '\r';
    *end++ = '\n';
    used_ += static_cast<std::size_t>(end - p);
  }

  void Payment(float payment) {
    char* p = Room(kMaxPaymentText + 2);
    char* end = PutPayment(p, payment);
    *end++ = '\r';
    *end++ = '\n';
    used_ += static_cast<std::size_t>(end - p);
  }

  void Flush() {
    if (used_) flush_(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  char* Room(std::size_t n) {
    if (used_ + n > buffer_.size()) {
      Flush();
      if (n > buffer_.size()) buffer_.resize(n);
    }
    return buffer_.data() + used_;
  }

  Sink& flush_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

// Writes the file's lines, handing them to `flush(std::string_view)` in pieces.
template <typename Flush>
void WriteParaText(const TParaSet& set, Flush&& flush) {
  ChunkWriter<std::remove_reference_t<Flush>> out(flush);
  out.Integer(set.CopyFiles);
  out.Integer(set.RecordCustomer);
  out.Integer(set.InsertName);
  out.Integer(set.InsertFirm);
  out.Line(set.SourceFile);
  out.Line(set.TargetDir);
  out.Integer(set.MoreFiles.Count());
  for (const TString& name : set.MoreFiles) out.Line(name);
  out.Integer(set.NamePos);
  out.Integer(set.FirmPos);
  out.Integer(set.NextNumber);
  out.Integer(set.CaesarKey1);
  out.Integer(set.CaesarKey2);
  out.Integer(set.CaesarKey3);
  out.Integer(set.ShiftStart);
  out.Integer(set.ShiftFeedback1);
  out.Integer(set.ShiftFeedback2);
  out.Integer(set.DateFormat);
  out.Line(set.ReleaseDate);
  out.Integer(set.Addresses.Count());
  out.Line(kCustomerMarker);
  for (const TAddressRecord& r : set.Addresses) {
    out.Integer(r.Number);
    out.Line(r.Name);
    out.Line(r.Firm);
    out.Line(r.Street);
    out.Line(r.PostalCode);
    out.Line(r.City);
    out.Line(r.Phone);
    out.Line(r.Date);
    out.Line(r.Time);
    out.Line(r.SerialNumber);
    out.Integer(r.Id);
    out.Payment(r.Payment);
    out.Line(r.Remark);
  }
  out.Flush();
}

// What is wrong with a path or file name that is written alone on its line and read
// back as that line with blanks at its ends trimmed (CP1252); nullopt when nothing is.
std::optional<std::string> NameLineProblem(std::string_view name) {
  if (name.find_first_of("\r\n") != std::string_view::npos) return Ansi("enthält einen Zeilenumbruch");
  if (name.empty()) return Ansi("ist leer");
  if (IsSpace(name.front()) || IsSpace(name.back()))
    return Ansi("beginnt oder endet mit einem Leerzeichen oder Tabulator");
  if (name.size() > kMaxPathLength) return Format(Ansi("länger als %zu Zeichen").c_str(), kMaxPathLength);
  return std::nullopt;
}

// The release date is read as a token: not empty, no blank.
std::optional<std::string> ReleaseDateProblem(std::string_view date) {
  if (date.find_first_of("\r\n") != std::string_view::npos) return Ansi("enthält einen Zeilenumbruch");
  if (date.empty()) return Ansi("ist leer");
  if (std::any_of(date.begin(), date.end(), IsSpace)) return Ansi("enthält ein Leerzeichen oder einen Tabulator");
  if (date.size() > TParaSet::kReleaseDateLength)
    return Format(Ansi("länger als %zu Zeichen").c_str(), TParaSet::kReleaseDateLength);
  return std::nullopt;
}

// `what` with the value it names.
ParaValueProblem Problem(const std::string& what, std::string_view value, std::string reason) {
  return {what + " \"" + Excerpt(value) + "\"", std::move(reason)};
}

std::string UnwritableText(const std::string& path, const ParaValueProblem& problem) {
  return Ansi("Die Parameterdatei ") + path + Ansi(" wurde nicht gespeichert.\n") + problem.what + ": " +
         problem.reason + Ansi(".\nEs wurde nichts geschrieben.");
}

}  // namespace

std::optional<ParaValueProblem> UnwritableValue(const TParaSet& set) {
  if (auto problem = NameLineProblem(set.SourceFile)) return Problem(Ansi("Quelldatei"), set.SourceFile, *problem);
  if (auto problem = NameLineProblem(set.TargetDir)) return Problem(Ansi("Zielverzeichnis"), set.TargetDir, *problem);
  const int files = set.MoreFiles.Count();
  if (files > std::numeric_limits<std::int16_t>::max())
    return ParaValueProblem{Ansi("Anzahl der weiteren Dateien"),
                            Format("%d, %s %d", files, Ansi("höchstens möglich sind").c_str(),
                                   static_cast<int>(std::numeric_limits<std::int16_t>::max()))};
  for (int i = 0; i < files; ++i) {
    const TString& name = set.MoreFiles.TextAt(i);
    if (auto problem = NameLineProblem(name))
      return Problem(Format("weitere Datei %d von %d", i + 1, files), name, *problem);
  }
  if (auto problem = ReleaseDateProblem(set.ReleaseDate))
    return Problem(Ansi("Freigabedatum"), set.ReleaseDate, *problem);
  // Record texts hold no line break (RecordText turns them into blanks) and are never
  // longer than the reader takes; numbers are written as the reader reads them, except
  // a payment that is no finite number.
  const int customers = set.Addresses.Count();
  for (int i = 0; i < customers; ++i) {
    const TAddressRecord& record = set.Addresses.At(i);
    if (!std::isfinite(record.Payment))
      return ParaValueProblem{Format("Kunde %d von %d (Nummer %d), Betrag", i + 1, customers, record.Number),
                              Ansi("keine endliche Zahl")};
  }
  return std::nullopt;
}

std::string PaymentFileText(float payment) {
  char buffer[kMaxPaymentText];
  return std::string(buffer, PutPayment(buffer, payment));
}

std::string ParaFileText(const TParaSet& set) {
  std::string text;
  WriteParaText(set, [&](std::string_view piece) { text += piece; });
  return text;
}

int WriteParaFile(const std::string& path, const TParaSet& set, UserFeedback& feedback, FileStamp* stamp) {
  feedback.ShowStatus(Ansi(" speichere Parameterdatei..."));
  if (const auto problem = UnwritableValue(set)) {
    feedback.ShowError(SaveParaFileCaption(), UnwritableText(path, *problem));
    return kFileCannotWrite;
  }
  const auto fail = [&](int error) {
    ShowFileError(feedback, SaveParaFileCaption(), path, kFileCannotWrite, error);
    return kFileCannotWrite;
  };

  // Only a regular file is saved to, never a device or pipe of that name.
  struct stat existing {};
  if (::stat(ToNativePath(path).c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    return fail(S_ISDIR(existing.st_mode) ? EISDIR : ENODEV);
  ReplaceFile out;
  errno = 0;
  if (out.Open(ToNativePath(path)) != ReplaceFile::Opened::kYes) return fail(errno);
  bool ok = true;
  {
    BusyScope busy(feedback);
    WriteParaText(set, [&](std::string_view piece) {
      if (ok) ok = WriteAll(out.fd(), piece.data(), piece.size());
    });
  }
  if (!ok || !out.Commit()) return fail(errno);
  if (stamp) {
    if (const auto written = StampOf(ToNativePath(path))) *stamp = *written;
  }
  return kFileDone;
}

}  // namespace vlx

#include "params/para_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx {

std::string OpenParaFileCaption() { return Ansi("Parameterdatei öffnen"); }
std::string SaveParaFileCaption() { return Ansi("Parameterdatei speichern"); }

std::string FileErrorText(const std::string& path, int code) {
  // The path keeps its case: the file system distinguishes it.
  if (code == kFileCannotRead)
    return Ansi("Dateifehler!\nPrüfen Sie, ob die Datei ") + path + Ansi(" existiert.");
  if (code == kFileCannotWrite)
    return Ansi("Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei ") + path +
           Ansi(" schreibgeschützt ist.");
  return {};
}

void ShowFileError(UserFeedback& feedback, const std::string& caption, const std::string& path, int code) {
  const std::string text = FileErrorText(path, code);
  if (!text.empty()) feedback.ShowError(caption, text);
}

// ---------------------------------------------------------------------------------------
// Reading

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
// Paths may be as long as the file system allows.
constexpr std::size_t kMaxPathLength = 4095;
// The marker is not examined; anything longer than this is not a marker line.
constexpr std::size_t kMaxMarkerLength = 255;
// A customer block has at least 13 line ends.
constexpr std::size_t kMinBlockBytes = 13;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Bytes of a parameter file, from memory or read from a file descriptor in chunks,
// with the current line number.
class TextReader {
 public:
  explicit TextReader(std::string_view memory)
      : begin_(memory.data()), pos_(begin_), end_(begin_ + memory.size()), remaining_(memory.size()) {}
  TextReader(int fd, std::size_t size) : fd_(fd), buffer_(kChunkSize), remaining_(size) {
    begin_ = pos_ = end_ = buffer_.data();
  }

  // At the end of the input: whether its last byte was a line end.
  bool EndedWithLineEnd() const { return end_ > begin_ && end_[-1] == '\n'; }

  bool readError() const { return readError_; }
  // Whether the last Token or Line was longer than the bytes it kept.
  bool cut() const { return cut_; }
  int line() const { return line_; }
  // Bytes not consumed yet (for a file: as far as its size at opening tells).
  std::size_t remaining() const { return remaining_ > consumed_ ? remaining_ - consumed_ : 0; }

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
    if (fd_ < 0 || readError_) return false;
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readError_ = true;
      if (n <= 0) return false;
      begin_ = pos_ = buffer_.data();
      end_ = pos_ + n;
      return true;
    }
  }

  int fd_ = -1;
  std::vector<char> buffer_;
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

class ParaParser {
 public:
  explicit ParaParser(TextReader& in) : in_(in) {}

  std::optional<ParaFileDamage> Parse(TParaSet& set) {
    if (!ReadAll(set)) return damage_;
    return std::nullopt;
  }

 private:
  bool Fail(int line, const std::string& reason) {
    damage_ = ParaFileDamage{line, what_, reason};
    return false;
  }

  // End of input while `what_` was expected; reported at the last line of the file.
  bool FailAtEnd() {
    const int last = in_.line() > 1 && in_.EndedWithLineEnd() ? in_.line() - 1 : in_.line();
    return Fail(last, Ansi("die Datei endet vorher"));
  }

  bool NextToken(std::size_t limit) {
    if (!in_.SkipSpace()) return FailAtEnd();
    tokenLine_ = in_.line();
    in_.Token(token_, limit);
    return true;
  }

  // An integer token within [min, max]. With `prefixOnly` the token may go on after the
  // number, and the rest of its line is skipped.
  bool ReadInteger(long long& value, long long min, long long max, bool prefixOnly = false) {
    if (!NextToken(64)) return false;
    const char* first = token_.data();
    const char* last = token_.data() + token_.size();
    if (first != last && *first == '+' && last - first > 1 && *(first + 1) != '-') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // A token cut at its limit is only trusted when the number ends before the cut.
    if (ec == std::errc::invalid_argument || (!prefixOnly && ptr != last) || (ptr == last && token_.size() > 64))
      return Fail(tokenLine_, Ansi("keine ganze Zahl: \"") + Excerpt(token_) + "\"");
    if (ec == std::errc::result_out_of_range || value < min || value > max)
      return Fail(tokenLine_, Format("%s %s %lld %s %lld", Excerpt(token_).c_str(), Ansi("liegt nicht zwischen").c_str(),
                                     min, "und", max));
    if (prefixOnly) return SkipRestOfLine();
    return true;
  }

  template <typename Int>
  bool Read(Int& member, const std::string& what) {
    what_ = what;
    long long value = 0;
    if (!ReadInteger(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max())) return false;
    member = static_cast<Int>(value);
    return true;
  }

  bool SkipRestOfLine() {
    in_.Line(line_, 0);
    return true;
  }

  // A path or file name: the rest of the line from the first non-blank, blanks at its
  // end trimmed.
  bool ReadPath(std::string& member, const std::string& what) {
    what_ = what;
    if (!in_.SkipSpace()) return FailAtEnd();
    const int line = in_.line();
    in_.Line(member, kMaxPathLength);
    while (!in_.cut() && !member.empty() && IsSpace(member.back())) member.pop_back();
    if (in_.cut() || member.size() > kMaxPathLength)
      return Fail(line, Format(Ansi("länger als %zu Zeichen").c_str(), kMaxPathLength));
    return true;
  }

  // A whole line of a customer block, at most `limit` characters.
  template <std::size_t N>
  bool ReadRecordLine(RecordText<N>& member, const char* what) {
    what_ = recordWhat_ + Ansi(what);
    const int line = in_.line();
    if (!in_.Line(line_, N)) return FailAtEnd();
    if (line_.size() > N) return Fail(line, Format(Ansi("länger als %zu Zeichen").c_str(), N));
    member = line_;
    return true;
  }

  bool ReadPayment(float& member) {
    what_ = recordWhat_ + Ansi("Betrag");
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
    if (!Read(set.CopyFiles, Ansi("Aktivität \"Dateien kopieren\""))) return false;
    if (!Read(set.RecordCustomer, Ansi("Aktivität \"Kundendaten festhalten\""))) return false;
    if (!Read(set.InsertName, Ansi("Aktivität \"Namen einfügen\""))) return false;
    if (!Read(set.InsertFirm, Ansi("Aktivität \"Firma einfügen\""))) return false;
    if (!ReadPath(set.SourceFile, Ansi("Quelldatei"))) return false;
    if (!ReadPath(set.TargetDir, Ansi("Zielverzeichnis"))) return false;

    what_ = Ansi("Anzahl der weiteren Dateien");
    long long fileCount = 0;
    if (!ReadInteger(fileCount, 0, std::numeric_limits<std::int16_t>::max())) return false;
    set.MoreFiles.Clear();
    std::string name;
    for (long long i = 1; i <= fileCount; ++i) {
      if (!ReadPath(name, Format("%s %lld %s %lld", Ansi("weitere Datei").c_str(), i, "von", fileCount))) return false;
      set.MoreFiles.Add(name);
    }

    if (!Read(set.NamePos, Ansi("Position des Namens"))) return false;
    if (!Read(set.FirmPos, Ansi("Position der Firma"))) return false;
    if (!Read(set.NextNumber, Ansi("nächste Kundennummer"))) return false;
    if (!Read(set.CaesarKey1, Ansi("Cäsar-Schlüssel 1"))) return false;
    if (!Read(set.CaesarKey2, Ansi("Cäsar-Schlüssel 2"))) return false;
    if (!Read(set.CaesarKey3, Ansi("Cäsar-Schlüssel 3"))) return false;
    if (!Read(set.ShiftStart, Ansi("Anfangswert des Schieberegisters"))) return false;
    if (!Read(set.ShiftFeedback1, Ansi("Rückführung 1"))) return false;
    if (!Read(set.ShiftFeedback2, Ansi("Rückführung 2"))) return false;
    if (!Read(set.DateFormat, Ansi("Datumsformat"))) return false;

    what_ = Ansi("Freigabedatum");
    if (!NextToken(TParaSet::kReleaseDateLength)) return false;
    if (token_.size() > TParaSet::kReleaseDateLength)
      return Fail(tokenLine_, Format(Ansi("länger als %zu Zeichen").c_str(), TParaSet::kReleaseDateLength));
    set.ReleaseDate = token_;

    what_ = Ansi("Anzahl der Kunden");
    long long count = 0;
    if (!ReadInteger(count, 0, std::numeric_limits<std::int32_t>::max())) return false;
    const int countLine = tokenLine_;

    what_ = Ansi("Kennzeile ") + kCustomerMarker;
    if (!NextToken(kMaxMarkerLength)) return false;

    set.Addresses.Clear();
    const std::size_t possible = in_.remaining() / kMinBlockBytes + 1;
    if (static_cast<std::size_t>(count) > possible)
      return Fail(countLine, Format(Ansi("Anzahl der Kunden: %lld, die Datei enthält weniger Kundendaten").c_str(), count));
    set.Addresses.Reserve(static_cast<std::size_t>(count));

    TAddressRecord record;
    for (long long i = 1; i <= count; ++i) {
      recordWhat_ = Format("%s %lld %s %lld, ", "Kunde", i, "von", count);
      what_ = recordWhat_ + Ansi("Nummer");
      long long number = 0;
      if (!ReadInteger(number, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), true))
        return false;
      record.Number = static_cast<std::int16_t>(number);
      if (!ReadRecordLine(record.Name, "Name")) return false;
      if (!ReadRecordLine(record.Firm, "Firma")) return false;
      if (!ReadRecordLine(record.Street, "Straße")) return false;
      if (!ReadRecordLine(record.PostalCode, "PLZ")) return false;
      if (!ReadRecordLine(record.City, "Stadt")) return false;
      if (!ReadRecordLine(record.Phone, "Telefon")) return false;
      if (!ReadRecordLine(record.Date, "Datum")) return false;
      if (!ReadRecordLine(record.Time, "Zeit")) return false;
      if (!ReadRecordLine(record.SerialNumber, "Seriennummer")) return false;
      if (!Read(record.Id, recordWhat_ + "ID")) return false;
      if (!ReadPayment(record.Payment)) return false;
      if (!ReadRecordLine(record.Remark, "Bemerkung")) return false;
      set.Addresses.Add(record);
    }
    return true;
  }

  TextReader& in_;
  std::optional<ParaFileDamage> damage_;
  std::string what_;
  std::string recordWhat_;
  std::string token_;
  std::string line_;
  int tokenLine_ = 0;
};

std::string DamageText(const std::string& path, const ParaFileDamage& damage) {
  return Ansi("Die Parameterdatei ") + path + Ansi(" ist beschädigt und wurde nicht geladen.\n") +
         Format("Zeile %d", damage.line) + ", " + damage.what + ": " + damage.reason + ".\n" +
         Ansi("Es wurde nichts geändert.");
}

// Whether a further file can be opened for reading (never blocks on a pipe).
bool CanOpenForReading(const std::string& path) {
  const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool ok = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return ok;
}

}  // namespace

std::optional<ParaFileDamage> ParseParaText(std::string_view bytes, TParaSet& out) {
  TextReader reader(bytes);
  return ParaParser(reader).Parse(out);
}

int ReadParaFile(const std::string& path, TParaSet& set, UserFeedback& feedback) {
  feedback.ShowStatus(Ansi(" öffne Parameterdatei..."));
  const int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    ShowFileError(feedback, OpenParaFileCaption(), path, kFileCannotRead);
    return kFileCannotRead;
  }

  TParaSet loaded;
  std::optional<ParaFileDamage> damage;
  bool readError = false;
  {
    BusyScope busy(feedback);
    const std::size_t size =
        S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : std::numeric_limits<std::size_t>::max();
    TextReader reader(fd, size);
    damage = ParaParser(reader).Parse(loaded);
    readError = reader.readError();
    ::close(fd);
  }
  if (readError) {
    ShowFileError(feedback, OpenParaFileCaption(), path, kFileCannotRead);
    return kFileCannotRead;
  }
  if (damage) {
    feedback.ShowError(OpenParaFileCaption(), DamageText(path, *damage));
    return kFileCannotRead;
  }

  set = std::move(loaded);
  const std::string directory = DirectoryOf(set.SourceFile);
  for (const TString& name : set.MoreFiles) {
    const std::string further = directory + name;
    if (!CanOpenForReading(further)) ShowFileError(feedback, OpenParaFileCaption(), further, kFileCannotRead);
  }
  return kFileDone;
}

// ---------------------------------------------------------------------------------------
// Writing

std::string PaymentFileText(float payment) {
  if (payment == 0.0f) return "0";
  char buffer[64];
  const double magnitude = std::fabs(static_cast<double>(payment));
  if (magnitude < 0.0001 || magnitude >= 10000000.0) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, payment, std::chars_format::scientific);
    return std::string(buffer, result.ptr);
  }
  auto result = std::to_chars(buffer, buffer + sizeof buffer, payment, std::chars_format::fixed, 6);
  char* end = result.ptr;
  while (end > buffer && end[-1] == '0') --end;
  if (end > buffer && end[-1] == '.') --end;
  float back = 0.0f;
  std::from_chars(buffer, end, back);
  if (back == payment) return std::string(buffer, end);
  // Six decimals cannot tell this value from its neighbours: write it exactly.
  result = std::to_chars(buffer, buffer + sizeof buffer, payment, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

namespace {

// Writes the file's lines into `out`, calling `flush(out)` whenever it holds a chunk.
template <typename Flush>
void WriteParaText(const TParaSet& set, std::string& out, Flush&& flush) {
  char number[32];
  const auto integer = [&](long long value) {
    const auto result = std::to_chars(number, number + sizeof number, value);
    out.append(number, result.ptr);
    out += "\r\n";
  };
  const auto text = [&](std::string_view value) {
    out += value;
    out += "\r\n";
  };
  integer(set.CopyFiles);
  integer(set.RecordCustomer);
  integer(set.InsertName);
  integer(set.InsertFirm);
  text(set.SourceFile);
  text(set.TargetDir);
  integer(set.MoreFiles.Count());
  for (const TString& name : set.MoreFiles) text(name);
  integer(set.NamePos);
  integer(set.FirmPos);
  integer(set.NextNumber);
  integer(set.CaesarKey1);
  integer(set.CaesarKey2);
  integer(set.CaesarKey3);
  integer(set.ShiftStart);
  integer(set.ShiftFeedback1);
  integer(set.ShiftFeedback2);
  integer(set.DateFormat);
  text(set.ReleaseDate);
  integer(set.Addresses.Count());
  text(kCustomerMarker);
  for (const TAddressRecord& r : set.Addresses) {
    integer(r.Number);
    text(r.Name);
    text(r.Firm);
    text(r.Street);
    text(r.PostalCode);
    text(r.City);
    text(r.Phone);
    text(r.Date);
    text(r.Time);
    text(r.SerialNumber);
    integer(r.Id);
    text(PaymentFileText(r.Payment));
    text(r.Remark);
    if (out.size() >= kChunkSize) flush(out);
  }
  flush(out);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string ParaFileText(const TParaSet& set) {
  std::string out;
  WriteParaText(set, out, [](std::string&) {});
  return out;
}

int WriteParaFile(const std::string& path, const TParaSet& set, UserFeedback& feedback) {
  feedback.ShowStatus(Ansi(" speichere Parameterdatei..."));
  const auto fail = [&] {
    ShowFileError(feedback, SaveParaFileCaption(), path, kFileCannotWrite);
    return kFileCannotWrite;
  };

  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = ToNativePath(path);
  if (fs::is_symlink(target, error)) {
    // Replace the file the link points to, not the link.
    const fs::path resolved = fs::weakly_canonical(target, error);
    if (error) return fail();
    target = resolved;
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (target.filename().empty() || (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0)))
    return fail();

  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail();
  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0;
  {
    BusyScope busy(feedback);
    std::string chunk;
    chunk.reserve(kChunkSize + 4096);
    WriteParaText(set, chunk, [&](std::string& out) {
      if (ok) ok = WriteAll(fd, out);
      out.clear();
    });
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temporary.c_str());
    return fail();
  }
  return kFileDone;
}

}  // namespace vlx

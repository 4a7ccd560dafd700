#include "krypto/cipher_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Bytes read and written per call; the whole operation stays far below 16 MiB.
constexpr std::size_t kBlockSize = 256 * 1024;
constexpr int kTextRange = kTextHigh - kTextLow + 1;  // 224

int Mod(long long x, int n) {
  const int r = static_cast<int>(x % n);
  return r < 0 ? r + n : r;
}

// A key term per position: v_0, v_1, ...; after `prefix` values the sequence repeats
// with `period`.
struct KeySequence {
  std::vector<std::int32_t> values;  // prefix + period values
  std::size_t prefix = 0;
  std::size_t period = 1;
};

// K(i) reduced to 16 bits. It repeats every 65536 positions, and every 256 positions
// modulo 256, so `period` 256 serves continuous mode.
KeySequence CaesarSequence(const CaesarKey& key, std::size_t period) {
  KeySequence sequence;
  sequence.period = period;
  sequence.values.resize(period);
  for (std::size_t i = 0; i < period; ++i)
    sequence.values[i] = static_cast<std::int16_t>(CaesarOffset(i, key.k1, key.k2, key.k3));
  return sequence;
}

// The register states s_0, s_1, ... . The state is a 16-bit value, so it repeats within
// 65537 steps; with the dialog's keys within 16.
KeySequence ShiftSequence(const ShiftKey& key) {
  KeySequence sequence;
  std::vector<std::int32_t> firstSeen(65536, -1);
  std::int16_t s = key.start;
  for (std::int32_t i = 0;; ++i) {
    const auto index = static_cast<std::uint16_t>(s);
    if (firstSeen[index] >= 0) {
      sequence.prefix = static_cast<std::size_t>(firstSeen[index]);
      sequence.period = static_cast<std::size_t>(i) - sequence.prefix;
      break;
    }
    firstSeen[index] = i;
    sequence.values.push_back(s);
    s = ShiftStep(s, key.feedback1, key.feedback2);
  }
  return sequence;
}

// data[j] += key[j] for n bytes, eight at a time without carries between the bytes.
void AddBytes(unsigned char* data, const unsigned char* key, std::size_t n) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  constexpr std::uint64_t kLow = ~kHigh;
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, data + j, 8);
    std::memcpy(&b, key + j, 8);
    const std::uint64_t sum = ((a & kLow) + (b & kLow)) ^ ((a ^ b) & kHigh);
    std::memcpy(data + j, &sum, 8);
  }
  for (; j < n; ++j) data[j] = static_cast<unsigned char>(data[j] + key[j]);
}

// Continuous mode: adds sign * v_i modulo 256 to byte i of the stream, i running on
// across calls. The periodic part of the key stream is laid out once, a block long.
class ByteAdder {
 public:
  ByteAdder(const KeySequence& sequence, int sign) : period_(sequence.period) {
    head_.resize(sequence.prefix);
    for (std::size_t i = 0; i < sequence.prefix; ++i)
      head_[i] = static_cast<unsigned char>(sign * sequence.values[i]);
    cycle_.resize(kBlockSize + period_);
    for (std::size_t j = 0; j < cycle_.size(); ++j)
      cycle_[j] = static_cast<unsigned char>(sign * sequence.values[sequence.prefix + j % period_]);
  }

  // n is at most kBlockSize.
  void Apply(unsigned char* data, std::size_t n) {
    while (n > 0 && position_ < head_.size()) {
      *data = static_cast<unsigned char>(*data + head_[position_]);
      ++data;
      ++position_;
      --n;
    }
    if (n == 0) return;
    const std::size_t phase = static_cast<std::size_t>((position_ - head_.size()) % period_);
    AddBytes(data, cycle_.data() + phase, n);
    position_ += n;
  }

 private:
  std::vector<unsigned char> head_;
  std::vector<unsigned char> cycle_;
  std::size_t period_;
  std::uint64_t position_ = 0;
};

// Line-wise mode: character c at line position i becomes 32 + ((c - 32) + sign * v_i) mod 224.
// The first positions of a line, where nearly all characters are, use a table per position.
class LineMapper {
 public:
  static constexpr std::size_t kTabled = 256;

  LineMapper(const KeySequence& sequence, int sign) : prefix_(sequence.prefix), period_(sequence.period) {
    terms_.resize(sequence.values.size());
    for (std::size_t j = 0; j < terms_.size(); ++j)
      terms_[j] = static_cast<unsigned char>(Mod(sign * static_cast<long long>(sequence.values[j]), kTextRange));
    table_.resize(kTabled * 256);
    for (std::size_t i = 0; i < kTabled; ++i)
      for (int c = 0; c < 256; ++c) table_[i * 256 + c] = Compute(i, static_cast<unsigned char>(c));
  }

  unsigned char Map(std::uint64_t i, unsigned char c) const {
    return i < kTabled ? table_[i * 256 + c] : Compute(i, c);
  }

 private:
  unsigned char Compute(std::uint64_t i, unsigned char c) const {
    const std::size_t index =
        i < prefix_ ? static_cast<std::size_t>(i) : prefix_ + static_cast<std::size_t>((i - prefix_) % period_);
    int v = c - kTextLow + terms_[index];  // -32 .. 446
    if (v < 0) v += kTextRange;
    if (v >= kTextRange) v -= kTextRange;
    return static_cast<unsigned char>(kTextLow + v);
  }

  std::size_t prefix_;
  std::size_t period_;
  std::vector<unsigned char> terms_;
  std::vector<unsigned char> table_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct OpenFiles {
  FilePtr in;
  FilePtr out;
  std::uint64_t length = 0;  // of the input when it was opened
};

int Open(std::string_view input, std::string_view output, OpenFiles& files) {
  const fs::path inPath = ToNativePath(input);
  const fs::path outPath = ToNativePath(output);
  std::error_code error;
  {
    FilePtr probe(std::fopen(inPath.c_str(), "rb"));
    if (!probe) return kKryptoCannotRead;
    const fs::file_status status = fs::status(inPath, error);
    if (error || fs::is_directory(status)) return kKryptoCannotRead;
    files.length = fs::is_regular_file(status) ? fs::file_size(inPath, error) : 0;
    if (error) files.length = 0;
  }
  // Creating the output empties it, so an output that is the input itself (under any
  // name: same device and inode) is refused before anything is opened for writing.
  if (fs::equivalent(inPath, outPath, error) && !error) return kKryptoOutputIsInput;

  files.in.reset(std::fopen(inPath.c_str(), "rb"));
  if (!files.in) return kKryptoCannotRead;
  files.out.reset(std::fopen(outPath.c_str(), "wb"));
  if (!files.out) return kKryptoCannotWrite;
  // Whole blocks are read and written at a time; stream buffers would only copy them.
  std::setvbuf(files.in.get(), nullptr, _IONBF, 0);
  std::setvbuf(files.out.get(), nullptr, _IONBF, 0);
  return kKryptoDone;
}

int Percent(std::uint64_t count, std::uint64_t length) {
  return static_cast<int>(std::min<std::uint64_t>(100, count * 100 / length));
}

// The input is complete: close both files, then the final report.
int Finish(OpenFiles& files, ProgressReceiver& progress) {
  files.in.reset();
  if (std::fclose(files.out.release()) != 0) return kKryptoCannotWrite;
  progress.ShowPercent(100);
  return kKryptoDone;
}

bool Write(OpenFiles& files, const unsigned char* data, std::size_t n) {
  return n == 0 || std::fwrite(data, 1, n, files.out.get()) == n;
}

int RunContinuous(ProgressReceiver& progress, std::string_view input, std::string_view output,
                  const KeySequence& sequence, int sign) {
  OpenFiles files;
  if (const int result = Open(input, output, files); result != kKryptoDone) return result;
  ByteAdder adder(sequence, sign);
  std::vector<unsigned char> buffer(kBlockSize);
  // Byte by byte, a report falls due whenever the report counter reaches 5 % of the
  // length, that is every ceil(L / 20) bytes.
  const std::uint64_t length = files.length;
  const std::uint64_t step = (length + 19) / 20;
  std::uint64_t total = 0;
  std::uint64_t nextReport = step;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), files.in.get());
    if (n == 0) {
      if (std::ferror(files.in.get())) return kKryptoCannotRead;
      break;
    }
    adder.Apply(buffer.data(), n);
    total += n;
    if (length > 0) {
      for (; nextReport <= total; nextReport += step) progress.ShowPercent(Percent(nextReport, length));
    }
    if (!Write(files, buffer.data(), n)) return kKryptoCannotWrite;
  }
  return Finish(files, progress);
}

// Bytes that end a run of ordinary characters in a DOS text line.
constexpr std::array<bool, 256> kLineSpecial = [] {
  std::array<bool, 256> special{};
  special[0] = special[10] = special[13] = special[26] = true;
  return special;
}();

int RunLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
             const KeySequence& sequence, int sign) {
  OpenFiles files;
  if (const int result = Open(input, output, files); result != kKryptoDone) return result;
  const LineMapper mapper(sequence, sign);
  std::vector<unsigned char> in(kBlockSize);
  std::vector<unsigned char> out(2 * kBlockSize + 2);  // every byte a line feed at worst

  const std::uint64_t length = files.length;
  std::uint64_t reportCounter = 0;
  std::uint64_t total = 0;
  std::uint64_t position = 0;  // in the current line: its characters so far
  bool lineStarted = false;    // a byte of the line was read (carriage returns do not count)
  bool lineCut = false;        // a NUL ended the line's text; the rest up to its end is dropped
  bool endOfText = false;      // byte 26 seen

  const auto endLine = [&](std::size_t& o) {
    reportCounter += position;
    total += position;
    if (length > 0 && reportCounter * 100 / length >= 5) {
      progress.ShowPercent(Percent(total, length));
      reportCounter = 0;
    }
    out[o++] = 13;
    out[o++] = 10;
    position = 0;
    lineStarted = false;
    lineCut = false;
  };

  while (!endOfText) {
    const std::size_t n = std::fread(in.data(), 1, in.size(), files.in.get());
    if (n == 0) {
      if (std::ferror(files.in.get())) return kKryptoCannotRead;
      break;
    }
    std::size_t o = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const unsigned char c = in[j];
      if (!kLineSpecial[c]) {
        lineStarted = true;
        if (!lineCut) out[o++] = mapper.Map(position++, c);
      } else if (c == 10) {
        endLine(o);
      } else if (c == 0) {
        lineStarted = true;
        lineCut = true;
      } else if (c == 26) {
        endOfText = true;
        break;
      }
      // carriage returns are dropped
    }
    if (!Write(files, out.data(), o)) return kKryptoCannotWrite;
  }
  if (lineStarted) {
    std::size_t o = 0;
    endLine(o);
    if (!Write(files, out.data(), o)) return kKryptoCannotWrite;
  }
  return Finish(files, progress);
}

}  // namespace

int CaesarEncryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output,
                      const CaesarKey& key) {
  return RunContinuous(progress, input, output, CaesarSequence(key, 256), +1);
}

int CaesarDecryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output,
                      const CaesarKey& key) {
  return RunContinuous(progress, input, output, CaesarSequence(key, 256), -1);
}

int ShiftEncryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output,
                     const ShiftKey& key) {
  return RunContinuous(progress, input, output, ShiftSequence(key), +1);
}

int ShiftDecryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output,
                     const ShiftKey& key) {
  return RunContinuous(progress, input, output, ShiftSequence(key), -1);
}

int CaesarEncryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
                       const CaesarKey& key) {
  return RunLines(progress, input, output, CaesarSequence(key, 65536), +1);
}

int CaesarDecryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
                       const CaesarKey& key) {
  return RunLines(progress, input, output, CaesarSequence(key, 65536), -1);
}

int ShiftEncryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
                      const ShiftKey& key) {
  return RunLines(progress, input, output, ShiftSequence(key), +1);
}

int ShiftDecryptLines(ProgressReceiver& progress, std::string_view input, std::string_view output,
                      const ShiftKey& key) {
  return RunLines(progress, input, output, ShiftSequence(key), -1);
}

std::string KryptoOutputPath(std::string_view input, bool encrypt) {
  const PathParts parts = SplitPath(input);
  return parts.directory + parts.name + (encrypt ? ".enc" : ".dec");
}

std::string OutputIsInputMessage(std::string_view path) {
  return Format(Ansi("Dateifehler!\nDie Ausgabedatei %s ist die Eingabedatei selbst und wird nicht "
                     "überschrieben.").c_str(),
                std::string(path).c_str());
}

}  // namespace vlx

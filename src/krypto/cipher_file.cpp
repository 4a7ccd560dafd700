#include "krypto/cipher_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "krypto/line_kernels.h"
#include "platform/ansi_text.h"
#include "platform/cp1252.h"
#include "platform/path.h"
#include "platform/replace_file.h"

namespace vlx {
namespace {

// Bytes read and written per call (the fastest size measured); the whole operation stays
// far below 16 MiB.
constexpr std::size_t kBlockSize = 256 * 1024;
// Continuous mode: read, transformed and written in chunks of this size, this many of them
// on the way at a time (measured: 128 to 512 KiB equally fast, 64 KiB and 1 MiB slower).
// Line-wise mode has as many output chunks on the way, each from a block of input.
constexpr std::size_t kContinuousChunk = 256 * 1024;
constexpr std::size_t kContinuousChunks = 4;
// The periodic key stream is laid out this long (plus one period) and applied in pieces.
constexpr std::size_t kKeyChunk = 4096;
constexpr int kTextRange = kTextHigh - kTextLow + 1;  // 224
// Line-wise mode: the key terms are laid out for line positions up to this one, so that
// lines of usual length never need the periodic continuation (a division per step).
constexpr std::size_t kLineDirect = 65536;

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

// data[j] += key[j] for n bytes. The fixed-length inner loop lets the compiler use
// vector instructions, on x86-64 in a second version for AVX2 chosen at run time.
// (Not under ThreadSanitizer: it cannot run the version chooser, which runs before it starts.)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_THREAD__)
#define VLX_VECTOR_VERSIONS __attribute__((target_clones("avx2", "default")))
#else
#define VLX_VECTOR_VERSIONS
#endif
VLX_VECTOR_VERSIONS void AddBytes(unsigned char* __restrict data, const unsigned char* __restrict key, std::size_t n) {
  constexpr std::size_t kLanes = 64;
  std::size_t j = 0;
  for (; j + kLanes <= n; j += kLanes) {
    unsigned char* __restrict d = data + j;
    const unsigned char* __restrict k = key + j;
    for (std::size_t lane = 0; lane < kLanes; ++lane) d[lane] = static_cast<unsigned char>(d[lane] + k[lane]);
  }
  for (; j < n; ++j) data[j] = static_cast<unsigned char>(data[j] + key[j]);
}

// Continuous mode: adds sign * v_i modulo 256 to byte i of the stream, i running on
// across calls. The periodic part of the key stream is laid out once, a piece long.
class ByteAdder {
 public:
  ByteAdder(const KeySequence& sequence, int sign) : period_(sequence.period) {
    head_.resize(sequence.prefix);
    for (std::size_t i = 0; i < sequence.prefix; ++i) head_[i] = static_cast<unsigned char>(sign * sequence.values[i]);
    cycle_.resize(kKeyChunk + period_);
    for (std::size_t j = 0; j < cycle_.size(); ++j)
      cycle_[j] = static_cast<unsigned char>(sign * sequence.values[sequence.prefix + j % period_]);
  }

  void Apply(unsigned char* data, std::size_t n) {
    while (n > 0 && position_ < head_.size()) {
      *data = static_cast<unsigned char>(*data + head_[position_]);
      ++data;
      ++position_;
      --n;
    }
    std::size_t phase = static_cast<std::size_t>((position_ - head_.size()) % period_);
    position_ += n;
    while (n > 0) {
      const std::size_t piece = std::min(n, kKeyChunk);
      AddBytes(data, cycle_.data() + phase, piece);
      phase = (phase + piece) % period_;
      data += piece;
      n -= piece;
    }
  }

 private:
  std::vector<unsigned char> head_;
  std::vector<unsigned char> cycle_;
  std::size_t period_;
  std::uint64_t position_ = 0;
};

// The index of the first byte below 32 in p[0..n), or n. Words of eight bytes without
// such a byte are skipped at once.
std::size_t FindControl(const unsigned char* p, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + j, 8);
    if (((w - kOnes * kTextLow) & ~w & kHigh) != 0) break;  // a byte below 32 in this word
  }
  for (; j < n; ++j)
    if (p[j] < kTextLow) return j;
  return n;
}

// Line-wise mode: character c at line position i becomes 32 + ((c - 32) + t_i) mod 224,
// t_i = sign * v_i mod 224. Lines of characters 32..255 go through the fastest kernel.
class LineMapper {
 public:
  LineMapper(const KeySequence& sequence, int sign) : kernel_(FastestLineKernel()) {
    const std::size_t direct = std::max(sequence.prefix + sequence.period, kLineDirect);
    const std::size_t count = direct + kLineLanes;
    subtract_.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t index =
          j < sequence.prefix + sequence.period ? j : sequence.prefix + (j - sequence.prefix) % sequence.period;
      subtract_[j] = static_cast<unsigned char>(kTextRange -
                                                Mod(sign * static_cast<long long>(sequence.values[index]), kTextRange));
    }
    terms_ = {subtract_.data(), sequence.prefix, sequence.period, direct};
  }

  void MapLines(LineCursor& cursor, const unsigned char* in, std::size_t n, unsigned char* out) const {
    kernel_(terms_, cursor, in, n, out);
  }

  // Any character, one at a time.
  unsigned char Map(std::uint64_t i, unsigned char c) const {
    int v = c - kTextLow + (kTextRange - subtract_[terms_.IndexOf(i)]);  // -32 .. 446
    if (v < 0) v += kTextRange;
    if (v >= kTextRange) v -= kTextRange;
    return static_cast<unsigned char>(kTextLow + v);
  }

 private:
  LineKernel kernel_;
  std::vector<unsigned char> subtract_;
  LineTerms terms_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct OpenFiles {
  FilePtr in;
  // Takes the place of an existing output only when complete; a link there gives way.
  ReplaceFile out{ReplaceFile::AtLink::kReplace};
  std::uint64_t length = 0;  // of the input when it was opened
};

int Open(std::string_view input, std::string_view output, OpenFiles& files) {
  struct stat info {};
  const int in = OpenRegularFile(ToNativePath(input), &info);
  if (in < 0) return kKryptoCannotRead;
  files.in.reset(::fdopen(in, "rb"));
  if (!files.in) {
    ::close(in);
    return kKryptoCannotRead;
  }
  files.length = static_cast<std::uint64_t>(info.st_size);
  // An output that is the input itself (under any name) is refused before anything is
  // created.
  const FileIdentity inputFile{info.st_dev, info.st_ino};
  switch (files.out.Open(ToNativePath(output), &inputFile)) {
    case ReplaceFile::Opened::kYes:
      break;
    case ReplaceFile::Opened::kExcluded:
      return kKryptoOutputIsInput;
    case ReplaceFile::Opened::kFailed:
      return kKryptoCannotWrite;
  }
  // Whole blocks are read at a time; a stream buffer would only copy them.
  std::setvbuf(files.in.get(), nullptr, _IONBF, 0);
  return kKryptoDone;
}

int Percent(std::uint64_t count, std::uint64_t length) {
  return static_cast<int>(std::min<std::uint64_t>(100, count * 100 / length));
}

// The input is complete: the output takes its place, then the final report.
int Finish(OpenFiles& files, ProgressReceiver& progress) {
  files.in.reset();
  if (!files.out.Commit()) return kKryptoCannotWrite;
  progress.ShowPercent(100);
  return kKryptoDone;
}

bool Write(OpenFiles& files, const unsigned char* data, std::size_t n) { return files.out.Write(data, n); }

// Writes the output on a thread of its own while the caller reads and transforms the
// next chunks: the write into the page cache costs as much as all the rest together.
// Chunks are written in the order handed over; after a failed write nothing more is
// written. Without a thread (it cannot be started) every chunk is written at once.
class ChunkWriter {
 public:
  explicit ChunkWriter(OpenFiles& files) : files_(files) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }

  // Waits for the chunks handed over, then ends the thread.
  ~ChunkWriter() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  ChunkWriter(const ChunkWriter&) = delete;
  ChunkWriter& operator=(const ChunkWriter&) = delete;

  // Waits until fewer than `limit` chunks are waiting or being written.
  void WaitForLessThan(std::size_t limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return queue_.size() < limit; });
  }

  // Hands over data[0..n); it stays untouched until the chunk is written.
  void Submit(const unsigned char* data, std::size_t n) {
    if (!thread_.joinable()) {
      if (!failed_ && Write(files_, data, n)) {
        ++written_;
      } else if (!failed_) {
        failed_ = true;
        error_ = errno;
      }
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back({data, n});
    }
    wake_.notify_one();
  }

  // The number of chunks written so far, all of them without error.
  std::uint64_t Written() {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }

  // After a failed write errno tells the caller why, as if it had written itself.
  bool Failed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) errno = error_;
    return failed_;
  }

 private:
  struct Chunk {
    const unsigned char* data;
    std::size_t size;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty() || stop_; });
      if (queue_.empty()) return;
      const Chunk chunk = queue_.front();
      const bool skip = failed_;
      lock.unlock();
      const bool written = !skip && Write(files_, chunk.data, chunk.size);
      const int error = errno;
      lock.lock();
      queue_.pop_front();
      if (written) {
        ++written_;
      } else if (!skip) {
        failed_ = true;
        error_ = error;
      }
      done_.notify_one();
    }
  }

  OpenFiles& files_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a chunk or the end for the thread
  std::condition_variable done_;  // a chunk written, for the caller
  std::deque<Chunk> queue_;       // the front one is being written
  std::uint64_t written_ = 0;
  bool failed_ = false;
  int error_ = 0;  // errno of the failed write
  bool stop_ = false;
  std::thread thread_;
};

int RunContinuous(ProgressReceiver& progress, std::string_view input, std::string_view output,
                  const KeySequence& sequence, int sign) {
  OpenFiles files;
  if (const int result = Open(input, output, files); result != kKryptoDone) return result;
  ByteAdder adder(sequence, sign);
  std::vector<unsigned char> buffers(kContinuousChunks * kContinuousChunk);
  // Byte by byte, a report falls due whenever the report counter reaches 5 % of the
  // length, that is every ceil(L / 20) bytes.
  const std::uint64_t length = files.length;
  const std::uint64_t step = (length + 19) / 20;
  std::uint64_t nextReport = step;
  // The reports of a chunk are made once every chunk before it is written, as if each
  // chunk were written right after its reports: a failed write is followed by none.
  std::deque<std::uint64_t> unreported;  // the input count at the end of each such chunk
  std::uint64_t reported = 0;            // chunks reported
  const auto report = [&](std::uint64_t written) {
    for (; !unreported.empty() && reported <= written; ++reported, unreported.pop_front()) {
      if (length == 0) continue;
      for (; nextReport <= unreported.front(); nextReport += step) progress.ShowPercent(Percent(nextReport, length));
    }
  };
  ChunkWriter writer(files);  // after the buffers: it ends before they go
  std::uint64_t total = 0;
  for (std::size_t slot = 0;; slot = (slot + 1) % kContinuousChunks) {
    writer.WaitForLessThan(kContinuousChunks);  // the slot's previous chunk is written
    report(writer.Written());
    if (writer.Failed()) return kKryptoCannotWrite;
    unsigned char* chunk = buffers.data() + slot * kContinuousChunk;
    const std::size_t n = std::fread(chunk, 1, kContinuousChunk, files.in.get());
    if (n == 0) {
      if (std::ferror(files.in.get())) {
        // Reading stops here; the chunks before it are written first.
        writer.WaitForLessThan(1);
        report(writer.Written());
        return writer.Failed() ? kKryptoCannotWrite : kKryptoCannotRead;
      }
      break;
    }
    adder.Apply(chunk, n);
    total += n;
    unreported.push_back(total);
    report(writer.Written());
    writer.Submit(chunk, n);
  }
  writer.WaitForLessThan(1);
  report(writer.Written());
  if (writer.Failed()) return kKryptoCannotWrite;
  return Finish(files, progress);
}

// A line-wise operation between two blocks of input.
class LineTransformer {
 public:
  LineTransformer(const KeySequence& sequence, int sign, ProgressReceiver& progress, std::uint64_t length)
      : mapper_(sequence, sign), progress_(progress), length_(length) {
    // A report falls due when report counter * 100 / L is 5 or more, that is when the
    // counter reaches ceil(L / 20).
    if (length > 0) cursor_.reportStep = (length + 19) / 20;
  }

  bool EndOfText() const { return endOfText_; }

  // Transforms in[0..n) into out (CR LF after every line); returns the output length.
  std::size_t Block(const unsigned char* in, std::size_t n, unsigned char* out) {
    cursor_.in = 0;
    cursor_.out = 0;
    while (cursor_.in < n) {
      if (cut_) {
        cursor_.in += FindControl(in + cursor_.in, n - cursor_.in);
      } else {
        mapper_.MapLines(cursor_, in, n, out);
        if (cursor_.reportDue) {
          Report();
          continue;
        }
      }
      if (cursor_.in == n) break;
      // A byte below 32 that does not simply end a line.
      const unsigned char c = in[cursor_.in++];
      if (c == 10) {
        EndLine(out);
      } else if (c == 26) {
        endOfText_ = true;
        break;
      } else if (c == 0) {
        cut_ = true;
      } else if (c != 13 && !cut_) {  // carriage returns are dropped
        out[cursor_.out++] = mapper_.Map(cursor_.position++, c);
      }
    }
    return cursor_.out;
  }

  // After the last block: the last line when it has no line end. Returns the output length.
  std::size_t Finish(unsigned char* out) {
    cursor_.out = 0;
    if (cut_ || cursor_.position > 0) EndLine(out);
    return cursor_.out;
  }

 private:
  void EndLine(unsigned char* out) {
    out[cursor_.out++] = 13;
    out[cursor_.out++] = 10;
    cursor_.reportCounter += cursor_.position;
    cursor_.total += cursor_.position;
    cursor_.position = 0;
    cut_ = false;
    if (cursor_.reportCounter >= cursor_.reportStep) Report();
  }

  void Report() {
    progress_.ShowPercent(Percent(cursor_.total, length_));
    cursor_.reportCounter = 0;
    cursor_.reportDue = false;
  }

  const LineMapper mapper_;
  ProgressReceiver& progress_;
  std::uint64_t length_;
  LineCursor cursor_;
  bool cut_ = false;        // a NUL ended the line's text; the rest up to its end is dropped
  bool endOfText_ = false;  // byte 26 seen
};

// Holds back the reports of a line-wise operation: each is made once every chunk before
// its own is written, as if every chunk were written right after its reports.
class HeldReports : public ProgressReceiver {
 public:
  explicit HeldReports(ProgressReceiver& target) : target_(target) {}

  void ShowPercent(int percent) override { held_.push_back({chunk_, percent}); }

  // The reports from now on belong to this chunk.
  void StartChunk(std::uint64_t chunk) { chunk_ = chunk; }

  // Makes the reports of the chunks up to `chunk`.
  void Release(std::uint64_t chunk) {
    for (; !held_.empty() && held_.front().chunk <= chunk; held_.pop_front())
      target_.ShowPercent(held_.front().percent);
  }

 private:
  struct Report {
    std::uint64_t chunk;
    int percent;
  };
  ProgressReceiver& target_;
  std::deque<Report> held_;
  std::uint64_t chunk_ = 0;
};

int RunLines(ProgressReceiver& progress, std::string_view input, std::string_view output, const KeySequence& sequence,
             int sign) {
  OpenFiles files;
  if (const int result = Open(input, output, files); result != kKryptoDone) return result;
  HeldReports reports(progress);
  LineTransformer transformer(sequence, sign, reports, files.length);
  std::vector<unsigned char> in(kBlockSize + kLineLanes);
  constexpr std::size_t kOutputSize = 2 * kBlockSize + 2 + kLineLanes;  // every byte a line feed at worst
  std::vector<unsigned char> buffers(kContinuousChunks * kOutputSize);
  ChunkWriter writer(files);  // after the buffers: it ends before they go
  // The output buffer of chunk `chunk`, once the chunk that used it before is written.
  const auto nextBuffer = [&](std::uint64_t chunk) -> unsigned char* {
    writer.WaitForLessThan(kContinuousChunks);
    reports.Release(writer.Written());
    if (writer.Failed()) return nullptr;
    reports.StartChunk(chunk);
    return buffers.data() + (chunk % kContinuousChunks) * kOutputSize;
  };
  std::uint64_t chunk = 0;
  for (; !transformer.EndOfText(); ++chunk) {
    unsigned char* out = nextBuffer(chunk);
    if (out == nullptr) return kKryptoCannotWrite;
    const std::size_t n = std::fread(in.data(), 1, kBlockSize, files.in.get());
    if (n == 0) {
      if (std::ferror(files.in.get())) {
        // Reading stops here; the chunks before it are written first.
        writer.WaitForLessThan(1);
        reports.Release(writer.Written());
        return writer.Failed() ? kKryptoCannotWrite : kKryptoCannotRead;
      }
      break;
    }
    const std::size_t size = transformer.Block(in.data(), n, out);
    reports.Release(writer.Written());
    writer.Submit(out, size);
  }
  unsigned char* out = nextBuffer(chunk);
  if (out == nullptr) return kKryptoCannotWrite;
  writer.Submit(out, transformer.Finish(out));
  writer.WaitForLessThan(1);
  reports.Release(writer.Written());
  if (writer.Failed()) return kKryptoCannotWrite;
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

int ShiftEncryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output, const ShiftKey& key) {
  return RunContinuous(progress, input, output, ShiftSequence(key), +1);
}

int ShiftDecryptFile(ProgressReceiver& progress, std::string_view input, std::string_view output, const ShiftKey& key) {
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

}  // namespace vlx

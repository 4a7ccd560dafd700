/*
 * Tests the eight file operations (Caesar or shift register, whole file or line-wise, encrypt or
 * decrypt) against the reference implementation and against unusual or failing files. RunOperation
 * turns an Operation row into a call of the matching function, narrowing the reference's six keys
 * to the 16-bit key structs. Reference picks the reference result, whose output, progress list and
 * report positions the tests compare with. The FileOperation fixture writes the input, clears the
 * Recorder and runs one operation per Process call; it is instantiated for all eight rows, then
 * for the four continuous and the four line-wise rows. Later tests cover the output file itself:
 * links, owner and permissions, kills mid-run, and the default output name.
 */
#include "krypto/cipher_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "krypto/krypto_reference.h"
#include "support/case_name.h"
#include "support/kill_child.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Keeps every reported percentage in order, so a test can compare the whole sequence with the
// reference's progress list.
struct Recorder : ProgressReceiver {
  void ShowPercent(int percent) override { percents.push_back(percent); }
  std::vector<int> percents;
};

// One row per file function; the three flags choose cipher, mode and direction in RunOperation and
// Reference, and name is printed as the case name.
struct Operation {
  const char* name;
  bool caesar;
  bool lines;
  bool encrypt;
};

// The first four rows are the continuous operations and the last four the line-wise ones;
// ContinuousMode, LineMode and the tests picking kOperations[0], [2], [4] and [6] depend on this
// order.
const Operation kOperations[] = {
    {"CaesarEncryptFile", true, false, true}, {"CaesarDecryptFile", true, false, false},
    {"ShiftEncryptFile", false, false, true}, {"ShiftDecryptFile", false, false, false},
    {"CaesarEncryptLines", true, true, true}, {"CaesarDecryptLines", true, true, false},
    {"ShiftEncryptLines", false, true, true}, {"ShiftDecryptLines", false, true, false},
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

int RunOperation(const Operation& op, ProgressReceiver& progress, const std::string& in, const std::string& out,
                 const test::ref::Keys& k) {
  // Every key set used here, including the ones outside the dialog ranges, fits in std::int16_t,
  // so the narrowed keys equal the reference's ints.
  const CaesarKey caesar{static_cast<std::int16_t>(k.k1), static_cast<std::int16_t>(k.k2),
                         static_cast<std::int16_t>(k.k3)};
  const ShiftKey shift{static_cast<std::int16_t>(k.start), static_cast<std::int16_t>(k.f1),
                       static_cast<std::int16_t>(k.f2)};
  // Continuous cases are handled first; the last line covers the one remaining case, the line-wise
  // shift register.
  if (op.caesar && !op.lines)
    return op.encrypt ? CaesarEncryptFile(progress, in, out, caesar) : CaesarDecryptFile(progress, in, out, caesar);
  if (!op.caesar && !op.lines)
    return op.encrypt ? ShiftEncryptFile(progress, in, out, shift) : ShiftDecryptFile(progress, in, out, shift);
  if (op.caesar)
    return op.encrypt ? CaesarEncryptLines(progress, in, out, caesar) : CaesarDecryptLines(progress, in, out, caesar);
  return op.encrypt ? ShiftEncryptLines(progress, in, out, shift) : ShiftDecryptLines(progress, in, out, shift);
}

test::ref::Result Reference(const Operation& op, const std::string& data, const test::ref::Keys& keys) {
  return op.lines ? test::ref::Lines(data, op.caesar, op.encrypt, keys)
                  : test::ref::Continuous(data, op.caesar, op.encrypt, keys);
}

// Random bytes; for the line-wise mode text-like: frequent line ends, no byte 26.
std::string RandomInput(const Operation& op, std::size_t size, unsigned seed) {
  // A fixed seed makes the data, and so any failure, repeat from run to run.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255), lineEnd(0, 40);
  std::string data(size, '\0');
  for (char& c : data) {
    c = static_cast<char>(byte(random));
    // Byte 26 ends the text in line mode (see DosTextConventions), so it is removed outright to
    // keep the whole random input in play.
    if (op.lines && c == 26) c = 'x';
    // lineEnd is 0 with probability 1/41, giving lines of about 40 bytes.
    if (op.lines && lineEnd(random) == 0) c = '\n';
  }
  return data;
}

// Sets a signal's disposition for the lifetime of the object.
class SignalDisposition {
 public:
  // The handler gets an empty mask and no flags; the old action is saved in previous_ and restored
  // by the destructor, so SIGPIPE or SIGXFSZ is not left ignored for later tests.
  SignalDisposition(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous_);
  }
  ~SignalDisposition() { sigaction(signal_, &previous_, nullptr); }

 private:
  int signal_;
  struct sigaction previous_ {};
};

// Each test gets a fresh temporary directory with an input and an output name in it.
class FileOperation : public ::testing::TestWithParam<Operation> {
 protected:
  // Runs the operation on `data`; returns the output file's bytes.
  std::string Process(const std::string& data, const test::ref::Keys& keys, int expectedResult = kKryptoDone) {
    WriteFileBytes(input, data);
    // Clearing first lets a test call Process several times and check only the last run's reports.
    progress.percents.clear();
    EXPECT_EQ(RunOperation(GetParam(), progress, input, output, keys), expectedResult);
    return ReadFileBytes(output);
  }

  test::TempDir dir;
  // These initializers use dir, which works only because dir is declared first and members are
  // initialized in declaration order.
  const std::string input = dir.File("in.txt");
  const std::string output = dir.File("out.enc");
  Recorder progress;
};

// Runs every FileOperation test once per row of kOperations.
INSTANTIATE_TEST_SUITE_P(AllEight, FileOperation, ::testing::ValuesIn(kOperations), test::ReadableCaseName());

TEST_P(FileOperation, EmptyInputGivesEmptyOutputAndOneReportOf100) {
  EXPECT_EQ(Process("", {3, 4, 5, 6, 1, 2}), "");
  // Even with nothing to read, exactly one report, 100, is expected.
  EXPECT_EQ(progress.percents, std::vector<int>{100});
}

TEST_P(FileOperation, MatchesTheRulesByteByByteOnRandomData) {
  // Used in turn for the sizes below: all zero, typical values, extremes, and negative or
  // oversized values that the operations must treat exactly as the reference does.
  const test::ref::Keys keySets[] = {
      {0, 0, 0, 0, 0, 0},      {16, -16, 7, 0xA5, 3, 6},          {-16, 16, -16, 255, 7, 7},
      {1, 2, 3, 1, 0, 1},      {32767, -32768, 12345, 300, 9, 2},  // outside the dialog ranges
      {-7, 0, 0, -77, 15, -1},
  };
  // Sizes just below, at and above 256, one just past 256 KiB (the block size named in the
  // halfway-write test) and one spanning three such blocks.
  const std::size_t sizes[] = {1, 7, 255, 256, 257, 4099, 256 * 1024 + 17, 600'001};
  std::mt19937 random(42);
  std::uniform_int_distribution<int> byte(0, 255), lineEnd(0, 40);
  int round = 0;
  for (const std::size_t size : sizes) {
    // Round robin over the six sets: the first six sizes use sets 0 to 5, 256 KiB + 17 uses set 0
    // and 600001 uses set 1.
    const test::ref::Keys& keys = keySets[round++ % std::size(keySets)];
    std::string data(size, '\0');
    for (char& c : data) {
      // Text-like data for the line-wise mode: frequent line ends, a rare byte 26.
      c = static_cast<char>(byte(random));
      // Unlike RandomInput, a byte 26 survives here when byte draws 0 (chance 1/256), so the
      // line-wise cut at byte 26 also occurs in random data.
      if (GetParam().lines && c == 26 && byte(random) != 0) c = 'x';
      if (GetParam().lines && lineEnd(random) == 0) c = '\n';
    }
    const test::ref::Result expected = Reference(GetParam(), data, keys);
    const std::string actual = Process(data, keys);
    // Comparing with == keeps a failure message to the two lengths instead of printing buffers of
    // up to 600 KB.
    EXPECT_TRUE(actual == expected.output)
        << "size " << size << ", lengths " << actual.size() << " / " << expected.output.size();
    EXPECT_EQ(progress.percents, expected.progress) << "size " << size;
  }
}

// The old file is longer than any output here, so the equality shows that the output replaces it
// rather than overwriting its start.
TEST_P(FileOperation, ReplacesAnExistingLongerOutput) {
  WriteFileBytes(output, std::string(5000, 'z'));
  EXPECT_EQ(Process("abc\n", {1, 2, 3, 4, 5, 6}), Reference(GetParam(), "abc\n", {1, 2, 3, 4, 5, 6}).output);
}

TEST_P(FileOperation, RefusesAnOutputThatIsTheInputUnderAnyName) {
  const std::string data = "do not touch\r\n";
  WriteFileBytes(input, data);
  fs::create_hard_link(input, dir.File("hard.txt"));
  fs::create_symlink(input, dir.File("soft.txt"));
  // The same file under four names: the path, a path with ./, a hard link and a symbolic link. The
  // hard link shares no path text with the input, so only a comparison of the files themselves can
  // catch it.
  const std::string names[] = {input, dir.File("./in.txt"), dir.File("hard.txt"), dir.File("soft.txt")};
  for (const std::string& name : names) {
    progress.percents.clear();
    EXPECT_EQ(RunOperation(GetParam(), progress, input, name, {1, 2, 3, 4, 5, 6}), kKryptoOutputIsInput) << name;
    EXPECT_EQ(ReadFileBytes(input), data) << name;
    // The refusal comes before any progress report.
    EXPECT_TRUE(progress.percents.empty()) << name;
  }
}

TEST_P(FileOperation, ReportsUnusableFilesWithTheirResultCodes) {
  WriteFileBytes(input, "some text\n");
  fs::create_directory(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const test::HangGuard guard;
  struct Case {
    const char* what;
    std::string in, out;
    int expected;
  };
  // The FIFO has no writer and /dev/zero never ends, so both must be refused as inputs rather than
  // read, as must a directory.
  const Case cases[] = {
      {"missing input", dir.File("missing.txt"), output, kKryptoCannotRead},
      {"directory as input", dir.File("folder"), output, kKryptoCannotRead},
      {"pipe as input", dir.File("fifo"), output, kKryptoCannotRead},
      {"endless device as input", "/dev/zero", output, kKryptoCannotRead},
      {"output in a missing directory", input, dir.File("nowhere/out.enc"), kKryptoCannotWrite},
      {"directory as output", input, dir.File("folder"), kKryptoCannotWrite},
  };
  for (const Case& c : cases) {
    progress.percents.clear();
    EXPECT_EQ(RunOperation(GetParam(), progress, c.in, c.out, {1, 2, 3, 4, 5, 6}), c.expected) << c.what;
    EXPECT_TRUE(progress.percents.empty()) << c.what;
    // In all read-failure cases the output argument is the fixture's output, which must not even
    // have been created.
    if (c.expected == kKryptoCannotRead) {
      EXPECT_FALSE(fs::exists(output)) << c.what;
    }
  }
  // No case may alter the readable input.
  EXPECT_EQ(ReadFileBytes(input), "some text\n");
}

TEST_P(FileOperation, WriteErrorAfterOpeningIsNoSuccess) {
  // /dev/full accepts the open and fails every write, as a full disk does.
  WriteFileBytes(input, std::string(100000, 'a'));
  EXPECT_EQ(RunOperation(GetParam(), progress, input, "/dev/full", {1, 2, 3, 4, 5, 6}), kKryptoCannotWrite);
}

TEST_P(FileOperation, ReadErrorAfterOpeningStopsTheOperation) {
  // Reading this process's memory at offset 0 fails although opening succeeds.
  EXPECT_EQ(RunOperation(GetParam(), progress, "/proc/self/mem", output, {1, 2, 3, 4, 5, 6}), kKryptoCannotRead);
  // The read fails before any report is made.
  EXPECT_TRUE(progress.percents.empty());
}

TEST_P(FileOperation, WriteErrorHalfwayKeepsAnExactPrefixAndReportsNoSuccess) {
  // The output is a pipe whose slow reader goes away after 1 MiB + 100 bytes while the
  // operation reads on ahead. The operation fails, what was written is the start of the
  // right output in order, and the progress reports stop early.
  const std::string data = RandomInput(GetParam(), 3 * 1024 * 1024 + 11, 3);
  const test::ref::Keys keys{-9, 4, 2, 0x31, 2, 7};
  const test::ref::Result expected = Reference(GetParam(), data, keys);
  WriteFileBytes(input, data);
  const std::size_t limit = 1024 * 1024 + 100;
  std::string written;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // With SIGPIPE ignored, writes after the reader closes its end fail with EPIPE instead of
  // killing the test process, and the operation must report kKryptoCannotWrite.
  const SignalDisposition noSigpipe(SIGPIPE, SIG_IGN);
  std::thread reader([&] {
    char buffer[4096];
    // Reads at most limit bytes, sleeping 2 ms after every 16 reads so the pipe fills and the
    // writer has to wait, then closes the read end so further writes fail.
    for (int reads = 1; written.size() < limit; ++reads) {
      const ssize_t n = ::read(fds[0], buffer, std::min(sizeof buffer, limit - written.size()));
      if (n <= 0) break;
      written.append(buffer, static_cast<std::size_t>(n));
      if (reads % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fds[0]);
  });
  // The operations take only paths, so the pipe's write end is reached through its /proc/self/fd
  // name.
  const int result = RunOperation(GetParam(), progress, input, "/proc/self/fd/" + std::to_string(fds[1]), keys);
  ::close(fds[1]);
  // The write end is closed first, so a reader still short of limit sees end of file and join
  // cannot wait forever.
  reader.join();
  EXPECT_EQ(result, kKryptoCannotWrite);
  EXPECT_LE(written.size(), limit);
  // Whatever reached the reader must be exactly the start of the right output.
  EXPECT_TRUE(expected.output.compare(0, written.size(), written) == 0) << written.size();
  ASSERT_LT(progress.percents.size(), expected.progress.size());
  EXPECT_TRUE(std::equal(progress.percents.begin(), progress.percents.end(), expected.progress.begin()));
  // Every report of output written in full has been made. The reports of the block whose
  // write failed come before that write, so they may run ahead of the written output by
  // one block of 256 KiB input; never by the blocks read and transformed meanwhile.
  const auto dueWithin = [&](std::size_t bytes) {
    return static_cast<std::size_t>(std::count_if(expected.reportedAt.begin(), expected.reportedAt.end(),
                                                  [&](std::size_t at) { return at <= bytes; }));
  };
  EXPECT_GE(progress.percents.size(), dueWithin(written.size())) << written.size();
  // The upper bound allows reports for up to 512 KiB of output beyond what was written.
  EXPECT_LE(progress.percents.size(), dueWithin(written.size() + 512 * 1024)) << written.size();
}

TEST_P(FileOperation, WriteErrorHalfwayLeavesTheOldOutput) {
  // The output may grow to 1 MiB only, as on a full disk: an existing output keeps its
  // contents, a new one is not created, and the progress reports stop early.
  const std::string data = RandomInput(GetParam(), 3 * 1024 * 1024 + 11, 5);
  const test::ref::Keys keys{-9, 4, 2, 0x31, 2, 7};
  const test::ref::Result expected = Reference(GetParam(), data, keys);
  WriteFileBytes(input, data);
  // Runs once over an existing output and once with no output file.
  for (const bool existing : {true, false}) {
    if (existing) WriteFileBytes(output, "old output");
    progress.percents.clear();
    int result = 0;
    {
      // RLIMIT_FSIZE caps every file the process writes at 1 MiB; SIGXFSZ, whose default action
      // ends the process, is ignored so an oversized write fails with an error instead. The old
      // limit is restored right after the call, so ReadFileBytes and later tests are unaffected.
      const SignalDisposition noSigxfsz(SIGXFSZ, SIG_IGN);
      rlimit previous{};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
      rlimit lowered = previous;
      lowered.rlim_cur = 1024 * 1024;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
      result = RunOperation(GetParam(), progress, input, output, keys);
      ::setrlimit(RLIMIT_FSIZE, &previous);
    }
    EXPECT_EQ(result, kKryptoCannotWrite) << existing;
    // A failed run creates no output and leaves an existing one as it was.
    EXPECT_EQ(fs::exists(output), existing);
    if (existing) {
      EXPECT_EQ(ReadFileBytes(output), "old output");
    }
    ASSERT_LT(progress.percents.size(), expected.progress.size()) << existing;
    EXPECT_TRUE(std::equal(progress.percents.begin(), progress.percents.end(), expected.progress.begin()));
    // Input plus old output gives 2 entries, input alone 1; any more means a leftover file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), existing ? 2 : 1)
        << "a temporary file was left";
    // Clears the output so the next round starts without one.
    fs::remove(output);
  }
}

class ContinuousMode : public FileOperation {};
// Only rows 0 to 3, the continuous operations.
INSTANTIATE_TEST_SUITE_P(FourOperations, ContinuousMode, ::testing::ValuesIn(kOperations, kOperations + 4),
                         test::ReadableCaseName());

TEST_P(ContinuousMode, ReportsEveryFivePercentThenOnceMore) {
  struct Case {
    std::size_t size;
    std::vector<int> expected;
  };
  // Each report is bytes done * 100 / size after each step, then a closing 100. The step is 1 byte
  // for sizes 20 and 7, 50 bytes for 1000 and 51 for 1001. For 1000 the twentieth step lands on
  // the end, so 100 appears twice. For 1001 the twentieth step would reach 1020, past the end, so
  // only the closing 100 follows 96.
  const Case cases[] = {
      {20, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 100}},
      {7, {14, 28, 42, 57, 71, 85, 100, 100}},
      // every 50 bytes a report
      {1000, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 100}},
      // every 51 bytes: 51 * k * 100 / 1001, k = 1..19
      {1001, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 56, 61, 66, 71, 76, 81, 86, 91, 96, 100}},
  };
  for (const Case& c : cases) {
    // Process itself checks that the result is kKryptoDone.
    Process(std::string(c.size, 'x'), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(progress.percents, c.expected) << c.size << " bytes";
  }
}

TEST_P(ContinuousMode, InputShortenedWhileBeingReadEndsCleanly) {
  // Another process cuts the input down at the first report. Either the operation reads
  // up to the new end, and the output is the right start of the whole output, or it
  // reports a read error; it never crashes.
  struct Cutter : ProgressReceiver {
    void ShowPercent(int percent) override {
      // Only the first report cuts the file, so every later report is just recorded.
      if (percents.empty()) fs::resize_file(path, size);
      percents.push_back(percent);
    }
    std::string path;
    std::uintmax_t size = 0;
    std::vector<int> percents;
  };
  const std::string data = RandomInput(GetParam(), 4 * 1024 * 1024, 11);
  const test::ref::Keys keys{3, 1, -4, 0x77, 0, 5};
  const std::string expected = Reference(GetParam(), data, keys).output;
  // Cut to nothing, to 1000 bytes, and to just past 1 MiB of the 4 MiB input.
  for (const std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{1000}, std::uintmax_t{1024 * 1024 + 123}}) {
    WriteFileBytes(input, data);
    Cutter cutter;
    cutter.path = input;
    cutter.size = size;
    const int result = RunOperation(GetParam(), cutter, input, output, keys);
    ASSERT_TRUE(result == kKryptoDone || result == kKryptoCannotRead) << "cut to " << size << ": " << result;
    if (result == kKryptoDone) {
      const std::string written = ReadFileBytes(output);
      // Data read before the cut may make the output longer than the new size, but never shorter,
      // and it must still be a prefix of the full output.
      EXPECT_GE(written.size(), size);
      EXPECT_TRUE(expected.compare(0, written.size(), written) == 0) << "cut to " << size;
      // A run that ends normally still closes with 100.
      EXPECT_EQ(cutter.percents.back(), 100) << "cut to " << size;
    }
  }
}

TEST_P(ContinuousMode, HandComputedBytes) {
  struct Case {
    bool caesar;
    test::ref::Keys keys;
    std::string plain, encrypted;
  };
  const Case cases[] = {
      // K = 4 everywhere: every byte rises by 4, 255 wraps to 3
      {true, {0, 0, 0, 0, 0, 0}, std::string("\x00\x0d\x1a\xff", 4), "\x04\x11\x1e\x03"},
      // K = 10, 15, 22
      {true, {1, 1, 1, 0, 0, 0}, "abc", "kqy"},
      // register from 0 with f1 = 0, f2 = 1: 0, 128, 192, 224
      {false, {0, 0, 0, 0, 0, 1}, std::string(4, '\0'), std::string("\x00\x80\xc0\xe0", 4)},
      // register from 0xFE with f1 = f2 = 0: 254, 255, 127, 63
      {false, {0, 0, 0, 0xFE, 0, 0}, "\x01\x01\x01\x01", std::string("\xff\x00\x80\x40", 4)},
  };
  for (const Case& c : cases) {
    // Each case is used only by the operations of its own cipher.
    if (c.caesar != GetParam().caesar) continue;
    // Encrypting must give the encrypted column, and decrypting it must give back the plain bytes.
    if (GetParam().encrypt) {
      EXPECT_EQ(Process(c.plain, c.keys), c.encrypted);
    } else {
      EXPECT_EQ(Process(c.encrypted, c.keys), c.plain);
    }
  }
}

class LineMode : public FileOperation {};
// Only rows 4 to 7, the line-wise operations.
INSTANTIATE_TEST_SUITE_P(FourOperations, LineMode, ::testing::ValuesIn(kOperations + 4, kOperations + 8),
                         test::ReadableCaseName());

TEST_P(LineMode, DosTextConventions) {
  struct Case {
    const char* what;
    std::string input;
  };
  const Case cases[] = {
      {"CR dropped everywhere, last line without line end", "ab\r\ncd\rx\r\n\r\nlast"},
      {"byte 26 ends the text mid-line", "one\ntwo\x1athree\nfour\n"},
      {"byte 26 right after a line end", "one\n\x1a\n\n"},
      {"only carriage returns", "\r\r"},
      {"empty lines stay empty lines", "\n\n\nx\n\n"},
      {"a NUL ends the text of its line", std::string("ab\0cd\nef\n\0\n", 11)},
      {"lines far longer than 254 characters",
       std::string(300, 'a') + "\n" + std::string(70000, 'b') + "\n" + std::string(300000, 'c')},
      {"two equal lines", "same line\nsame line\n"},
  };
  // Start value 0xC3 and Caesar keys of 16 make every line's bytes differ visibly from the input.
  const test::ref::Keys keys{16, 16, 16, 0xC3, 0, 6};
  for (const Case& c : cases) {
    const test::ref::Result expected = Reference(GetParam(), c.input, keys);
    EXPECT_TRUE(Process(c.input, keys) == expected.output) << c.what;
    EXPECT_EQ(progress.percents, expected.progress) << c.what;
  }
}

TEST_P(LineMode, HandComputedLines) {
  struct Case {
    test::ref::Keys keys;
    std::string plain, encrypted, decrypted;
  };
  // Caesar with K = 4 everywhere: 4 places up within 32..255, 255 becomes 35, a tab (9)
  // 32 + (9 - 32 + 4) mod 224 = 237, which decrypts to 233. K = 10, 15, 22 for keys 1, 1, 1.
  // Register 0, 128, 192, 224 (f1 = 0, f2 = 1): "A" becomes 32 + (33 + s) mod 224.
  const Case caesarCases[] = {
      {{0, 0, 0, 0, 0, 0}, "AB\xff\r\n\t\n", "EF#\r\n\xed\r\n", "AB\xff\r\n\xe9\r\n"},
      {{1, 1, 1, 0, 0, 0}, "abc\nabc", "kqy\r\nkqy\r\n", "abc\r\nabc\r\n"},
  };
  const Case shiftCases[] = {
      {{0, 0, 0, 0, 0, 1},
       "AAAA\r\nB\x1a"
       "C\n",
       "A\xc1!A\r\nB\r\n",
       "AAAA\r\nB\r\n"},
  };
  // Caesar operations use caesarCases and shift register operations use shiftCases; decrypting the
  // encrypted column yields decrypted, which differs from plain where line-wise encryption changed
  // the text.
  for (const Case& c : GetParam().caesar ? std::span<const Case>(caesarCases) : std::span<const Case>(shiftCases)) {
    if (GetParam().encrypt) {
      EXPECT_EQ(Process(c.plain, c.keys), c.encrypted);
    } else {
      EXPECT_EQ(Process(c.encrypted, c.keys), c.decrypted);
    }
  }
}

TEST_P(LineMode, ProgressCountsCharactersWithoutLineEnds) {
  // L = 8: after "abc" 3 * 100 / 8 = 37, after "def" 6 * 100 / 8 = 75, then 100.
  Process("abc\ndef\n", {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(progress.percents, (std::vector<int>{37, 75, 100}));
}

TEST(FileRoundTrip, DecryptionUndoesEncryption) {
  test::TempDir dir;
  const std::string plain = dir.File("plain.txt"), encrypted = dir.File("plain.enc"), decrypted = dir.File("plain.dec");
  const test::ref::Keys keys{-16, 16, 5, 0x3C, 2, 5};
  // Each encrypting row is paired with its decrypting copy.
  for (const Operation& encrypt : kOperations) {
    if (!encrypt.encrypt) continue;
    Operation decrypt = encrypt;
    decrypt.encrypt = false;
    // Continuous: every byte value. Line-wise: characters 32..255 in lines of several
    // lengths; every line comes back with CR LF.
    std::string body;
    // For continuous mode i * 13 wraps mod 256, and since 13 is odd every 256 consecutive i give
    // all 256 byte values. For line mode, 32 + (i * 7) % 224 stays within 32..255, so the body has
    // no line end and no byte 26.
    for (int i = 0; i < 70000; ++i) body += static_cast<char>(encrypt.lines ? 32 + (i * 7) % 224 : i * 13);
    const std::string data = encrypt.lines ? "line one\n\nthird " + body + "\nlast" : body;
    // Every line, including the last one without a line end, comes back ending in CR LF.
    const std::string expected = encrypt.lines ? "line one\r\n\r\nthird " + body + "\r\nlast\r\n" : body;
    WriteFileBytes(plain, data);
    Recorder progress;
    ASSERT_EQ(RunOperation(encrypt, progress, plain, encrypted, keys), kKryptoDone) << encrypt.name;
    ASSERT_EQ(RunOperation(decrypt, progress, encrypted, decrypted, keys), kKryptoDone) << decrypt.name;
    EXPECT_TRUE(ReadFileBytes(decrypted) == expected) << encrypt.name;
  }
}

// An existing output is replaced with its owner and permissions, and a file with further
// names is written in place.
TEST(FileOutput, KeepsHardLinksOwnerAndPermissions) {
  test::TempDir dir;
  const std::string plain = dir.File("plain.txt");
  WriteFileBytes(plain, "abc\n");
  fs::create_directory(dir.File("sub"));
  // Only root can hand the file to test::kNobody. Otherwise it keeps the test user as owner, and
  // the before and after comparison still applies.
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    const char* written;  // the output path given
    const char* file;     // the file that holds the output afterwards
    const char* link;     // a further name: hard link to the file
    bool hard;
  };
  const Case cases[] = {
      {"plain output", "out.enc", "out.enc", nullptr, false},
      {"hard link", "out.enc", "out.enc", "second.enc", true},
  };
  // Rows 0 and 4: Caesar encryption, continuous and line-wise.
  for (const Operation& op : {kOperations[0], kOperations[4]}) {
    const std::string expected = Reference(op, "abc\n", {1, 2, 3, 4, 5, 6}).output;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(op.name) + ", " + c.what);
      const fs::path file = dir.File(c.file);
      WriteFileBytes(file, "old");
      fs::permissions(file, fs::perms(0640));
      if (root) {
        ASSERT_EQ(::chown(file.c_str(), test::kNobody, test::kNobody), 0);
      }
      // The hard link makes a second name for the same file, which must then be written in place.
      if (c.link) fs::create_hard_link(file, dir.File(c.link));
      struct stat before {
      }, after{};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);

      Recorder progress;
      ASSERT_EQ(RunOperation(op, progress, plain, dir.File(c.written), {1, 2, 3, 4, 5, 6}), kKryptoDone);

      EXPECT_EQ(ReadFileBytes(file), expected);
      if (c.link) {
        EXPECT_EQ(ReadFileBytes(dir.File(c.link)), expected);
      }
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      // A plain output gets a new inode, while one with a further hard link keeps its inode so
      // both names show the new contents.
      EXPECT_EQ(after.st_ino == before.st_ino, c.hard) << "replaced only where no further hard link exists";
      fs::remove(file);
      if (c.link) fs::remove(dir.File(c.link));
    }
  }
}

// A symbolic link at the output's name is replaced by the output; the file it names, here
// outside the output's directory, stays as it was.
TEST(FileOutput, ALinkAtTheOutputNameIsReplacedNotWrittenThrough) {
  test::TempDir dir;
  const std::string plain = dir.File("plain.txt");
  WriteFileBytes(plain, "abc\n");
  fs::create_directory(dir.File("aussen"));
  WriteFileBytes(dir.File("aussen/opfer"), "old");
  for (const Operation& op : {kOperations[0], kOperations[4]}) {
    SCOPED_TRACE(op.name);
    fs::remove(dir.File("link.enc"));
    // The link points into another directory, so writing through it would change aussen/opfer.
    fs::create_symlink(dir.File("aussen/opfer"), dir.File("link.enc"));
    Recorder progress;
    ASSERT_EQ(RunOperation(op, progress, plain, dir.File("link.enc"), {1, 2, 3, 4, 5, 6}), kKryptoDone);
    // The link itself is gone, and a regular file with the new output stands at its name.
    EXPECT_FALSE(fs::is_symlink(dir.File("link.enc")));
    EXPECT_EQ(ReadFileBytes(dir.File("link.enc")), Reference(op, "abc\n", {1, 2, 3, 4, 5, 6}).output);
    EXPECT_EQ(ReadFileBytes(dir.File("aussen/opfer")), "old");
  }
}

// Killed at any moment, an operation leaves the old or the complete new output.
TEST(FileOutput, KilledAnywhereTheOutputIsOldOrNew) {
  // Rows 2 and 6: shift register encryption, continuous and line-wise.
  for (const Operation& op : {kOperations[2], kOperations[6]}) {
    SCOPED_TRACE(op.name);
    test::TempDir dir;
    const std::string plain = dir.File("plain.txt"), encrypted = dir.File("plain.enc");
    // 4 << 20 is 4 MiB, so each run lasts long enough to be interrupted at many points.
    const std::string data = RandomInput(op, 4 << 20, 9);
    const test::ref::Keys keys{1, 2, 3, 4, 5, 6};
    const std::string old = "old output", complete = Reference(op, data, keys).output;
    WriteFileBytes(plain, data);
    WriteFileBytes(encrypted, old);
    const test::KillRounds rounds = test::KillAtAdaptiveMoments(
        {.seed = 3},
        [&](int) {
          Recorder quiet;
          return RunOperation(op, quiet, plain, encrypted, keys) == kKryptoDone;
        },
        [&](int round, int completed) {
          const std::string now = ReadFileBytes(encrypted);
          // The old output is acceptable only while no run has completed. A complete output is
          // reset to old so the next round can again tell old from new.
          ASSERT_TRUE(now == complete || (completed == 0 && now == old))
              << "round " << round << ", " << completed << " complete: " << now.size() << " bytes";
          if (now == complete) WriteFileBytes(encrypted, old);
        });
    ASSERT_FALSE(rounds.childFailed) << "an operation failed";
    EXPECT_TRUE(rounds.SawBoth()) << "kills before and after a complete operation";
    Recorder progress;
    // A final undisturbed run must still succeed after all the kills.
    ASSERT_EQ(RunOperation(op, progress, plain, encrypted, keys), kKryptoDone);
    // Only plain.txt and plain.enc may remain in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "a temporary file was left";
  }
}

TEST(KryptoOutputPath, KeepsDirectoryAndNameAndAppendsALowerCaseExtension) {
  struct Case {
    const char* input;
    bool encrypt;
    const char* expected;
  };
  // The last extension of the file name is replaced and lower-cased, and a name without one gets
  // one appended. A dot in a directory name or a leading dot, as in .profile, does not count as an
  // extension.
  const Case cases[] = {
      {"/home/Anna/Brief.txt", true, "/home/Anna/Brief.enc"},
      {"/home/Anna/Brief.enc", false, "/home/Anna/Brief.dec"},
      {"Brief", true, "Brief.enc"},
      {"/data.d/notes", false, "/data.d/notes.dec"},
      {"/a/archive.tar.gz", true, "/a/archive.tar.enc"},
      {"/a/.profile", true, "/a/.profile.enc"},
      {"/a/X.ENC", true, "/a/X.enc"},
      {"/a/x.enc", true, "/a/x.enc"},  // the input itself: the operation refuses it
  };
  for (const Case& c : cases) EXPECT_EQ(KryptoOutputPath(c.input, c.encrypt), c.expected) << c.input;
}

}  // namespace
}  // namespace vlx

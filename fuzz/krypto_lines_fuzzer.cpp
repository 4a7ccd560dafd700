// Line-wise Krypto on arbitrary text. The first byte picks the cipher, the next six its
// three keys (any 16-bit values, as a parameter file may hold them); the rest is the file.
// Encrypting must give the bytes and progress reports of the rules written out plainly,
// lines of characters 32..255 each ended by CR LF; decrypting that must give the text
// back as the line rules keep it. Every line kernel must map the text as the portable
// one does, with any layout of the key terms.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "krypto/cipher_file.h"
#include "krypto/krypto_reference.h"
#include "krypto/line_kernels.h"
#include "work_directory.h"

namespace {

namespace ref = vlx::test::ref;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "krypto_lines_fuzzer: %s\n", what);
    std::abort();
  }
}

const std::string& Work() {
  static const std::string path = vlx::fuzz::WorkDirectory("krypto-fuzz");
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Recorder : vlx::ProgressReceiver {
  void ShowPercent(int percent) override { percents.push_back(percent); }
  std::vector<int> percents;
};

// What decrypting the encrypted text gives, by the line rules: a DOS text (carriage
// returns dropped, byte 26 ends it), each line up to its first NUL, every line ended by
// CR LF. A control character within a line was mapped into the text range like any
// other and comes back as c + 224.
std::string KeptText(const std::string& data) {
  std::string text;
  for (const char c : data) {
    if (c == 26) break;
    if (c != 13) text += c;
  }
  std::string kept;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    for (const char c : line.substr(0, line.find('\0')))
      kept += static_cast<unsigned char>(c) < 32 ? static_cast<char>(c + 224) : c;
    kept += "\r\n";
    begin = end + 1;
  }
  return kept;
}

bool LinesOfText(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto c = static_cast<unsigned char>(output[i]);
    if (c == 13) {
      if (i + 1 >= output.size() || output[i + 1] != '\n') return false;
      ++i;
    } else if (c < 32) {
      return false;
    }
  }
  return output.empty() || output.back() == '\n';
}

int Run(bool caesar, bool encrypt, const ref::Keys& k, const std::string& in, const std::string& out,
        Recorder& progress) {
  const vlx::CaesarKey caesarKey{static_cast<std::int16_t>(k.k1), static_cast<std::int16_t>(k.k2),
                                 static_cast<std::int16_t>(k.k3)};
  const vlx::ShiftKey shiftKey{static_cast<std::int16_t>(k.start), static_cast<std::int16_t>(k.f1),
                               static_cast<std::int16_t>(k.f2)};
  if (caesar)
    return encrypt ? vlx::CaesarEncryptLines(progress, in, out, caesarKey)
                   : vlx::CaesarDecryptLines(progress, in, out, caesarKey);
  return encrypt ? vlx::ShiftEncryptLines(progress, in, out, shiftKey)
                 : vlx::ShiftDecryptLines(progress, in, out, shiftKey);
}

// Every kernel against the portable one: terms laid out in a shape the input picks,
// the text from any cursor state.
void CheckKernels(const std::uint8_t* shape, const std::string& text) {
  const std::size_t prefix = shape[0] % 17;
  const std::size_t period = 1 + shape[1] % 70;
  const std::size_t direct = prefix + period + shape[2] % 50;
  std::vector<unsigned char> subtract(direct + vlx::kLineLanes);
  for (std::size_t j = 0; j < subtract.size(); ++j) {
    const std::size_t i = j < prefix + period ? j : prefix + (j - prefix) % period;
    subtract[j] = static_cast<unsigned char>(1 + (i * 37 + shape[3]) % 224);
  }
  const vlx::LineTerms terms{subtract.data(), prefix, period, direct};
  vlx::LineCursor start;
  start.position = shape[4] % 3 == 0 ? shape[5] * 7u : 0;
  start.reportStep = shape[4] % 2 == 0 ? 1 + shape[5] : start.reportStep;

  std::vector<unsigned char> in(text.begin(), text.end());
  in.resize(text.size() + vlx::kLineLanes - 1, 'x');                  // the kernels may read this far
  const std::size_t outSize = 2 * text.size() + vlx::kLineLanes - 1;  // CR LF for every byte at most
  const std::vector<vlx::NamedLineKernel> kernels = vlx::AvailableLineKernels();
  std::vector<unsigned char> expected;
  vlx::LineCursor expectedCursor;
  for (std::size_t k = 0; k < kernels.size(); ++k) {
    std::vector<unsigned char> out(outSize, 0);
    vlx::LineCursor cursor = start;
    kernels[k].run(terms, cursor, in.data(), text.size(), out.data());
    Check(cursor.in <= text.size() && cursor.out <= 2 * text.size() + 2, "a kernel ran past its input");
    out.resize(cursor.out);
    if (k == 0) {
      expected = out;
      expectedCursor = cursor;
      continue;
    }
    Check(out == expected && cursor.in == expectedCursor.in && cursor.out == expectedCursor.out &&
              cursor.position == expectedCursor.position && cursor.reportCounter == expectedCursor.reportCounter &&
              cursor.total == expectedCursor.total && cursor.reportDue == expectedCursor.reportDue,
          "a kernel maps otherwise than the portable one");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const bool caesar = (data[0] & 1) != 0;
  const auto key = [&](int i) {
    return static_cast<int>(static_cast<std::int16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
  };
  ref::Keys keys;
  keys.k1 = keys.start = key(0);
  keys.k2 = keys.f1 = key(1);
  keys.k3 = keys.f2 = key(2);
  const std::string text(reinterpret_cast<const char*>(data + 7), size - 7);

  const std::string plain = Work() + "brief.txt", encrypted = Work() + "brief.enc", decrypted = Work() + "brief.dec";
  {
    std::ofstream out(plain, std::ios::binary | std::ios::trunc);
    out << text;
  }
  Recorder progress;
  Check(Run(caesar, true, keys, plain, encrypted, progress) == vlx::kKryptoDone, "encrypting failed");
  const std::string cipherText = ReadAll(encrypted);
  const ref::Result expected = ref::Lines(text, caesar, true, keys);
  Check(cipherText == expected.output, "encrypted otherwise than the rules say");
  Check(progress.percents == expected.progress, "progress reported otherwise than the rules say");
  Check(LinesOfText(cipherText), "the encrypted text is not lines of characters 32..255");

  Recorder back;
  Check(Run(caesar, false, keys, encrypted, decrypted, back) == vlx::kKryptoDone, "decrypting failed");
  Check(ReadAll(decrypted) == KeptText(text), "decrypting does not give the text back");

  CheckKernels(data + 1, text);
  return 0;
}

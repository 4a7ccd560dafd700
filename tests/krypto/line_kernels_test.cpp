// Every kernel this processor can run against a plain transcription of the line rules.
#include "krypto/line_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vlx {
namespace {

struct Terms {
  std::vector<unsigned char> subtract;  // laid out as LineTerms wants it
  std::size_t prefix, period, direct;
  LineTerms View() const { return {subtract.data(), prefix, period, direct}; }
  // u_i for any position, from the plain sequence.
  unsigned char At(std::uint64_t i) const { return subtract[i < prefix ? i : prefix + (i - prefix) % period]; }
};

// The terms laid out for positions 0 .. direct + kLineLanes - 1.
Terms RandomTerms(std::mt19937& random, std::size_t prefix, std::size_t period, std::size_t direct) {
  Terms terms{{}, prefix, period, direct};
  std::uniform_int_distribution<int> u(1, 224);
  for (std::size_t j = 0; j < prefix + period; ++j) terms.subtract.push_back(static_cast<unsigned char>(u(random)));
  for (std::size_t j = prefix + period; j < direct + kLineLanes; ++j)
    terms.subtract.push_back(terms.subtract[prefix + (j - prefix) % period]);
  return terms;
}

// What the kernel contract says, byte by byte.
void Reference(const Terms& terms, LineCursor& cursor, const std::string& in, std::string& out) {
  const std::size_t n = in.size();
  while (cursor.in < n) {
    const auto c = static_cast<unsigned char>(in[cursor.in]);
    if (c >= 32) {
      const unsigned char u = terms.At(cursor.position++);
      out[cursor.out++] = static_cast<char>(32 + (c - 32 + (224 - u)) % 224);
      ++cursor.in;
      continue;
    }
    if (c == 10) {
      cursor.in += 1;
    } else if (c == 13 && cursor.in + 1 < n && in[cursor.in + 1] == 10) {
      cursor.in += 2;
    } else {
      return;
    }
    out[cursor.out++] = 13;
    out[cursor.out++] = 10;
    cursor.reportCounter += cursor.position;
    cursor.total += cursor.position;
    cursor.position = 0;
    if (cursor.reportCounter >= cursor.reportStep) {
      cursor.reportDue = true;
      return;
    }
  }
}

TEST(LineKernels, AllKernelsFollowTheRulesOnRandomText) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> textByte(32, 255), pick(0, 99), lineLength(0, 120);
  struct Shape {
    std::size_t prefix, period, direct;
  };
  // Laid out over one period only, or over many more positions than the lines are long,
  // or ending in the middle of the long lines (300 to 1000 characters).
  const Shape shapes[] = {{0, 65536, 65536}, {0, 1, 1},    {3, 5, 8},   {15, 16, 31},  {0, 256, 256},
                          {0, 1, 2048},      {3, 5, 4096}, {2, 7, 500}, {15, 16, 607}, {0, 256, 768}};
  const std::vector<NamedLineKernel> kernels = AvailableLineKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(FastestLineKernel(), kernels.back().run);
  for (int round = 0; round < 400; ++round) {
    const Shape shape = shapes[round % std::size(shapes)];
    const Terms terms = RandomTerms(random, shape.prefix, shape.period, shape.direct);
    // Lines of text with LF, CR LF, a lone CR, now and then another control byte.
    std::string in;
    const int lines = 1 + pick(random) % 40;
    for (int l = 0; l < lines; ++l) {
      const int length = round % 7 == 0 ? 300 + pick(random) * 7 : lineLength(random);
      for (int k = 0; k < length; ++k) in += static_cast<char>(textByte(random));
      const int end = pick(random);
      in += end < 50 ? "\n" : end < 90 ? "\r\n" : end < 95 ? "\r" : end < 98 ? "\t" : std::string(1, '\0');
    }
    if (pick(random) < 30) in.resize(in.size() - 1);  // a block may end anywhere
    LineCursor start;
    start.position = pick(random) < 20 ? static_cast<std::uint64_t>(pick(random)) * 1000 : 0;
    start.reportCounter = static_cast<std::uint64_t>(pick(random));
    start.reportStep = round % 3 == 0 ? 150 + static_cast<std::uint64_t>(pick(random)) : start.reportStep;

    LineCursor expected = start;
    std::string expectedOut(2 * in.size() + 2, '\0');
    Reference(terms, expected, in, expectedOut);
    expectedOut.resize(expected.out);

    for (const NamedLineKernel& kernel : kernels) {
      std::vector<unsigned char> buffer(in.begin(), in.end());
      buffer.resize(in.size() + kLineLanes, 'x');  // what lies beyond the input must not matter
      std::vector<unsigned char> out(2 * in.size() + 2 + kLineLanes, 0);
      LineCursor cursor = start;
      kernel.run(terms.View(), cursor, buffer.data(), in.size(), out.data());
      EXPECT_EQ(cursor.in, expected.in) << kernel.name << " round " << round;
      EXPECT_EQ(cursor.out, expected.out) << kernel.name << " round " << round;
      EXPECT_EQ(cursor.position, expected.position) << kernel.name << " round " << round;
      EXPECT_EQ(cursor.reportCounter, expected.reportCounter) << kernel.name << " round " << round;
      EXPECT_EQ(cursor.total, expected.total) << kernel.name << " round " << round;
      EXPECT_EQ(cursor.reportDue, expected.reportDue) << kernel.name << " round " << round;
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(std::min(cursor.out, out.size()))),
                expectedOut)
          << kernel.name << " round " << round;
    }
  }
}

}  // namespace
}  // namespace vlx

/*
 * Implements the -lh5- compressor in a private Encoder that Lh5Encoder keeps. Run stores the
 * callbacks, Encode drives the match search, and Reset returns all state to that of a new encoder
 * so one object serves many members. Fill pulls input into a sliding buffer, each position of
 * which is hashed by its next three bytes into chains held in head_ and prev_. Each position then
 * becomes a literal or a length/distance pair chosen with one step of lazy matching. Codes collect
 * with their frequencies until a block is full or input ends. SendBlock then builds length-limited
 * Huffman tables, writes them and the codes through PutBits into out_, and WriteOut hands out_ on
 * in 64 KiB steps while enforcing the output limit.
 */
#include "lha/archiver/lh5_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "lha/archiver/lzh_crc16.h"

namespace vlx::lzh {
namespace {

constexpr int kDicBits = 13;
constexpr int kDicSize = 1 << kDicBits;  // largest distance
constexpr int kMaxMatch = 256;
constexpr int kMinMatch = 3;
// Codes 0..255 are literals and 256..509 are match lengths 3..256.
constexpr int kNC = 255 + kMaxMatch + 2 - kMinMatch;  // literals and lengths: 510
// A distance d is coded by the bit length of d-1, which is 0 through 13.
constexpr int kNP = kDicBits + 1;                     // position codes: 14
constexpr int kNT = 16 + 3;                           // codes of the length table: 19
// Widths of the counts that begin the position, length-code and literal/length tables.
constexpr int kPBits = 4;
constexpr int kTBits = 5;
constexpr int kCBits = 9;
constexpr int kMaxCodeBits = 16;

// 256 KiB of input; sliding keeps only the kDicSize bytes before the current position.
constexpr std::size_t kBufferSize = 1 << 18;
constexpr int kHashBits = 15;
constexpr std::size_t kBlockCodes = 32768;  // codes per block (the format allows 65535)

// Search effort: chain length, the match length at which the chain is cut to a quarter,
// the length that ends the search, and the length up to which a lazy match is tried.
constexpr int kMaxChain = 192;
constexpr int kGoodLength = 32;
constexpr int kNiceLength = 192;
constexpr int kMaxLazy = 96;
// A match of the shortest length costs more than three literals this far back.
constexpr int kTooFar = 4096;

// Code lengths for `freq`, none longer than kMaxCodeBits; returns the number of symbols
// used. Symbols with frequency 0 get length 0.
int BuildLengths(const std::uint32_t* freq, int n, std::uint8_t* lengths) {
  // All n lengths are zeroed first, so unused symbols are 0 even when the function returns early.
  std::fill(lengths, lengths + n, 0);
  std::vector<int> symbols;
  for (int i = 0; i < n; ++i)
    if (freq[i] != 0) symbols.push_back(i);
  const int used = static_cast<int>(symbols.size());
  // With fewer than two symbols no tree is built; SendBlock writes a single-symbol table instead.
  if (used < 2) return used;

  // Two-queue Huffman over the leaves sorted by frequency.
  std::sort(symbols.begin(), symbols.end(),
            [&](int a, int b) { return freq[a] != freq[b] ? freq[a] < freq[b] : a < b; });
  // A full binary tree with used leaves has used-1 inner nodes: leaves take 0..used-1 in sorted
  // order and inner nodes are appended from used.
  const int nodes = 2 * used - 1;
  std::vector<std::uint64_t> weight(nodes);
  std::vector<int> parent(nodes, -1);
  for (int i = 0; i < used; ++i) weight[i] = freq[symbols[i]];
  int leaf = 0, inner = used, next = used;
  auto take = [&]() {
    // Takes the lighter of the next leaf and the next inner node, preferring the leaf on a tie;
    // inner nodes are made in non-decreasing weight, so both queues stay sorted and no heap is
    // needed.
    if (leaf < used && (inner >= next || weight[leaf] <= weight[inner])) return leaf++;
    return inner++;
  };
  while (next < nodes) {
    const int a = take();
    const int b = take();
    weight[next] = weight[a] + weight[b];
    parent[a] = parent[b] = next;
    ++next;
  }
  std::vector<int> depth(nodes, 0);
  std::array<int, 64> count{};
  // Each parent has a higher index than its children and the root is last, so one downward pass
  // sets every depth.
  for (int i = nodes - 2; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
  // Depths beyond kMaxCodeBits are counted at that limit, which can over-fill the code.
  for (int i = 0; i < used; ++i) ++count[std::min(depth[i], kMaxCodeBits)];

  // Lengths over the limit were cut to it; move leaves down until the Kraft sum is 1.
  std::uint64_t kraft = 0;
  // Kraft sum scaled by 2^16: a code of length len adds 2^(16-len), and a complete code sums to
  // exactly 65536.
  for (int len = 1; len <= kMaxCodeBits; ++len) kraft += static_cast<std::uint64_t>(count[len]) << (kMaxCodeBits - len);
  while (kraft > (1u << kMaxCodeBits)) {
    // Each pass drops one 16-bit leaf and splits a shorter leaf into two one bit longer; the split
    // keeps its share and the drop removes exactly 1, hence --kraft, while the leaf count is
    // unchanged.
    --count[kMaxCodeBits];
    for (int len = kMaxCodeBits - 1; len > 0; --len) {
      if (count[len] != 0) {
        --count[len];
        count[len + 1] += 2;
        break;
      }
    }
    --kraft;
  }
  // The most frequent symbols get the shortest codes.
  int position = used - 1;
  // symbols is ascending by frequency, so walking it from the end gives the shortest lengths to
  // the most frequent symbols; on equal frequency the higher symbol number comes first.
  for (int len = 1; len <= kMaxCodeBits; ++len)
    for (int k = 0; k < count[len]; ++k) lengths[symbols[position--]] = static_cast<std::uint8_t>(len);
  return used;
}

// Canonical codes: shorter codes first, and in symbol order within one length.
void MakeCodes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
  std::array<unsigned, kMaxCodeBits + 2> count{}, start{};
  for (int i = 0; i < n; ++i) ++count[lengths[i]];
  // Unused symbols must not take code numbers.
  count[0] = 0;
  // start[len] is the first code of that length, following all shorter codes shifted left one bit.
  // For lengths {1,2,2}, start[2] is (0+1)<<1 = 2, so the codes are 0, 10 and 11.
  for (int len = 1; len <= kMaxCodeBits; ++len) start[len + 1] = (start[len] + count[len]) << 1;
  for (int i = 0; i < n; ++i) codes[i] = lengths[i] ? static_cast<std::uint16_t>(start[lengths[i]]++) : 0;
}

// 0 for 0, 1 for 1, 13 for 8191.
int BitLength(unsigned value) {
  int bits = 0;
  while (value) {
    value >>= 1;
    ++bits;
  }
  return bits;
}

}  // namespace

class Lh5Encoder::Encoder {
 public:
  // head_ has one chain start per hash value and prev_ one link per buffer position; -1 ends a
  // chain.
  Encoder() : buffer_(kBufferSize + 16), head_(std::size_t{1} << kHashBits, -1), prev_(kBufferSize, -1) {
    codes_.reserve(kBlockCodes);
    positions_.reserve(kBlockCodes);
    out_.reserve(1 << 17);
  }

  EncodeResult Run(const ReadFunction& read, const WriteFunction& write, std::uint64_t limit) {
    read_ = &read;
    write_ = &write;
    limit_ = limit;
    const EncodeResult result = Encode();
    // Runs after every member, whatever the outcome, so the next Run starts clean.
    Reset();
    return result;
  }

 private:
  // Makes the state what a new encoder starts with. The hash heads are all -1 again; a
  // chain only ever leads to positions entered since, so prev_ needs no clearing. Where
  // the buffer never slid, only the heads of the positions entered are cleared.
  void Reset() {
    if (slid_) {
      std::fill(head_.begin(), head_.end(), -1);
    } else {
      // For a 100-byte member this clears at most 98 heads instead of all 32768.
      for (std::size_t pos = 0; pos + kMinMatch <= end_; ++pos) head_[Hash(pos)] = -1;
    }
    slid_ = false;
    result_ = EncodeResult{};
    crc_ = 0;
    consumed_ = 0;
    pos_ = end_ = 0;
    eof_ = false;
    codes_.clear();
    positions_.clear();
    cFreq_.fill(0);
    pFreq_.fill(0);
    bitBuffer_ = 0;
    bitCount_ = 0;
    out_.clear();
  }

  std::uint32_t Hash(std::size_t pos) const {
    const unsigned char* s = buffer_.data() + pos;
    // The three bytes of a minimum match form the key; equal keys share a chain, and Longest
    // compares the bytes themselves, so collisions cost only time.
    const std::uint32_t key = s[0] | (s[1] << 8) | (s[2] << 16);
    return (key * 2654435761u) >> (32 - kHashBits);
  }

  EncodeResult Encode() {
    Fill();
    // The match found at pos_-1, whose byte waits as pending; a length below kMinMatch means none.
    int prevLength = kMinMatch - 1;
    int prevDistance = 0;
    bool pending = false;  // a literal at pos_ - 1 waits for the lazy decision
    while (!Stopped() && pos_ < end_) {
      // Keeps kMaxMatch + kMinMatch bytes ahead so a full-length match can be measured; after end
      // of input the tail is used as it is.
      if (end_ - pos_ < static_cast<std::size_t>(kMaxMatch + kMinMatch) && !eof_) {
        Fill();
        if (Stopped()) break;
      }
      const std::int32_t candidate = Insert(pos_);
      int length = kMinMatch - 1;
      int distance = 0;
      // A previous match of kMaxLazy or more is taken without searching here.
      if (candidate >= 0 && prevLength < kMaxLazy) {
        length = Longest(candidate, prevLength, distance);
        // A 3-byte match farther than kTooFar is turned down in favor of literals.
        if (length == kMinMatch && distance > kTooFar) length = kMinMatch - 1;
      }
      // With prevLength 5 and length 5 here, the earlier match is emitted; with length 6 here,
      // pos_-1 becomes a literal and the new match waits one step.
      if (prevLength >= kMinMatch && length <= prevLength) {
        // The match found one byte earlier is at least as good: take it.
        Match(prevLength, prevDistance);
        const std::size_t last = pos_ - 1 + static_cast<std::size_t>(prevLength);
        // A match of 4 at position 10 (pos_ 11) gives last 14: 11 was inserted above, the loop
        // inserts 12 and 13 so later matches can find them, and pos_ ends at 14.
        for (++pos_; pos_ < last; ++pos_) Insert(pos_);
        pending = false;
        prevLength = kMinMatch - 1;
      } else {
        if (pending) Literal(buffer_[pos_ - 1]);
        pending = true;
        prevLength = length;
        prevDistance = distance;
        ++pos_;
      }
    }
    // A literal still pending when input ends goes into the last block.
    if (pending && !Stopped()) Literal(buffer_[pos_ - 1]);
    if (!Stopped() && !codes_.empty()) SendBlock();
    if (!Stopped()) FlushBits();
    if (!Stopped()) WriteOut(true);
    // Both cover every byte read, even when encoding stopped early.
    result_.inputSize = consumed_;
    result_.crc = crc_;
    return result_;
  }

  bool Stopped() const { return result_.readError || result_.writeError || result_.limitReached; }

  // Keeps at least a full match of lookahead, moving the window down when the buffer is full.
  void Fill() {
    while (!eof_ && end_ - pos_ < static_cast<std::size_t>(kMaxMatch + kMinMatch)) {
      // Sliding happens only once the buffer is full; read then gets the space freed at its end.
      if (end_ == kBufferSize) Slide();
      const long got = (*read_)(buffer_.data() + end_, kBufferSize - end_);
      if (got < 0) {
        result_.readError = true;
        return;
      }
      if (got == 0) {
        eof_ = true;
        return;
      }
      crc_ = Crc16(crc_, buffer_.data() + end_, static_cast<std::size_t>(got));
      consumed_ += static_cast<std::uint64_t>(got);
      end_ += static_cast<std::size_t>(got);
    }
  }

  void Slide() {
    // Keeps exactly kDicSize bytes before pos_. Fill slides only with fewer than 259 bytes ahead
    // of a full buffer, so pos_ is far past kDicSize.
    const std::size_t delta = pos_ - kDicSize;
    slid_ = true;
    std::memmove(buffer_.data(), buffer_.data() + delta, end_ - delta);
    end_ -= delta;
    pos_ -= delta;
    const auto shift = static_cast<std::int32_t>(delta);
    // Stored positions move down by delta too; those now before the buffer become -1 and end their
    // chains.
    for (auto& h : head_) h = h >= shift ? h - shift : -1;
    for (std::size_t i = 0; i < end_; ++i) {
      const std::int32_t p = prev_[i + delta];
      prev_[i] = p >= shift ? p - shift : -1;
    }
  }

  // Enters position `pos` into its hash chain; returns the previous head (or -1).
  std::int32_t Insert(std::size_t pos) {
    // Fewer than three bytes left can neither be hashed nor start a match, so such positions stay
    // out of the chains.
    if (end_ - pos < static_cast<std::size_t>(kMinMatch)) return -1;
    const std::uint32_t hash = Hash(pos);
    const std::int32_t head = head_[hash];
    prev_[pos] = head;
    head_[hash] = static_cast<std::int32_t>(pos);
    return head;
  }

  int Longest(std::int32_t candidate, int prevLength, int& distance) {
    const std::size_t available = end_ - pos_;
    // Capped at 256 and at the bytes remaining, so near the end of input a match never runs past
    // end_.
    const int maxLength = static_cast<int>(std::min<std::size_t>(kMaxMatch, available));
    if (maxLength < kMinMatch) return kMinMatch - 1;
    const unsigned char* s = buffer_.data() + pos_;
    // Chains lead to ever older positions, so the first candidate farther than kDicSize back ends
    // the search.
    const std::int64_t lowest = static_cast<std::int64_t>(pos_) - kDicSize;
    int best = std::max(prevLength, kMinMatch - 1);
    // Only a match longer than the one found one byte earlier is of use; if that length cannot be
    // beaten, there is nothing to find.
    if (best >= maxLength) return kMinMatch - 1;
    int chain = prevLength >= kGoodLength ? kMaxChain / 4 : kMaxChain;
    while (candidate >= 0 && candidate >= lowest && chain-- > 0) {
      const unsigned char* m = buffer_.data() + candidate;
      // The byte at best is compared first, since a candidate differing there cannot beat best.
      if (m[best] == s[best] && m[0] == s[0] && m[1] == s[1]) {
        int len = 0;
        while (len + 8 <= maxLength) {
          std::uint64_t a, b;
          std::memcpy(&a, s + len, 8);
          std::memcpy(&b, m + len, 8);
          if (a != b) {
            // The count of trailing zero bits of the XOR, divided by 8, is the number of equal
            // leading bytes when the lowest-addressed byte loads into the low bits, as on
            // little-endian machines.
            len += __builtin_ctzll(a ^ b) >> 3;
            goto measured;
          }
          len += 8;
        }
        while (len < maxLength && s[len] == m[len]) ++len;
      measured:
        if (len > maxLength) len = maxLength;
        if (len > best) {
          best = len;
          distance = static_cast<int>(pos_ - static_cast<std::size_t>(candidate));
          // Stops at kNiceLength or when every available byte matches.
          if (len >= kNiceLength || len >= maxLength) break;
        }
      }
      candidate = prev_[static_cast<std::size_t>(candidate)];
    }
    // distance stays 0 when nothing beat a best that started at prevLength; that returns no match.
    return best >= kMinMatch && distance > 0 ? best : kMinMatch - 1;
  }

  void Literal(unsigned char byte) {
    codes_.push_back(byte);
    ++cFreq_[byte];
    // A block is sent as soon as it holds kBlockCodes codes, so the count fits the 16-bit field
    // that begins it.
    if (codes_.size() == kBlockCodes) SendBlock();
  }

  void Match(int length, int distance) {
    const int c = 256 + length - kMinMatch;
    codes_.push_back(static_cast<std::uint16_t>(c));
    ++cFreq_[c];
    // Distance d is stored as d-1 (0..8191); its bit length picks the position code, and SendBlock
    // writes the remaining bits raw.
    const auto p = static_cast<unsigned>(distance - 1);
    positions_.push_back(static_cast<std::uint16_t>(p));
    ++pFreq_[BitLength(p)];
    if (codes_.size() == kBlockCodes) SendBlock();
  }

  // --- bit output ---
  void PutBits(int count, unsigned value) {
    if (count == 0) return;
    // Bits go in most significant first, with value masked to count bits; whole bytes leave from
    // the top, so at most 7 bits stay held.
    bitBuffer_ = (bitBuffer_ << count) | (value & ((1u << count) - 1));
    bitCount_ += count;
    while (bitCount_ >= 8) {
      bitCount_ -= 8;
      out_.push_back(static_cast<unsigned char>(bitBuffer_ >> bitCount_));
    }
  }
  void FlushBits() {
    // Pads the last byte with zero bits.
    if (bitCount_ > 0) PutBits(8 - bitCount_, 0);
  }
  void WriteOut(bool final) {
    if (out_.empty() || (!final && out_.size() < (1 << 16))) return;
    // Checked before writing: a chunk that would pass the limit is not written, and limitReached
    // stops the encoder.
    if (result_.outputSize + out_.size() > limit_) {
      result_.limitReached = true;
      return;
    }
    if (!(*write_)(out_.data(), out_.size())) result_.writeError = true;
    result_.outputSize += out_.size();
    out_.clear();
  }

  // Writes the lengths of the position table or of the length-code table.
  void WritePtLengths(const std::uint8_t* lengths, int n, int nbits, int special) {
    while (n > 0 && lengths[n - 1] == 0) --n;
    // Trailing zero lengths are left out, and the count goes first in nbits bits.
    PutBits(nbits, static_cast<unsigned>(n));
    int i = 0;
    while (i < n) {
      const int k = lengths[i++];
      // Lengths 0..6 take 3 bits; a longer k is 7, then k-7 one bits, then a zero. For k=9,
      // PutBits(6, 0xFFFE) writes 111110.
      if (k <= 6)
        PutBits(3, static_cast<unsigned>(k));
      else
        PutBits(k - 3, 0xFFFEu);
      // After the third length a 2-bit count skips up to three zero lengths at positions 3..5; the
      // position table passes -1 and never gets this.
      if (i == special) {
        while (i < 6 && i < n && lengths[i] == 0) ++i;
        PutBits(2, static_cast<unsigned>(i - 3));
      }
    }
  }

  // Visits the run-length form of the code lengths: fn(tcode, extraBits, extraValue).
  template <class Fn>
  void ForEachCLenCode(int n, Fn fn) {
    int i = 0;
    while (i < n) {
      // Zero runs use tcode 0 for one zero, 1 for 3..18 zeros with 4 extra bits, and 2 for 20 or
      // more with kCBits extra bits; a nonzero length k is tcode k+2.
      const int k = cLen_[i++];
      if (k == 0) {
        int count = 1;
        while (i < n && cLen_[i] == 0) {
          ++i;
          ++count;
        }
        if (count <= 2) {
          for (int j = 0; j < count; ++j) fn(0, 0, 0u);
        } else if (count <= 18) {
          fn(1, 4, static_cast<unsigned>(count - 3));
        } else if (count == 19) {
          fn(0, 0, 0u);
          fn(1, 4, 15u);
        } else {
          // count - 20 fits 9 bits, since at most 510 lengths exist.
          fn(2, kCBits, static_cast<unsigned>(count - 20));
        }
      } else {
        fn(k + 2, 0, 0u);
      }
    }
  }

  void SendBlock() {
    // The block begins with its number of codes.
    PutBits(16, static_cast<unsigned>(codes_.size()));
    const int cUsed = BuildLengths(cFreq_.data(), kNC, cLen_.data());
    // With a single symbol no table is built: zero counts and that symbol are written, and cLen_
    // is cleared so each code then costs no bits.
    if (cUsed >= 2) {
      MakeCodes(cLen_.data(), kNC, cCode_.data());
      int n = kNC;
      while (n > 0 && cLen_[n - 1] == 0) --n;
      std::array<std::uint32_t, kNT> tFreq{};
      // The first pass counts the tcodes to build the table that codes the lengths; the second
      // pass below writes them.
      ForEachCLenCode(n, [&](int t, int, unsigned) { ++tFreq[t]; });
      std::array<std::uint8_t, kNT> tLen{};
      std::array<std::uint16_t, kNT> tCode{};
      const int tUsed = BuildLengths(tFreq.data(), kNT, tLen.data());
      if (tUsed >= 2) {
        MakeCodes(tLen.data(), kNT, tCode.data());
        WritePtLengths(tLen.data(), kNT, kTBits, 3);
      } else {
        // Only one tcode occurs: a zero count then that tcode, which reads back as a single-symbol
        // table.
        int root = 0;
        for (int t = 0; t < kNT; ++t)
          if (tFreq[t]) root = t;
        PutBits(kTBits, 0);
        PutBits(kTBits, static_cast<unsigned>(root));
      }
      PutBits(kCBits, static_cast<unsigned>(n));
      ForEachCLenCode(n, [&](int t, int bits, unsigned value) {
        PutBits(tLen[t], tCode[t]);
        PutBits(bits, value);
      });
    } else {
      int root = 0;
      for (int c = 0; c < kNC; ++c)
        if (cFreq_[c]) root = c;
      PutBits(kTBits, 0);
      PutBits(kTBits, 0);
      PutBits(kCBits, 0);
      PutBits(kCBits, static_cast<unsigned>(root));
      std::fill(cLen_.begin(), cLen_.end(), 0);
    }

    const int pUsed = BuildLengths(pFreq_.data(), kNP, pLen_.data());
    if (pUsed >= 2) {
      MakeCodes(pLen_.data(), kNP, pCode_.data());
      WritePtLengths(pLen_.data(), kNP, kPBits, -1);
    } else {
      // Also taken when the block has no match, with root left at 0.
      int root = 0;
      for (int p = 0; p < kNP; ++p)
        if (pFreq_[p]) root = p;
      PutBits(kPBits, 0);
      PutBits(kPBits, static_cast<unsigned>(root));
      std::fill(pLen_.begin(), pLen_.end(), 0);
    }

    std::size_t next = 0;
    // Each match code is followed by its position code and, for bit length above 1, the bits below
    // the implied top bit. Distance 11 stores 10 = 1010b: bit length 4, then 010.
    for (std::uint16_t c : codes_) {
      PutBits(cLen_[c], cCode_[c]);
      if (c >= 256) {
        const unsigned p = positions_[next++];
        const int bits = BitLength(p);
        PutBits(pLen_[bits], pCode_[bits]);
        if (bits > 1) PutBits(bits - 1, p);
      }
      // Hands on output mid-block at 64 KiB; after a write failure or the limit the rest of the
      // block is abandoned.
      if (out_.size() >= (1 << 16)) {
        WriteOut(false);
        if (Stopped()) return;
      }
    }
    // The next block builds its tables from fresh counts.
    codes_.clear();
    positions_.clear();
    cFreq_.fill(0);
    pFreq_.fill(0);
    WriteOut(false);
  }

  const ReadFunction* read_ = nullptr;
  const WriteFunction* write_ = nullptr;
  std::uint64_t limit_ = 0;
  // Whether Slide ran for this member; decides how Reset clears head_.
  bool slid_ = false;
  EncodeResult result_;
  // CRC-16 of every byte read so far.
  std::uint16_t crc_ = 0;
  std::uint64_t consumed_ = 0;

  std::vector<unsigned char> buffer_;
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> prev_;
  // pos_ is the next position to code; end_ is the number of valid bytes in buffer_.
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;

  std::vector<std::uint16_t> codes_;
  std::vector<std::uint16_t> positions_;
  std::array<std::uint32_t, kNC> cFreq_{};
  std::array<std::uint32_t, kNP> pFreq_{};
  std::array<std::uint8_t, kNC> cLen_{};
  std::array<std::uint16_t, kNC> cCode_{};
  std::array<std::uint8_t, kNP> pLen_{};
  std::array<std::uint16_t, kNP> pCode_{};

  // Bits not yet formed into a byte, at most 7 between calls.
  std::uint64_t bitBuffer_ = 0;
  int bitCount_ = 0;
  std::vector<unsigned char> out_;
};

Lh5Encoder::Lh5Encoder() : encoder_(std::make_unique<Encoder>()) {}
Lh5Encoder::~Lh5Encoder() = default;

EncodeResult Lh5Encoder::Encode(const ReadFunction& read, const WriteFunction& write, std::uint64_t outputLimit) {
  return encoder_->Run(read, write, outputLimit);
}

EncodeResult EncodeLh5(const ReadFunction& read, const WriteFunction& write, std::uint64_t outputLimit) {
  // A temporary encoder, so each call allocates the buffer and tables anew.
  return Lh5Encoder().Encode(read, write, outputLimit);
}

}  // namespace vlx::lzh

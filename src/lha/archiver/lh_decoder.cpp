#include "lha/archiver/lh_decoder.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "lha/archiver/lzh_crc16.h"

namespace vlx::lzh {
namespace {

constexpr int kMaxBits = 16;
constexpr int kNC = 510;
constexpr int kNT = 19;

// Reads bits, most significant first; past the packed data it delivers zeros and notes it.
class BitReader {
 public:
  BitReader(const ReadFunction& read, std::uint64_t packed) : read_(read), left_(packed), buffer_(1 << 16) {}

  unsigned Peek16() {
    while (count_ < 16) {
      bits_ = (bits_ << 8) | NextByte();
      count_ += 8;
    }
    return static_cast<unsigned>(bits_ >> (count_ - 16)) & 0xFFFF;
  }
  void Skip(int n) {
    Peek16();
    count_ -= n;
  }
  unsigned Get(int n) {
    if (n == 0) return 0;
    const unsigned value = Peek16() >> (16 - n);
    count_ -= n;
    return value;
  }
  // Whether bits past the packed data were used, not merely peeked at: the zeros
  // delivered there are the last bits held.
  bool Overrun() const { return count_ < 8 * overrun_; }
  bool ReadError() const { return readError_; }

 private:
  unsigned NextByte() {
    if (position_ == filled_) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), left_));
      long got = 0;
      if (want > 0) got = read_(buffer_.data(), want);
      if (got < 0) readError_ = true;
      if (got <= 0) {
        ++overrun_;
        return 0;
      }
      left_ -= static_cast<std::uint64_t>(got);
      filled_ = static_cast<std::size_t>(got);
      position_ = 0;
    }
    return buffer_[position_++];
  }

  const ReadFunction& read_;
  std::uint64_t left_;
  std::vector<unsigned char> buffer_;
  std::size_t position_ = 0, filled_ = 0;
  std::uint64_t bits_ = 0;
  int count_ = 0;
  int overrun_ = 0;
  bool readError_ = false;
};

// A canonical Huffman table looked up by the next 16 bits.
class Table {
 public:
  explicit Table(int symbols) : symbols_(symbols), lookup_(1 << kMaxBits) {}

  void Single(unsigned symbol) {
    std::fill(lookup_.begin(), lookup_.end(), Entry{static_cast<std::uint16_t>(symbol), 0});
  }
  // False when the lengths do not form a usable code.
  bool Build(const std::uint8_t* lengths, int n) {
    std::array<unsigned, kMaxBits + 2> count{}, start{};
    for (int i = 0; i < n; ++i) {
      if (lengths[i] > kMaxBits) return false;
      ++count[lengths[i]];
    }
    count[0] = 0;
    for (int len = 1; len <= kMaxBits; ++len) start[len + 1] = (start[len] + count[len]) << 1;
    if (start[kMaxBits + 1] > (1u << (kMaxBits + 1))) return false;  // over-full
    std::fill(lookup_.begin(), lookup_.end(), Entry{0, 0xFF});
    for (int i = 0; i < n; ++i) {
      const int len = lengths[i];
      if (len == 0) continue;
      const unsigned code = start[len]++;
      const unsigned first = code << (kMaxBits - len);
      const unsigned last = (code + 1) << (kMaxBits - len);
      if (last > lookup_.size()) return false;
      for (unsigned k = first; k < last; ++k) lookup_[k] = Entry{static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(len)};
    }
    return true;
  }
  // -1 for bits that no code begins with.
  int Read(BitReader& in) const {
    const Entry e = lookup_[in.Peek16()];
    if (e.length == 0xFF || e.symbol >= symbols_) return -1;
    in.Skip(e.length);
    return e.symbol;
  }

 private:
  struct Entry {
    std::uint16_t symbol;
    std::uint8_t length;
  };
  int symbols_;
  std::vector<Entry> lookup_;
};

class Decoder {
 public:
  Decoder(int dicBits, BitReader& in)
      : in_(in), dicBits_(dicBits), np_(dicBits + 1), pBits_(dicBits == 13 ? 4 : 5), window_(1u << dicBits, ' '),
        c_(kNC), p_(np_), t_(kNT) {}

  bool Run(const WriteFunction& write, std::uint64_t originalSize, std::uint16_t& crc) {
    std::vector<unsigned char> out;
    out.reserve(1 << 16);
    std::uint64_t produced = 0;
    unsigned remaining = 0;
    const unsigned mask = static_cast<unsigned>(window_.size() - 1);
    auto put = [&](unsigned char byte) {
      window_[position_] = byte;
      position_ = (position_ + 1) & mask;
      out.push_back(byte);
      ++produced;
    };
    auto flush = [&]() {
      crc = Crc16(crc, out.data(), out.size());
      const bool ok = out.empty() || write(out.data(), out.size());
      out.clear();
      return ok;
    };
    while (produced < originalSize) {
      if (remaining == 0) {
        remaining = in_.Get(16);
        if (remaining == 0 || !ReadTables()) return false;
      }
      --remaining;
      const int c = c_.Read(in_);
      if (c < 0) return false;
      if (c < 256) {
        put(static_cast<unsigned char>(c));
      } else {
        const int length = c - 256 + 3;
        const int bits = p_.Read(in_);
        if (bits < 0) return false;
        unsigned offset = bits <= 1 ? static_cast<unsigned>(bits) : (1u << (bits - 1)) + in_.Get(bits - 1);
        unsigned from = (position_ - offset - 1) & mask;
        for (int i = 0; i < length && produced < originalSize; ++i) {
          put(window_[from]);
          from = (from + 1) & mask;
        }
      }
      if (in_.Overrun() || in_.ReadError()) return false;
      if (out.size() >= (1 << 16) && !flush()) return writeFailed_ = true, false;
    }
    if (!flush()) return writeFailed_ = true, false;
    return true;
  }
  bool WriteFailed() const { return writeFailed_; }

 private:
  unsigned ReadLength() {
    unsigned len = in_.Get(3);
    if (len == 7) {
      while (in_.Get(1) == 1) {
        if (++len > kMaxBits) return 0xFF;
      }
    }
    return len;
  }

  bool ReadPtTable(Table& table, int maxCodes, int nBits, int special) {
    const int n = static_cast<int>(in_.Get(nBits));
    if (n == 0) {
      table.Single(in_.Get(nBits));
      return true;
    }
    if (n > maxCodes) return false;
    std::array<std::uint8_t, 32> lengths{};
    int i = 0;
    while (i < n) {
      const unsigned len = ReadLength();
      if (len > kMaxBits) return false;
      lengths[i++] = static_cast<std::uint8_t>(len);
      if (i == special) {
        i += static_cast<int>(in_.Get(2));
      }
    }
    return table.Build(lengths.data(), std::min(n, maxCodes));
  }

  bool ReadTables() {
    if (!ReadPtTable(t_, kNT, 5, 3)) return false;
    const int n = static_cast<int>(in_.Get(9));
    if (n == 0) {
      c_.Single(in_.Get(9));
    } else {
      if (n > kNC) return false;
      std::array<std::uint8_t, kNC> lengths{};
      int i = 0;
      while (i < n) {
        const int t = t_.Read(in_);
        if (t < 0) return false;
        if (t <= 2) {
          int count = t == 0 ? 1 : t == 1 ? static_cast<int>(in_.Get(4)) + 3 : static_cast<int>(in_.Get(9)) + 20;
          while (count-- > 0 && i < n) lengths[i++] = 0;
        } else {
          lengths[i++] = static_cast<std::uint8_t>(t - 2);
        }
      }
      if (!c_.Build(lengths.data(), n)) return false;
    }
    return ReadPtTable(p_, np_, pBits_, -1);
  }

  BitReader& in_;
  int dicBits_;
  int np_;
  int pBits_;
  std::vector<unsigned char> window_;
  unsigned position_ = 0;
  Table c_, p_, t_;
  bool writeFailed_ = false;
};

DecodeResult Stored(const ReadFunction& read, std::uint64_t packedSize, const WriteFunction& write,
                    std::uint64_t originalSize) {
  DecodeResult result;
  if (packedSize != originalSize) return result;
  std::vector<unsigned char> buffer(1 << 16);
  std::uint64_t left = packedSize;
  while (left > 0) {
    const long got = read(buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left)));
    if (got <= 0) {
      result.readError = got < 0;
      return result;
    }
    result.crc = Crc16(result.crc, buffer.data(), static_cast<std::size_t>(got));
    if (!write(buffer.data(), static_cast<std::size_t>(got))) {
      result.writeError = true;
      return result;
    }
    left -= static_cast<std::uint64_t>(got);
  }
  result.ok = true;
  return result;
}

}  // namespace

int DecoderDictionaryBits(const char* method) {
  if (method[0] != '-' || method[1] != 'l' || method[2] != 'h' || method[4] != '-') return -1;
  switch (method[3]) {
    case '0': return 0;
    case '5': return 13;
    case '6': return 15;
    case '7': return 16;
    default: return -1;
  }
}

DecodeResult DecodeLh(int dictionaryBits, const ReadFunction& read, std::uint64_t packedSize,
                      const WriteFunction& write, std::uint64_t originalSize) {
  if (dictionaryBits == 0) return Stored(read, packedSize, write, originalSize);
  DecodeResult result;
  if (dictionaryBits != 13 && dictionaryBits != 15 && dictionaryBits != 16) return result;
  BitReader in(read, packedSize);
  auto decoder = std::make_unique<Decoder>(dictionaryBits, in);
  result.ok = decoder->Run(write, originalSize, result.crc);
  result.readError = in.ReadError();
  result.writeError = decoder->WriteFailed();
  return result;
}

}  // namespace vlx::lzh

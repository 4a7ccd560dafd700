#include "lha/archiver/lh_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "lha/archiver/lzh_crc16.h"

namespace vlx::lzh {
namespace {

constexpr int kMaxBits = 16;
constexpr int kNC = 510;
constexpr int kNT = 19;

// Reads bits, most significant first; past the packed data it delivers zeros and notes it.
// The bits are held left-aligned in a 64-bit word, refilled eight bytes at a time.
class BitReader {
 public:
  BitReader(const ReadFunction& read, std::uint64_t packed)
      : read_(read), left_(packed), buffer_(static_cast<std::size_t>(std::clamp<std::uint64_t>(packed, 1, 1 << 16))) {}

  unsigned Peek16() {
    if (count_ < 16) Refill();
    return static_cast<unsigned>(bits_ >> 48);
  }
  void Skip(int n) {
    if (count_ < 16) Refill();
    bits_ <<= n;
    count_ -= n;
  }
  unsigned Get(int n) {
    if (n == 0) return 0;
    const unsigned value = Peek16() >> (16 - n);
    Skip(n);
    return value;
  }
  // Whether bits past the packed data were used, not merely peeked at: the zeros
  // delivered there are the last bits held.
  bool Overrun() const { return count_ < 8 * overrun_; }
  bool ReadError() const { return readError_; }

 private:
  // Fills up to at least 57 bits. The bits below those counted are always the stream's
  // next bits (or zero), so loading the same bytes again is harmless.
  void Refill() {
    if (position_ + 8 <= filled_) {
      std::uint64_t word;
      std::memcpy(&word, buffer_.data() + position_, 8);
      word = __builtin_bswap64(word);
      bits_ |= word >> count_;
      position_ += static_cast<std::size_t>((63 - count_) >> 3);
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      bits_ |= static_cast<std::uint64_t>(NextByte()) << (56 - count_);
      count_ += 8;
    }
  }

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

// A canonical Huffman code: codes up to kFastBits long are looked up by the next bits,
// longer ones are found by their length.
class Table {
 public:
  explicit Table(int symbols) : symbols_(symbols), sorted_(static_cast<std::size_t>(symbols)) {}

  void Single(unsigned symbol) {
    single_ = true;
    singleSymbol_ = static_cast<int>(symbol);
  }
  // False when the lengths do not form a complete code.
  bool Build(const std::uint8_t* lengths, int n) {
    single_ = false;
    std::array<unsigned, kMaxBits + 2> start{};
    count_.fill(0);
    for (int i = 0; i < n; ++i) {
      if (lengths[i] > kMaxBits) return false;
      ++count_[lengths[i]];
    }
    count_[0] = 0;
    for (int len = 1; len <= kMaxBits; ++len) start[len + 1] = (start[len] + count_[len]) << 1;
    // Over-full or incomplete: bits that no code begins with are read differently by
    // other decoders, so such a table is refused (the archiver then reads the member
    // through liblhasa).
    if (start[kMaxBits + 1] != (1u << (kMaxBits + 1))) return false;
    // Symbols in code order: by length, then by symbol.
    std::array<int, kMaxBits + 2> index{};
    for (int len = 1; len <= kMaxBits; ++len) {
      first_[len] = start[len];
      index[len + 1] = index[len] + static_cast<int>(count_[len]);
      offset_[len] = index[len];
    }
    std::fill(fast_.begin(), fast_.end(), Entry{0, 0xFF});
    for (int i = 0; i < n; ++i) {
      const int len = lengths[i];
      if (len == 0) continue;
      sorted_[static_cast<std::size_t>(index[len]++)] = static_cast<std::uint16_t>(i);
      const unsigned code = start[len]++;
      if (len > kFastBits) continue;
      const unsigned from = code << (kFastBits - len);
      const unsigned to = (code + 1) << (kFastBits - len);
      if (to > fast_.size()) return false;
      for (unsigned k = from; k < to; ++k) fast_[k] = Entry{static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(len)};
    }
    return true;
  }
  // -1 for bits that no code begins with.
  int Read(BitReader& in) const {
    if (single_) return singleSymbol_ < symbols_ ? singleSymbol_ : -1;
    const unsigned bits = in.Peek16();
    const Entry e = fast_[bits >> (kMaxBits - kFastBits)];
    if (e.length != 0xFF) {
      if (e.symbol >= symbols_) return -1;
      in.Skip(e.length);
      return e.symbol;
    }
    for (int len = kFastBits + 1; len <= kMaxBits; ++len) {
      const unsigned code = bits >> (kMaxBits - len);
      if (code - first_[len] < count_[len]) {
        const int symbol = sorted_[offset_[len] + (code - first_[len])];
        if (symbol >= symbols_) return -1;
        in.Skip(len);
        return symbol;
      }
    }
    return -1;
  }

 private:
  static constexpr int kFastBits = 10;
  struct Entry {
    std::uint16_t symbol;
    std::uint8_t length;
  };
  int symbols_;
  bool single_ = false;
  int singleSymbol_ = 0;
  std::array<Entry, 1u << kFastBits> fast_{};
  std::array<unsigned, kMaxBits + 2> count_{}, first_{};
  std::array<int, kMaxBits + 2> offset_{};
  std::vector<std::uint16_t> sorted_;
};

class Decoder {
 public:
  Decoder(int dicBits, BitReader& in)
      : in_(in), dicBits_(dicBits), np_(dicBits + 1), pBits_(dicBits == 13 ? 4 : 5),
        c_(kNC), p_(np_), t_(kNT) {}

  // The output is decoded into one flat buffer: the window (blanks at first) followed by
  // what is decoded, handed on and moved down whenever the buffer is nearly full.
  bool Run(const WriteFunction& write, std::uint64_t originalSize, std::uint16_t& crc) {
    const std::size_t window = std::size_t{1} << dicBits_;
    // A small member needs no more room than its own size.
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(originalSize, 1 << 18));
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(window + chunk + kMaxMatch);
    unsigned char* const base = buffer.get();
    std::memset(base, ' ', window);
    std::size_t at = window;       // next byte to decode
    std::size_t flushed = window;  // bytes before this are handed on
    std::uint64_t left = originalSize;
    auto flush = [&]() {
      const std::size_t n = at - flushed;
      crc = Crc16(crc, base + flushed, n);
      const bool ok = n == 0 || write(base + flushed, n);
      flushed = at;
      return ok;
    };
    unsigned remaining = 0;
    while (left > 0) {
      if (remaining == 0) {
        remaining = in_.Get(16);
        if (remaining == 0 || !ReadTables()) return false;
      }
      --remaining;
      const int c = c_.Read(in_);
      if (c < 0) return false;
      if (c < 256) {
        base[at++] = static_cast<unsigned char>(c);
        --left;
      } else {
        const int bits = p_.Read(in_);
        if (bits < 0) return false;
        const std::size_t offset = bits <= 1 ? static_cast<unsigned>(bits) : (1u << (bits - 1)) + in_.Get(bits - 1);
        std::size_t length = static_cast<std::size_t>(c - 256 + 3);
        if (length > left) length = static_cast<std::size_t>(left);
        const unsigned char* from = base + at - offset - 1;
        unsigned char* to = base + at;
        if (offset + 1 >= length) {
          std::memcpy(to, from, length);
        } else {
          for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
        }
        at += length;
        left -= length;
      }
      if (in_.Overrun() || in_.ReadError()) return false;
      if (at >= window + chunk) {
        if (!flush()) return writeFailed_ = true, false;
        std::memmove(base, base + at - window, window);
        at = flushed = window;
      }
    }
    if (!flush()) return writeFailed_ = true, false;
    return true;
  }
  bool WriteFailed() const { return writeFailed_; }

 private:
  static constexpr std::size_t kMaxMatch = 256;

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

#include "lha/archiver/lh_decoder.h"

#include <stdlib.h>
#include <string.h>

#include "lha/archiver/lzh_crc16.h"

enum { kMaxBits = 16, kNC = 510, kNT = 19, kNPMax = 17, kFastBits = 10, kMaxMatch = 256 };

// Reads bits, most significant first; past the packed data it delivers zeros and notes it.
// The bits are held left-aligned in a 64-bit word, refilled eight bytes at a time.
struct BitReader {
  lzh_read_fn read;
  void* context;
  uint64_t left;
  unsigned char* buffer;
  size_t size, position, filled;
  uint64_t bits;
  int count;
  int overrun;
  int read_error;
};

static unsigned NextByte(struct BitReader* in) {
  if (in->position == in->filled) {
    const size_t want = (size_t)(in->left < in->size ? in->left : in->size);
    long got = 0;
    if (want > 0) got = in->read(in->context, in->buffer, want);
    if (got < 0) in->read_error = 1;
    if (got <= 0) {
      ++in->overrun;
      return 0;
    }
    in->left -= (uint64_t)got;
    in->filled = (size_t)got;
    in->position = 0;
  }
  return in->buffer[in->position++];
}

// Fills up to at least 57 bits. The bits below those counted are always the stream's
// next bits (or zero), so loading the same bytes again is harmless.
static void Refill(struct BitReader* in) {
  if (in->position + 8 <= in->filled) {
    uint64_t word;
    memcpy(&word, in->buffer + in->position, 8);
    word = __builtin_bswap64(word);
    in->bits |= word >> in->count;
    in->position += (size_t)((63 - in->count) >> 3);
    in->count |= 56;
    return;
  }
  while (in->count <= 56) {
    in->bits |= (uint64_t)NextByte(in) << (56 - in->count);
    in->count += 8;
  }
}

static inline unsigned Peek16(struct BitReader* in) {
  if (in->count < 16) Refill(in);
  return (unsigned)(in->bits >> 48);
}
static inline void Skip(struct BitReader* in, int n) {
  if (in->count < 16) Refill(in);
  in->bits <<= n;
  in->count -= n;
}
static inline unsigned Get(struct BitReader* in, int n) {
  if (n == 0) return 0;
  const unsigned value = Peek16(in) >> (16 - n);
  Skip(in, n);
  return value;
}
// Whether bits past the packed data were used, not merely peeked at: the zeros delivered
// there are the last bits held.
static inline int Overrun(const struct BitReader* in) { return in->count < 8 * in->overrun; }

// A canonical Huffman code: codes up to kFastBits long are looked up by the next bits,
// longer ones are found by their length.
struct Entry {
  uint16_t symbol;
  uint8_t length;
};
struct Table {
  int symbols;
  int single;
  int single_symbol;
  struct Entry fast[1u << kFastBits];
  unsigned count[kMaxBits + 2], first[kMaxBits + 2];
  int offset[kMaxBits + 2];
  uint16_t sorted[kNC];
};

static void TableSingle(struct Table* table, unsigned symbol) {
  table->single = 1;
  table->single_symbol = (int)symbol;
}

// 0 when the lengths do not form a complete code.
static int TableBuild(struct Table* table, const uint8_t* lengths, int n) {
  unsigned start[kMaxBits + 2] = {0};
  int index[kMaxBits + 2] = {0};
  table->single = 0;
  memset(table->count, 0, sizeof table->count);
  for (int i = 0; i < n; ++i) {
    if (lengths[i] > kMaxBits) return 0;
    ++table->count[lengths[i]];
  }
  table->count[0] = 0;
  for (int len = 1; len <= kMaxBits; ++len) start[len + 1] = (start[len] + table->count[len]) << 1;
  // Over-full or incomplete: bits that no code begins with are read differently by other
  // decoders, so such a table is refused (the archiver then reads the member through
  // liblhasa).
  if (start[kMaxBits + 1] != (1u << (kMaxBits + 1))) return 0;
  // Symbols in code order: by length, then by symbol.
  for (int len = 1; len <= kMaxBits; ++len) {
    table->first[len] = start[len];
    index[len + 1] = index[len] + (int)table->count[len];
    table->offset[len] = index[len];
  }
  for (size_t k = 0; k < (1u << kFastBits); ++k) table->fast[k] = (struct Entry){0, 0xFF};
  for (int i = 0; i < n; ++i) {
    const int len = lengths[i];
    if (len == 0) continue;
    table->sorted[index[len]++] = (uint16_t)i;
    const unsigned code = start[len]++;
    if (len > kFastBits) continue;
    const unsigned from = code << (kFastBits - len);
    const unsigned to = (code + 1) << (kFastBits - len);
    if (to > (1u << kFastBits)) return 0;
    for (unsigned k = from; k < to; ++k) table->fast[k] = (struct Entry){(uint16_t)i, (uint8_t)len};
  }
  return 1;
}

// -1 for bits that no code begins with.
static inline int TableRead(const struct Table* table, struct BitReader* in) {
  if (table->single) return table->single_symbol < table->symbols ? table->single_symbol : -1;
  const unsigned bits = Peek16(in);
  const struct Entry e = table->fast[bits >> (kMaxBits - kFastBits)];
  if (e.length != 0xFF) {
    if (e.symbol >= table->symbols) return -1;
    Skip(in, e.length);
    return e.symbol;
  }
  for (int len = kFastBits + 1; len <= kMaxBits; ++len) {
    const unsigned code = bits >> (kMaxBits - len);
    if (code - table->first[len] < table->count[len]) {
      const int symbol = table->sorted[table->offset[len] + (int)(code - table->first[len])];
      if (symbol >= table->symbols) return -1;
      Skip(in, len);
      return symbol;
    }
  }
  return -1;
}

struct Decoder {
  struct BitReader* in;
  int dictionary_bits;
  int np;
  int p_bits;
  struct Table c, p, t;
};

static unsigned ReadLength(struct BitReader* in) {
  unsigned len = Get(in, 3);
  if (len == 7) {
    while (Get(in, 1) == 1) {
      if (++len > kMaxBits) return 0xFF;
    }
  }
  return len;
}

static int ReadPtTable(struct Decoder* d, struct Table* table, int max_codes, int n_bits, int special) {
  const int n = (int)Get(d->in, n_bits);
  if (n == 0) {
    TableSingle(table, Get(d->in, n_bits));
    return 1;
  }
  if (n > max_codes) return 0;
  uint8_t lengths[32] = {0};
  int i = 0;
  while (i < n) {
    const unsigned len = ReadLength(d->in);
    if (len > kMaxBits) return 0;
    lengths[i++] = (uint8_t)len;
    if (i == special) i += (int)Get(d->in, 2);
  }
  return TableBuild(table, lengths, n < max_codes ? n : max_codes);
}

static int ReadTables(struct Decoder* d) {
  if (!ReadPtTable(d, &d->t, kNT, 5, 3)) return 0;
  const int n = (int)Get(d->in, 9);
  if (n == 0) {
    TableSingle(&d->c, Get(d->in, 9));
  } else {
    if (n > kNC) return 0;
    uint8_t lengths[kNC] = {0};
    int i = 0;
    while (i < n) {
      const int t = TableRead(&d->t, d->in);
      if (t < 0) return 0;
      if (t <= 2) {
        int count = t == 0 ? 1 : t == 1 ? (int)Get(d->in, 4) + 3 : (int)Get(d->in, 9) + 20;
        while (count-- > 0 && i < n) lengths[i++] = 0;
      } else {
        lengths[i++] = (uint8_t)(t - 2);
      }
    }
    if (!TableBuild(&d->c, lengths, n)) return 0;
  }
  return ReadPtTable(d, &d->p, d->np, d->p_bits, -1);
}

// Copies a match of `length` bytes that begins `offset` + 1 bytes back; it may overlap
// what it writes.
static inline void CopyMatch(unsigned char* to, size_t offset, size_t length) {
  const unsigned char* from = to - offset - 1;
  if (offset + 1 >= length) {
    memcpy(to, from, length);
  } else {
    for (size_t i = 0; i < length; ++i) to[i] = from[i];
  }
}

// The output is decoded into one flat buffer: the window (blanks at first) followed by
// what is decoded, handed on and moved down whenever the buffer is nearly full.
static int Run(struct Decoder* d, lzh_write_fn write, void* context, uint64_t original_size, uint16_t* crc,
               int* write_failed) {
  const size_t window = (size_t)1 << d->dictionary_bits;
  // A small member needs no more room than its own size.
  const size_t chunk = (size_t)(original_size < (1u << 18) ? original_size : (1u << 18));
  unsigned char* const base = malloc(window + chunk + kMaxMatch);
  if (!base) {
    *write_failed = 1;
    return 0;
  }
  memset(base, ' ', window);
  size_t at = window;       // next byte to decode
  size_t flushed = window;  // bytes before this are handed on
  uint64_t left = original_size;
  unsigned remaining = 0;
  int ok = 1;
  while (ok && left > 0) {
    if (remaining == 0) {
      remaining = Get(d->in, 16);
      if (remaining == 0 || !ReadTables(d)) {
        ok = 0;
        break;
      }
    }
    --remaining;
    const int c = TableRead(&d->c, d->in);
    if (c < 0) {
      ok = 0;
      break;
    }
    if (c < 256) {
      base[at++] = (unsigned char)c;
      --left;
    } else {
      const int bits = TableRead(&d->p, d->in);
      if (bits < 0) {
        ok = 0;
        break;
      }
      const size_t offset = bits <= 1 ? (size_t)bits : ((size_t)1 << (bits - 1)) + Get(d->in, bits - 1);
      size_t length = (size_t)(c - 256 + 3);
      if (length > left) length = (size_t)left;
      CopyMatch(base + at, offset, length);
      at += length;
      left -= length;
    }
    if (Overrun(d->in) || d->in->read_error) {
      ok = 0;
      break;
    }
    if (at >= window + chunk) {
      const size_t n = at - flushed;
      *crc = lzh_crc16(*crc, base + flushed, n);
      if (!write(context, base + flushed, n)) {
        *write_failed = 1;
        ok = 0;
        break;
      }
      memmove(base, base + at - window, window);
      at = flushed = window;
    }
  }
  if (ok) {
    const size_t n = at - flushed;
    *crc = lzh_crc16(*crc, base + flushed, n);
    if (n > 0 && !write(context, base + flushed, n)) {
      *write_failed = 1;
      ok = 0;
    }
  }
  free(base);
  return ok;
}

static struct lzh_decode_result Stored(lzh_read_fn read, void* read_context, uint64_t packed_size, lzh_write_fn write,
                                       void* write_context, uint64_t original_size) {
  struct lzh_decode_result result = {0, 0, 0, 0};
  if (packed_size != original_size) return result;
  enum { kBlock = 1 << 16 };
  unsigned char* buffer = malloc(kBlock);
  if (!buffer) {
    result.write_error = 1;
    return result;
  }
  uint64_t left = packed_size;
  while (left > 0) {
    const long got = read(read_context, buffer, (size_t)(left < kBlock ? left : kBlock));
    if (got <= 0) {
      result.read_error = got < 0;
      free(buffer);
      return result;
    }
    result.crc = lzh_crc16(result.crc, buffer, (size_t)got);
    if (!write(write_context, buffer, (size_t)got)) {
      result.write_error = 1;
      free(buffer);
      return result;
    }
    left -= (uint64_t)got;
  }
  free(buffer);
  result.ok = 1;
  return result;
}

int lzh_decoder_dictionary_bits(const char* method) {
  if (method[0] != '-' || method[1] != 'l' || method[2] != 'h' || method[4] != '-') return -1;
  switch (method[3]) {
    case '0':
      return 0;
    case '5':
      return 13;
    case '6':
      return 15;
    case '7':
      return 16;
    default:
      return -1;
  }
}

struct lzh_decode_result lzh_decode(int dictionary_bits, lzh_read_fn read, void* read_context, uint64_t packed_size,
                                    lzh_write_fn write, void* write_context, uint64_t original_size) {
  if (dictionary_bits == 0) return Stored(read, read_context, packed_size, write, write_context, original_size);
  struct lzh_decode_result result = {0, 0, 0, 0};
  if (dictionary_bits != 13 && dictionary_bits != 15 && dictionary_bits != 16) return result;
  struct BitReader in = {0};
  in.read = read;
  in.context = read_context;
  in.left = packed_size;
  in.size = (size_t)(packed_size < 1 ? 1 : packed_size > (1u << 16) ? (1u << 16) : packed_size);
  in.buffer = malloc(in.size);
  struct Decoder* decoder = calloc(1, sizeof *decoder);
  if (!in.buffer || !decoder) {
    free(in.buffer);
    free(decoder);
    result.write_error = 1;
    return result;
  }
  decoder->in = &in;
  decoder->dictionary_bits = dictionary_bits;
  decoder->np = dictionary_bits + 1;
  decoder->p_bits = dictionary_bits == 13 ? 4 : 5;
  decoder->c.symbols = kNC;
  decoder->p.symbols = decoder->np;
  decoder->t.symbols = kNT;
  int write_failed = 0;
  result.ok = Run(decoder, write, write_context, original_size, &result.crc, &write_failed);
  result.read_error = in.read_error;
  result.write_error = write_failed;
  free(decoder);
  free(in.buffer);
  return result;
}

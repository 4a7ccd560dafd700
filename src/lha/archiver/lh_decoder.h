#pragma once
// A decoder of our own for the static-Huffman LZSS methods -lh5-, -lh6- and -lh7- and for
// stored data (-lh0-). The archiver extracts these methods with it (liblhasa reads the
// headers, the other methods and what this one refuses); the self-extracting program,
// which must run without liblhasa and without a C++ runtime, has only this one. Written
// in C; C++ callers use the wrappers below.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Delivers up to `size` bytes into `data`: the number delivered, 0 at the end, -1 on a
// read error.
typedef long (*lzh_read_fn)(void* context, unsigned char* data, size_t size);
// Takes `size` bytes; 0 on a write error.
typedef int (*lzh_write_fn)(void* context, const unsigned char* data, size_t size);

// The dictionary bits of a method id ("-lh5-" 13, "-lh6-" 15, "-lh7-" 16, "-lh0-" 0), or -1
// when this decoder does not know it. The id is compared byte by byte, so no method id
// stands as such among this code's constants.
int lzh_decoder_dictionary_bits(const char* method);

struct lzh_decode_result {
  int ok;  // exactly `original_size` bytes decoded
  int read_error;
  int write_error;  // also when memory for the window is missing
  uint16_t crc;     // of the bytes written
};

// Decodes `packed_size` bytes from `read` into `original_size` bytes for `write`.
struct lzh_decode_result lzh_decode(int dictionary_bits, lzh_read_fn read, void* read_context, uint64_t packed_size,
                                    lzh_write_fn write, void* write_context, uint64_t original_size);

#ifdef __cplusplus
}

#include "lha/archiver/lh5_encoder.h"

namespace vlx::lzh {

inline int DecoderDictionaryBits(const char* method) { return lzh_decoder_dictionary_bits(method); }

struct DecodeResult {
  bool ok = false;
  bool readError = false;
  bool writeError = false;
  std::uint16_t crc = 0;
};

inline DecodeResult DecodeLh(int dictionaryBits, const ReadFunction& read, std::uint64_t packedSize,
                             const WriteFunction& write, std::uint64_t originalSize) {
  const lzh_read_fn readThrough = [](void* context, unsigned char* data, std::size_t size) -> long {
    return (*static_cast<const ReadFunction*>(context))(data, size);
  };
  const lzh_write_fn writeThrough = [](void* context, const unsigned char* data, std::size_t size) -> int {
    return (*static_cast<const WriteFunction*>(context))(data, size) ? 1 : 0;
  };
  const lzh_decode_result result = lzh_decode(dictionaryBits, readThrough, const_cast<ReadFunction*>(&read), packedSize,
                                              writeThrough, const_cast<WriteFunction*>(&write), originalSize);
  return DecodeResult{result.ok != 0, result.read_error != 0, result.write_error != 0, result.crc};
}

}  // namespace vlx::lzh
#endif

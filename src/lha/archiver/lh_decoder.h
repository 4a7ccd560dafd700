#pragma once
// A decoder of our own for the static-Huffman LZSS methods -lh5-, -lh6- and -lh7- and for
// stored data (-lh0-). The archiver extracts these methods with it (liblhasa reads the
// headers, the other methods and what this one refuses); the self-extracting program,
// which must run without liblhasa, has only this one.
#include <cstdint>

#include "lha/archiver/lh5_encoder.h"

namespace vlx::lzh {

// The dictionary bits of a method id ("-lh5-" 13, "-lh6-" 15, "-lh7-" 16, "-lh0-" 0), or -1
// when this decoder does not know it. The id is compared byte by byte, so no method id
// stands as such among this code's constants.
int DecoderDictionaryBits(const char* method);

struct DecodeResult {
  bool ok = false;          // exactly `originalSize` bytes decoded
  bool readError = false;
  bool writeError = false;
  std::uint16_t crc = 0;    // of the bytes written
};

// Decodes `packedSize` bytes from `read` into `originalSize` bytes for `write`.
DecodeResult DecodeLh(int dictionaryBits, const ReadFunction& read, std::uint64_t packedSize,
                      const WriteFunction& write, std::uint64_t originalSize);

}  // namespace vlx::lzh

#pragma once
// The one reader of LZH member headers (levels 0 to 3, with their extended headers), in C
// for the archiver, the archive manager's listing and the self-extractor alike. It reads
// headers as lhasa's library does: the same fields, names, directories, symbolic links,
// permissions and times, and the same headers refused. What it adds: the sizes of the
// 64-bit extended header are noticed (and the member marked), and the search for the
// first header behind a self-extractor's code takes only a header that can be read.
//
// Never a method id among this code's constants: the self-extractor holds it, and a
// scanner must find no header in its code.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Little-endian fields.
static inline uint16_t lzh_le16(const unsigned char* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
static inline uint32_t lzh_le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Reads `size` bytes at `offset`: 1 when all of them could be read, else 0.
typedef int (*lzh_read_at_fn)(void* context, uint64_t offset, void* data, size_t size);

// The reader of an open file: `context` points to its descriptor.
int lzh_read_fd_at(void* context, uint64_t offset, void* data, size_t size);

struct lzh_member {
  uint64_t offset;       // of the header's first byte
  uint64_t header_size;  // with its extended headers
  uint64_t packed_size;  // of the data after the header
  uint64_t original_size;
  int level;
  char method[6];  // with a closing NUL
  unsigned char os_type;
  int64_t time;  // Unix time; 0 where none is stored
  uint16_t crc;
  int has_mode;
  unsigned mode;  // Unix mode (file type and permission bits) where has_mode
  int directory;  // a directory entry (not a link)
  int symlink;
  // The sizes need the 64-bit extended header: the 32-bit fields above are cut, and where
  // the next header lies is not known from them.
  int size64;
  // The name comes from a DOS-like system and is all capitals: shown in lower case.
  int all_capitals;
  char* path;            // stored bytes, "/" between the parts; a directory's ends with "/"
  char* symlink_target;  // of a link
  unsigned char* raw;    // the header's bytes
  size_t raw_size;
};

// Reads the header at `offset` of a file of `file_size` bytes: 1 with `member` filled
// (free it with lzh_member_free), 0 when no readable header stands there (the end mark, a
// header that is cut or damaged, other data).
int lzh_read_member(lzh_read_at_fn read, void* context, uint64_t offset, uint64_t file_size, struct lzh_member* member);
void lzh_member_free(struct lzh_member* member);

// Where the first header of an archive lies: at 0 when a header begins there; else, as a
// self-extractor's code stands before its archive, the first readable header within the
// first 256 KiB (after an Amiga LhASFX program's own small archive). 0 when there is none.
int lzh_find_first_header(lzh_read_at_fn read, void* context, uint64_t file_size, uint64_t* offset);

// Whether the five bytes are a method id of LHA, LArc or PMarc ("-lh5-", "-lzs-", "-pm2-").
int lzh_is_method_id(const unsigned char* id);
// Whether the method is "-lhd-" (a directory or link: no data).
int lzh_is_directory_method(const char* method);

#ifdef __cplusplus
}
#endif

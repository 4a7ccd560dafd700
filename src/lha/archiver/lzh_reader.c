/*
 * Reads LZH member headers through a caller-supplied read callback into a struct lzh_member.
 * lzh_read_member reads the 22 bytes that every level shares, then hands off by the level byte to
 * Level01, Level2 or Level3. Each of these grows the member's raw copy to the full header, takes
 * the fixed fields and walks the extended headers into a Reading, which is scratch state. Finish
 * then resolves links, capitals, "." and ".." parts, OS-9 permissions and the header CRC, and
 * builds the path. lzh_find_first_header runs the same reader to accept only a candidate that
 * parses; a member's buffers are released by lzh_member_free.
 */
#include "lha/archiver/lzh_reader.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "lha/archiver/lzh_crc16.h"
#include "lha/archiver/sfx_format.h"

enum {
  kCommonSize = 22,      // what every level has: up to the level byte and one more
  kLevel2Size = 26,      // the base of a level-2 header
  kLevel3Size = 32,      // the base of a level-3 header
  kMaxHeader = 1 << 20,  // a level-3 header (the others cannot grow that large)
  kLeadIn = 256 * 1024,  // how far a self-extractor's code may reach
  kLevel0UnixArea = 12,  // 'U', 0, time, mode, user, group
  kLevel0Os9Area = 22,
};

#define Le16 lzh_le16
#define Le32 lzh_le32

// A short read goes on from where it stopped, and an interrupted one is retried. End of file or
// any other error gives 0.
int lzh_read_fd_at(void* context, uint64_t offset, void* data, size_t size) {
  const int fd = *(const int*)context;
  char* bytes = data;
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, (off_t)offset);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return 0;
    }
    bytes += got;
    size -= (size_t)got;
    offset += (uint64_t)got;
  }
  return 1;
}

// A header as it is being read.
struct Reading {
  lzh_read_at_fn read;
  void* context;
  uint64_t file_size;
  struct lzh_member* member;
  char* name;       // the file name (a C string: cut at a NUL, as stored names are)
  char* directory;  // the directory, ending with "/"
  int have_perms;
  unsigned perms;
  // OS-9 attribute bits, turned into Unix permissions by Os9ToUnix in Finish.
  int have_os9_perms;
  unsigned os9_perms;
  int have_common_crc;
  uint16_t common_crc;
  size_t common_crc_at;  // where that CRC stands in the raw header
};

// Reads the header's next `size` bytes into its raw copy.
static int Grow(struct Reading* r, size_t size) {
  struct lzh_member* m = r->member;
  // Both checks keep the whole raw copy within kMaxHeader, so a damaged size field cannot make the
  // reader allocate without limit.
  if (size > kMaxHeader || m->raw_size + size > kMaxHeader) return 0;
  // A header that would run past the end of the file is refused before anything is read.
  if (m->offset + m->raw_size + size > r->file_size) return 0;
  unsigned char* raw = realloc(m->raw, m->raw_size + size);
  if (!raw) return 0;
  m->raw = raw;
  if (!r->read(r->context, m->offset + m->raw_size, raw + m->raw_size, size)) return 0;
  // raw_size grows only after a full read, so a failed read leaves the bytes counted unchanged.
  m->raw_size += size;
  return 1;
}

static char* Text(const unsigned char* data, size_t size) {
  char* text = malloc(size + 1);
  if (!text) return NULL;
  memcpy(text, data, size);
  text[size] = '\0';
  return text;
}

// Takes ownership of `value` and frees what the field held before.
static void Replace(char** field, char* value) {
  free(*field);
  *field = value;
}

// Splits a name "dir/sub/name" into its directory ("dir/sub/") and file name.
static int SplitName(struct Reading* r) {
  // "a/b/c" gives the directory "a/b/" and the name "c". The old name buffer, cut after its last
  // slash, becomes the directory.
  char* slash = r->name ? strrchr(r->name, '/') : NULL;
  if (!slash) return 1;
  char* name = Text((const unsigned char*)slash + 1, strlen(slash + 1));
  if (!name) return 0;
  slash[1] = '\0';
  Replace(&r->directory, r->name);
  r->name = name;
  return 1;
}

static int64_t DosTime(const unsigned char* field) {
  const uint32_t value = Le32(field);
  return value == 0 ? 0 : lzh_from_dos_time(value);
}

static void ExtendedHeader(struct Reading* r, unsigned type, unsigned char* data, size_t size) {
  switch (type) {
    case 0x00:  // CRC of the whole header, taken with this field as zero
      if (size < 2) return;
      r->have_common_crc = 1;
      r->common_crc = Le16(data);
      // Kept as an offset, not a pointer, because a later Grow may move the raw buffer.
      r->common_crc_at = (size_t)(data - r->member->raw);
      return;
    case 0x01: {  // file name
      if (size < 1) return;
      char* name = Text(data, size);
      // A slash inside a level-2 or level-3 file name cannot add directory parts.
      for (char* c = name; c && *c; ++c)
        if (*c == '/') *c = '_';
      if (name) Replace(&r->name, name);
      return;
    }
    case 0x02: {  // directory, parts separated by 0xFF
      if (size < 1) return;
      // Room for a closing 0xFF that may be added and for the NUL.
      char* directory = malloc(size + 2);
      if (!directory) return;
      memcpy(directory, data, size);
      directory[size] = '\0';
      // The directory "a\xFFb" becomes "a/b/": the closing separator is added when missing.
      if (data[size - 1] != 0xFF) {
        directory[size++] = (char)0xFF;
        directory[size] = '\0';
      }
      for (size_t i = 0; i < size; ++i)
        if (directory[i] == (char)0xFF) directory[i] = '/';
      Replace(&r->directory, directory);
      return;
    }
    case 0x42:  // 64-bit sizes
      r->member->size64 = 1;
      return;
    case 0x50:
      if (size < 2) return;
      r->have_perms = 1;
      r->perms = Le16(data);
      return;
    case 0x54:
      // A Unix time, which replaces the time taken from the base header.
      if (size >= 4) r->member->time = Le32(data);
      return;
    case 0xCC:
      if (size < 12) return;
      r->have_os9_perms = 1;
      r->os9_perms = Le16(data + 7);
      return;
    default:
      return;
  }
}

// The chain of extended headers from `at` (where the first one's size stands); `field` is
// the width of the size fields.
static int ExtendedHeaders(struct Reading* r, size_t at, size_t field) {
  const size_t size = r->member->raw_size;
  if (at + field > size) return 1;
  size_t available = size - at - field;
  while (at + field <= size) {
    const unsigned char* p = r->member->raw + at;
    // The length counts the size field and the type byte as well, so with 2-byte fields a length
    // of 3 carries no data.
    const size_t length = field == 4 ? Le32(p) : Le16(p);
    if (length == 0) break;
    // A length that is too short or runs past the header rejects the whole header.
    if (length < field + 1 || length > available) return 0;
    ExtendedHeader(r, r->member->raw[at + field], r->member->raw + at + field + 1, length - field - 1);
    at += length;
    available -= length;
  }
  return 1;
}

static void Level0Area(struct Reading* r, unsigned char* data, size_t size) {
  struct lzh_member* m = r->member;
  // PMarc methods carry no such area.
  if (m->method[0] == '-' && m->method[1] == 'p' && m->method[2] == 'm') return;
  if ((data[0] == 'U' || data[0] == 'K') && size >= kLevel0UnixArea && data[1] == 0) {
    m->os_type = data[0];
    m->time = Le32(data + 2);
    r->have_perms = 1;
    // Taken from the end of the area: for the 12-byte 'U' area, 12 - 6 = 6 is the mode right after
    // the time.
    r->perms = Le16(data + size - 6);
  } else if (data[0] == '9' && size >= kLevel0Os9Area && data[9] == 0xCC && data[1] == data[17] &&
             data[2] == data[18]) {
    m->os_type = '9';
    r->have_os9_perms = 1;
    r->os9_perms = Le16(data + 1);
  }
}

static int Level01(struct Reading* r) {
  struct lzh_member* m = r->member;
  // Byte 0 counts the header after its size and checksum bytes, so the whole header is size + 2
  // bytes.
  const size_t size = m->raw[0];
  const size_t least = m->level == 0 ? 22 : 25;
  if (size < least || !Grow(r, size + 2 - m->raw_size)) return 0;
  unsigned sum = 0;
  for (size_t i = 2; i < m->raw_size; ++i) sum += m->raw[i];
  // The checksum is the low byte of the sum of every byte after the first two.
  if ((sum & 0xFF) != m->raw[1]) return 0;
  m->packed_size = Le32(m->raw + 7);
  m->original_size = Le32(m->raw + 11);
  m->time = DosTime(m->raw + 15);
  const size_t name_size = m->raw[21];
  if (least + name_size > size) return 0;
  // On level 1 the OS type byte follows the data CRC, at 24 + name_size.
  m->os_type = m->level == 0 ? 0 : m->raw[24 + name_size];
  if (name_size > 0) {
    r->name = Text(m->raw + 22, name_size);
    if (!r->name) return 0;
    for (char* c = r->name; *c; ++c)
      if (*c == '\\') *c = '/';
    if (!SplitName(r)) return 0;
  }
  m->crc = Le16(m->raw + 22 + name_size);
  if (m->level == 0) {
    // Any bytes after the CRC form the level-0 system area.
    if (size > 22 + name_size) Level0Area(r, m->raw + 24 + name_size, size - 22 - name_size);
    return 1;
  }
  // Level 1: the extended headers follow, each counted in the packed size.
  const size_t first = m->raw_size - 2;
  for (;;) {
    const size_t length = Le16(m->raw + m->raw_size - 2);
    if (length == 0) break;
    // Level-1 extended headers lie inside the packed size, so each one's length is taken off it. A
    // packed size smaller than the extension is refused.
    if (!Grow(r, length) || m->packed_size < length || length < 3) return 0;
    m->packed_size -= length;
  }
  // The chain is parsed only once all its bytes have been read.
  return ExtendedHeaders(r, first, 2);
}

static int Level2(struct Reading* r) {
  struct lzh_member* m = r->member;
  // On level 2 the first two bytes hold the total header size, so the base is extended to that
  // size.
  const size_t size = Le16(m->raw);
  if (size < kLevel2Size || !Grow(r, size - m->raw_size)) return 0;
  m->packed_size = Le32(m->raw + 7);
  m->original_size = Le32(m->raw + 11);
  m->time = Le32(m->raw + 15);
  m->crc = Le16(m->raw + 21);
  m->os_type = m->raw[23];
  if (m->os_type == 'K' && !Grow(r, 2)) return 0;  // OS-9/68K archivers count two bytes less
  return ExtendedHeaders(r, 24, 2);
}

// A level-3 header starts with the value 4; its 32-bit total header size stands at 24, and the
// extended headers start at 28 with 4-byte size fields.
static int Level3(struct Reading* r) {
  struct lzh_member* m = r->member;
  if (Le16(m->raw) != 4 || !Grow(r, kLevel3Size - m->raw_size)) return 0;
  const size_t size = Le32(m->raw + 24);
  if (size > kMaxHeader || size < m->raw_size || !Grow(r, size - m->raw_size)) return 0;
  m->packed_size = Le32(m->raw + 7);
  m->original_size = Le32(m->raw + 11);
  m->time = Le32(m->raw + 15);
  m->crc = Le16(m->raw + 21);
  m->os_type = m->raw[23];
  return ExtendedHeaders(r, 28, 4);
}

// A link is stored as "name|target" in a directory entry with the mode of a link.
static int SplitLink(struct Reading* r) {
  const size_t directory = r->directory ? strlen(r->directory) : 0, name = r->name ? strlen(r->name) : 0;
  char* whole = malloc(directory + name + 1);
  if (!whole) return 0;
  memcpy(whole, r->directory ? r->directory : "", directory);
  memcpy(whole + directory, r->name ? r->name : "", name + 1);
  char* bar = strchr(whole, '|');
  char* target = bar ? Text((const unsigned char*)bar + 1, strlen(bar + 1)) : NULL;
  if (!target) {
    free(whole);
    return 0;
  }
  *bar = '\0';
  r->member->symlink = 1;
  r->member->symlink_target = target;
  // The joined string is split again by SplitName, so a bar inside the directory part also works.
  Replace(&r->directory, NULL);
  Replace(&r->name, whole);
  return SplitName(r);
}

// Counts only ASCII a to z; a NULL text has none.
static int HasLowerCase(const char* text) {
  for (; text && *text; ++text)
    if (*text >= 'a' && *text <= 'z') return 1;
  return 0;
}

// Drops empty and "." parts; ".." takes the part before it away. A leading "/" stays.
static void CollapseDirectory(char* path) {
  char* start = path[0] == '/' ? path + 1 : path;
  char* part = start;
  char* out = start;
  for (const char* in = start; *in; ++in) {
    *out++ = *in;
    if (*in != '/') continue;
    const size_t length = (size_t)(out - part - 1);
    if (length == 0 || (length == 1 && part[0] == '.')) {
      out = part;
    } else if (length == 2 && part[0] == '.' && part[1] == '.') {
      if (part == start) {
        out = start;
      } else {
        out = part - 1;
        while (out > start && out[-1] != '/') --out;
        part = out;
      }
    } else {
      part = out;
    }
  }
  *out = '\0';
}

// Bits 0 to 2 are the owner's read, write and execute bits, bits 3 to 5 the others', and bit 7
// marks a directory. Group gets the others' bits: 0x0B gives 0644.
static void Os9ToUnix(struct Reading* r) {
  const unsigned p = r->os9_perms;
  const unsigned owner = ((p & 0x01) ? 4 : 0) | ((p & 0x02) ? 2 : 0) | ((p & 0x04) ? 1 : 0);
  const unsigned others = ((p & 0x08) ? 4 : 0) | ((p & 0x10) ? 2 : 0) | ((p & 0x20) ? 1 : 0);
  r->have_perms = 1;
  r->perms = ((p & 0x80) ? 040000u : 0u) | (owner << 6) | (others << 3) | others;
}

static int CommonCrcMatches(struct Reading* r) {
  unsigned char* field = r->member->raw + r->common_crc_at;
  const unsigned char saved[2] = {field[0], field[1]};
  // The CRC is taken with its own field zeroed; the bytes are restored afterwards so raw still
  // matches the file.
  field[0] = field[1] = 0;
  const uint16_t crc = lzh_crc16(0, r->member->raw, r->member->raw_size);
  field[0] = saved[0];
  field[1] = saved[1];
  return crc == r->common_crc;
}

// What all levels share once their fields are read: names, links, case, permissions.
static int Finish(struct Reading* r) {
  struct lzh_member* m = r->member;
  // A data member needs a name. A "-lhd-" entry whose mode is a symbolic link is split into link
  // and target; any other "-lhd-" entry needs a directory.
  const int directory_method = lzh_is_directory_method(m->method);
  if (!directory_method) {
    if (!r->name) return 0;
  } else if (r->have_perms && (r->directory || r->name) && (r->perms & 0170000) == 0120000) {
    if (!SplitLink(r)) return 0;
  } else if (!r->directory) {
    return 0;
  }
  const unsigned char os = m->os_type;
  if (os == 0 || os == 'M' || os == 'a' || os == '2')
    m->all_capitals = !HasLowerCase(r->directory) && !HasLowerCase(r->name);
  if (r->directory) CollapseDirectory(r->directory);
  // Level-2 'K' headers carry OS-9 attributes in the Unix permission extension.
  if (os == 'K' && r->have_perms) {
    r->have_os9_perms = 1;
    r->os9_perms = r->perms;
  }
  if (r->have_os9_perms) Os9ToUnix(r);
  if (r->have_common_crc && !CommonCrcMatches(r)) return 0;
  m->has_mode = r->have_perms;
  m->mode = r->perms;
  m->directory = directory_method && !m->symlink;
  const size_t directory = r->directory ? strlen(r->directory) : 0, name = r->name ? strlen(r->name) : 0;
  // The path is the collapsed directory followed by the name; either one may be missing.
  m->path = malloc(directory + name + 1);
  if (!m->path) return 0;
  memcpy(m->path, r->directory ? r->directory : "", directory);
  memcpy(m->path + directory, r->name ? r->name : "", name + 1);
  return 1;
}

int lzh_read_member(lzh_read_at_fn read, void* context, uint64_t offset, uint64_t file_size,
                    struct lzh_member* member) {
  // Zeroed first so lzh_member_free can be called on any failure path.
  memset(member, 0, sizeof *member);
  member->offset = offset;
  struct Reading r = {read, context, file_size, member, NULL, NULL, 0, 0, 0, 0, 0, 0, 0};
  int ok = Grow(&r, kCommonSize);
  if (ok) {
    // Byte 20, the level, sits at the same place in every level; the method id starts at byte 2.
    member->level = member->raw[20];
    memcpy(member->method, member->raw + 2, 5);
    member->method[5] = '\0';
    switch (member->level) {
      case 0:
      case 1:
        ok = Level01(&r);
        break;
      case 2:
        ok = Level2(&r);
        break;
      case 3:
        ok = Level3(&r);
        break;
      default:
        ok = 0;
    }
  }
  ok = ok && Finish(&r);
  // The scratch names are always freed; on success their contents have already been copied into
  // member->path.
  free(r.name);
  free(r.directory);
  if (!ok) {
    lzh_member_free(member);
    return 0;
  }
  member->header_size = member->raw_size;
  return 1;
}

void lzh_member_free(struct lzh_member* member) {
  free(member->path);
  free(member->symlink_target);
  free(member->raw);
  // The pointers are reset, so a second call frees nothing.
  member->path = member->symlink_target = NULL;
  member->raw = NULL;
  member->raw_size = 0;
}

int lzh_is_method_id(const unsigned char* id) {
  // "-lh?-" takes any fourth byte, "-lz?-" only 4, 5 and s, and "-pm?-" any but s.
  if (id[0] != '-' || id[4] != '-') return 0;
  if (id[1] == 'l' && id[2] == 'h') return 1;
  if (id[1] == 'l' && id[2] == 'z') return id[3] == '4' || id[3] == '5' || id[3] == 's';
  return id[1] == 'p' && id[2] == 'm' && id[3] != 's';  // a PMarc program's own "-pms-" is none
}

int lzh_is_directory_method(const char* method) {
  return method[0] == '-' && method[1] == 'l' && method[2] == 'h' && method[3] == 'd' && method[4] == '-';
}

static int ReadableAt(lzh_read_at_fn read, void* context, uint64_t offset, uint64_t file_size) {
  struct lzh_member member;
  if (!lzh_read_member(read, context, offset, file_size, &member)) return 0;
  lzh_member_free(&member);
  return 1;
}

// Scans 4096-byte steps, reading 16 bytes more each time, so an id that crosses a step's end is
// still seen. The method id stands 2 bytes into a header.
int lzh_find_first_header(lzh_read_at_fn read, void* context, uint64_t file_size, uint64_t* offset) {
  static const char kAmigaSfx[] = "LhASFX V1.2,";  // its program holds a small archive of its own
  const size_t marker = sizeof kAmigaSfx - 1;
  unsigned char block[4096 + 16];
  const uint64_t end = file_size < kLeadIn ? file_size : kLeadIn;
  int skip = 0;
  for (uint64_t at = 0; at + 7 <= end; at += 4096) {
    // Clamped so the last read does not ask for bytes past the end of the file.
    const size_t want = (size_t)(file_size - at < sizeof block ? file_size - at : sizeof block);
    if (!read(context, at, block, want)) return 0;
    for (size_t i = 0; i < 4096 && at + i + 7 <= end; ++i) {
      // Once the marker is seen, the next candidate header is passed over once: the small archive
      // in the Amiga program's code.
      if (i + marker <= want && memcmp(block + i, kAmigaSfx, marker) == 0) skip = 1;
      if (i + 7 > want || !lzh_is_method_id(block + i + 2)) continue;
      // A file that begins with a header is read from there, readable or not.
      if (at + i == 0) {
        *offset = 0;
        return 1;
      }
      if (skip) {
        skip = 0;
      } else if (ReadableAt(read, context, at + i, file_size)) {
        *offset = at + i;
        return 1;
      }
    }
  }
  return 0;
}

// The extractor in front of a self-extracting archive: it finds its archive through the
// trailer at its end, extracts every member into the current directory (never outside
// it, never over an existing file unless asked to) and lists what it wrote. Written in C
// and linked statically against a small C library, so that unpackers which look for the
// archive near the start of the file find it; none of its own bytes may look like a
// member header to a scanner: method ids are only ever compared byte by byte.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lha/archiver/extract_target.h"
#include "lha/archiver/lh_decoder.h"
#include "lha/archiver/member_path.h"
#include "lha/archiver/sfx_format.h"
#include "lha/archiver/stored_name.h"
#include "platform/system_reason.h"

static const char kHelp[] =
    "Aufruf: %s [--overwrite]\n"
    "        %s --help\n"
    "\n"
    "Ein selbstentpackendes Archiv: extrahiert die enthaltenen Dateien mit ihren\n"
    "Verzeichnissen in das aktuelle Verzeichnis und nennt jede geschriebene Datei.\n"
    "Vorhandene Dateien bleiben unverändert und werden als übersprungen genannt.\n"
    "\n"
    "  --overwrite  ersetzt vorhandene Dateien gleichen Namens\n"
    "  -h, --help   diese Hilfe\n"
    "\n"
    "Rückgabewert: 0 erledigt, 1 Fehler, 2 falscher Aufruf.\n";

// Names in the texts are shown as the archiver lists them: nothing in them steers the
// terminal.
static void Show(FILE* stream, const char* text) {
  char shown[LZH_ERROR_SIZE];
  snprintf(shown, sizeof shown, "%s", text);
  shown[lzh_without_controls(shown, strlen(shown))] = '\0';
  fprintf(stream, "%s\n", shown);
}

static int Problem(const char* text) {
  Show(stderr, text);
  return 1;
}

static int ReadAt(int fd, uint64_t offset, void* data, size_t size) {
  char* bytes = data;
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, (off_t)offset);
    if (got <= 0) return 0;
    bytes += got;
    size -= (size_t)got;
    offset += (uint64_t)got;
  }
  return 1;
}

struct Source {
  int fd;
  uint64_t offset;
};

static long ReadSource(void* context, unsigned char* data, size_t size) {
  struct Source* source = context;
  const ssize_t got = pread(source->fd, data, size, (off_t)source->offset);
  if (got > 0) source->offset += (uint64_t)got;
  return (long)got;
}

static int WriteFile(void* context, const unsigned char* data, size_t size) {
  return lzh_out_file_write(context, data, size);
}

static int IsDirectoryEntry(const char* method) {
  return method[0] == '-' && method[1] == 'l' && method[2] == 'h' && method[3] == 'd' && method[4] == '-';
}

// The member's time: that of the Unix area, else the DOS time; -1 (the time of
// extraction) where none is stored.
static int64_t MemberTime(const struct lzh_level0_header* header) {
  if (header->has_unix_area) return header->unix_time != 0 ? header->unix_time : -1;
  return header->dos_time != 0 ? lzh_from_dos_time(header->dos_time) : -1;
}

int main(int argc, char** argv) {
  int overwrite = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      printf(kHelp, argv[0], argv[0]);
      return 0;
    }
    if (strcmp(argv[i], "--overwrite") == 0) {
      overwrite = 1;
      continue;
    }
    char text[LZH_ERROR_SIZE];
    snprintf(text, sizeof text, "Unbekannte Angabe „%s“; möglich sind --overwrite und --help.", argv[i]);
    Problem(text);
    return 2;
  }

  const int self = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (self < 0 || fstat(self, &info) != 0) return Problem("Das Programm kann sich selbst nicht lesen.");
  const uint64_t size = (uint64_t)info.st_size;
  unsigned char trailer[LZH_SFX_TRAILER_SIZE];
  uint64_t start = 0;
  if (size < LZH_SFX_TRAILER_SIZE || !ReadAt(self, size - LZH_SFX_TRAILER_SIZE, trailer, sizeof trailer) ||
      !lzh_parse_sfx_trailer(trailer, sizeof trailer, &start) || start >= size)
    return Problem("Dieses Programm enthält kein Archiv.");

  struct lzh_target target;
  char error[LZH_ERROR_SIZE];
  if (!lzh_target_open(&target, "", error)) return Problem(error);

  int status = 0;
  int written = 0, skipped = 0;
  uint64_t position = start;
  const uint64_t end = size - LZH_SFX_TRAILER_SIZE;
  for (;;) {
    unsigned char raw[257];
    // The members end with the end mark right before the trailer; anything else means a
    // part of the archive is missing.
    if (position >= end || !ReadAt(self, position, raw, 1)) {
      status = Problem("Das Archiv in diesem Programm ist unvollständig.");
      break;
    }
    if (raw[0] == 0) {
      if (position + 1 != end) status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    const size_t header_size = (size_t)raw[0] + 2;
    struct lzh_level0_header header;
    if (position + header_size > end || !ReadAt(self, position, raw, header_size) ||
        !lzh_parse_level0_header(raw, header_size, &header)) {
      status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    const uint64_t data = position + header_size;
    position = data + header.packed_size;
    if (position > end) {
      status = Problem("Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    char shown[3 * 255 + 1];
    const size_t shown_size = lzh_stored_name_to_native((const char*)header.name, header.name_size, shown);
    char path[sizeof shown];
    if (lzh_safe_member_path(shown, shown_size, path, sizeof path) < 0) {
      snprintf(error, sizeof error, "%s: \"..\" im Namen, wird nicht extrahiert", shown);
      status = Problem(error);
      continue;
    }
    if (IsDirectoryEntry(header.method)) {
      if (lzh_target_make_directory(&target, path, error)) {
        char line[LZH_ERROR_SIZE];
        snprintf(line, sizeof line, "Extrahiert: %s/", path);
        Show(stdout, line);
      } else {
        status = Problem(error);
      }
      continue;
    }
    const int bits = lzh_decoder_dictionary_bits(header.method);
    if (bits < 0) {
      snprintf(error, sizeof error, "%s: unbekannte Methode, wird nicht extrahiert", shown);
      status = Problem(error);
      continue;
    }
    char line[LZH_ERROR_SIZE];
    snprintf(line, sizeof line, "Übersprungen: %s (ist schon vorhanden)", path);
    if (!overwrite && lzh_target_has_entry(&target, path)) {
      Show(stdout, line);
      ++skipped;
      continue;
    }
    struct lzh_out_file* file = lzh_target_create_file(&target, path, error);
    if (!file) {
      status = Problem(error);
      continue;
    }
    struct Source source = {self, data};
    const struct lzh_decode_result result =
        lzh_decode(bits, ReadSource, &source, header.packed_size, WriteFile, file, header.original_size);
    int committed = LZH_COMMIT_FAILED;
    if (result.write_error) {
      snprintf(error, sizeof error, "%s kann nicht geschrieben werden: %s", path, vlx_system_reason(file->error));
    } else if (!result.ok || result.crc != header.crc) {
      snprintf(error, sizeof error, "%s: CRC-Fehler, die Daten sind beschädigt; nicht extrahiert", shown);
    } else {
      committed = lzh_out_file_commit(file, MemberTime(&header), header.has_unix_area ? (int)(header.mode & 0777) : -1,
                                      !overwrite, error);
    }
    lzh_out_file_free(file);
    if (committed == LZH_COMMIT_FAILED) {
      status = Problem(error);
    } else if (committed == LZH_COMMIT_EXISTS) {
      Show(stdout, line);
      ++skipped;
    } else {
      snprintf(line, sizeof line, "Extrahiert: %s", path);
      Show(stdout, line);
      ++written;
    }
  }
  lzh_target_close(&target);
  if (skipped > 0)
    printf("%d vorhandene %s übersprungen; --overwrite ersetzt sie.\n", skipped, skipped == 1 ? "Datei" : "Dateien");
  printf("%d %s extrahiert.\n", written, written == 1 ? "Datei" : "Dateien");
  return status;
}

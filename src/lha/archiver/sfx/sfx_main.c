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
#include "lha/archiver/lzh_reader.h"
#include "lha/archiver/member_path.h"
#include "lha/archiver/sfx/written_names.h"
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

// What the run has done so far.
struct Run {
  int self;
  int overwrite;
  struct lzh_target target;
  int status;
  int written, skipped;
  struct written_names names;  // written in this run
};

static void Say(const char* format, const char* path) {
  char line[LZH_ERROR_SIZE];
  snprintf(line, sizeof line, format, path);
  Show(stdout, line);
}

static void Fail(struct Run* run, const char* text) { run->status = Problem(text); }

static void ExtractFile(struct Run* run, const struct lzh_member* member, const char* path, const char* shown) {
  char error[LZH_ERROR_SIZE];
  const int bits = lzh_decoder_dictionary_bits(member->method);
  if (bits < 0) {
    snprintf(error, sizeof error, "%s: unbekannte Methode, wird nicht extrahiert", shown);
    Fail(run, error);
    return;
  }
  // A file of that name is kept, unless asked otherwise or written by an earlier member
  // of this archive: the later member wins.
  const int again = written_names_has(&run->names, path);
  const int keep = !run->overwrite && !again;
  if (keep && lzh_target_has_entry(&run->target, path)) {
    Say("Übersprungen: %s (ist schon vorhanden)", path);
    ++run->skipped;
    return;
  }
  struct lzh_out_file* file = lzh_target_create_file(&run->target, path, error);
  if (!file) {
    Fail(run, error);
    return;
  }
  struct Source source = {run->self, member->offset + member->header_size};
  const struct lzh_decode_result result =
      lzh_decode(bits, ReadSource, &source, member->packed_size, WriteFile, file, member->original_size);
  int committed = LZH_COMMIT_FAILED;
  if (result.write_error) {
    snprintf(error, sizeof error, "%s kann nicht geschrieben werden: %s", path, vlx_system_reason(file->error));
  } else if (!result.ok || result.crc != member->crc) {
    snprintf(error, sizeof error, "%s: CRC-Fehler, die Daten sind beschädigt; nicht extrahiert", shown);
  } else {
    // A member without a time stamp keeps the time of its extraction.
    committed = lzh_out_file_commit(file, member->time != 0 ? member->time : -1,
                                    member->has_mode ? (int)(member->mode & 0777) : -1, keep, error);
  }
  lzh_out_file_free(file);
  if (committed == LZH_COMMIT_FAILED) {
    Fail(run, error);
  } else if (committed == LZH_COMMIT_EXISTS) {
    Say("Übersprungen: %s (ist schon vorhanden)", path);
    ++run->skipped;
  } else if (!written_names_add(&run->names, path)) {
    Fail(run, "Kein Speicher mehr frei.");
  } else {
    Say("Extrahiert: %s", path);
    if (!again) ++run->written;
  }
}

static void ExtractMember(struct Run* run, const struct lzh_member* member) {
  const size_t size = strlen(member->path);
  char* shown = malloc(3 * size + 1);
  char* path = malloc(3 * size + 1);
  if (!shown || !path) {
    Fail(run, "Kein Speicher mehr frei.");
  } else {
    const size_t shown_size = lzh_stored_name_to_native(member->path, size, shown);
    char error[LZH_ERROR_SIZE];
    const long safe = lzh_safe_member_path(shown, shown_size, path, 3 * size + 1);
    if (safe < 0) {
      snprintf(error, sizeof error, "%s: %s, wird nicht extrahiert", shown, lzh_unsafe_path_reason(safe));
      Fail(run, error);
    } else if (member->directory) {
      if (lzh_target_make_directory(&run->target, path, error))
        Say("Extrahiert: %s/", path);
      else
        Fail(run, error);
    } else if (!member->symlink) {
      ExtractFile(run, member, path, shown);
    }
  }
  free(shown);
  free(path);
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

  int self = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (self < 0 || fstat(self, &info) != 0) return Problem("Das Programm kann sich selbst nicht lesen.");
  const uint64_t size = (uint64_t)info.st_size;
  unsigned char trailer[LZH_SFX_TRAILER_SIZE];
  uint64_t start = 0;
  if (size < LZH_SFX_TRAILER_SIZE || !lzh_read_fd_at(&self, size - LZH_SFX_TRAILER_SIZE, trailer, sizeof trailer) ||
      !lzh_parse_sfx_trailer(trailer, sizeof trailer, &start) || start >= size)
    return Problem("Dieses Programm enthält kein Archiv.");

  struct Run run = {self, overwrite, {0}, 0, 0, 0, {NULL, 0, 0}};
  char error[LZH_ERROR_SIZE];
  if (!lzh_target_open(&run.target, "", error)) return Problem(error);

  const uint64_t end = size - LZH_SFX_TRAILER_SIZE;
  for (uint64_t position = start;;) {
    // The members end with the end mark right before the trailer; anything else means a
    // part of the archive is missing.
    unsigned char mark;
    if (position >= end || !lzh_read_fd_at(&run.self, position, &mark, 1)) {
      Fail(&run, "Das Archiv in diesem Programm ist unvollständig.");
      break;
    }
    if (mark == 0) {
      if (position + 1 != end) Fail(&run, "Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    struct lzh_member member;
    if (!lzh_read_member(lzh_read_fd_at, &run.self, position, end, &member)) {
      Fail(&run, "Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    position += member.header_size + member.packed_size;
    if (position > end) {
      lzh_member_free(&member);
      Fail(&run, "Das Archiv in diesem Programm ist beschädigt.");
      break;
    }
    ExtractMember(&run, &member);
    lzh_member_free(&member);
  }
  const int written = run.written, skipped = run.skipped;
  lzh_target_close(&run.target);
  written_names_free(&run.names);
  if (skipped > 0)
    printf("%d vorhandene %s übersprungen; --overwrite ersetzt sie.\n", skipped, skipped == 1 ? "Datei" : "Dateien");
  printf("%d %s extrahiert.\n", written, written == 1 ? "Datei" : "Dateien");
  return run.status;
}

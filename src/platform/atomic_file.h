#pragma once
// The one way a new file takes its name: it is written as a temporary file in the target's
// directory (an unnamed one where the file system offers it, else a hidden named one) and
// gets its name only once complete, replacing an entry of that name or, where asked, never
// doing so. In C for the self-extractor; ReplaceFile (replace_file.h) and the extraction
// writer (extract_target.h) are built on it.
//
// A named temporary file is called "." + the target's name + ".vlxneu" (shortened to fit
// the file system's limit), with "-" and 8 random characters when that name is taken. It is
// locked while in use; one that nobody holds locked was left by a program killed before it
// finished, and the next output for that target removes it.
#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { VLX_TEMPORARY_NAME_SIZE = 256 };

struct vlx_atomic_file {
  int dir_fd;                               // the target's directory (not owned)
  int fd;                                   // the data go here; -1 when closed
  int unnamed;                              // made with O_TMPFILE
  char name[VLX_TEMPORARY_NAME_SIZE];       // the target's name in dir_fd
  char temporary[VLX_TEMPORARY_NAME_SIZE];  // the named temporary (or the link to the unnamed file); "" for none
};

// The temporary name of `target` (attempt 0: the plain one, else with a random part).
void vlx_temporary_name(const char* target, int attempt, char* out);

// Removes the temporary file of `target` in `dir_fd` when nobody holds it locked.
void vlx_remove_stale_temporary(int dir_fd, const char* target);

enum {
  VLX_TEMPORARY_ANY = 0,    // unnamed where possible, else named
  VLX_TEMPORARY_NAMED = 1,  // always named, as on a file system without unnamed files
};

// Creates the temporary file for `target` in `dir_fd` with `permissions` (before the
// umask), after removing a stale one. 0 with errno when it cannot be made.
int vlx_atomic_create(struct vlx_atomic_file* file, int dir_fd, const char* target, mode_t permissions, int kind);

enum {
  VLX_COMMIT_FAILED = 0,
  VLX_COMMITTED = 1,
  VLX_COMMIT_EXISTS = 2,  // with VLX_KEEP_EXISTING: an entry has the name; the file is dropped
};
enum {
  VLX_REPLACE_EXISTING = 0,
  VLX_KEEP_EXISTING = 1,
};
// Gives the complete file its name: syncs it first when `sync`, closes it, then links or
// renames it into place (the directory is not synced: callers that need it do so). On
// failure errno says why and the file is discarded.
int vlx_atomic_commit(struct vlx_atomic_file* file, int sync, int existing);

// Closes and removes an uncommitted file; does nothing to one already committed or discarded.
// Keeps errno.
void vlx_atomic_discard(struct vlx_atomic_file* file);

#ifdef __cplusplus
}
#endif

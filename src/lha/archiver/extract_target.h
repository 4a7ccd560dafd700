#pragma once
// Writing extracted files and directories into one target directory and nowhere else, in
// C for the archiver and the self-extractor alike (safe_extract.h wraps it for C++ and
// adds symbolic links). Paths are in normal form (lzh_safe_member_path). Every directory
// on the way is opened without following symbolic links, so a link already in the target
// cannot lead a file outside. A file is made as a temporary file beside its name and given
// its name once complete (atomic_file.h: the temporary names and the removal of those a
// killed extraction left are those of every output), so an entry of that name stays as it
// was when that fails. Messages are German (UTF-8).
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "platform/atomic_file.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { LZH_ERROR_SIZE = 1024 };

struct lzh_directory;

struct lzh_target {
  int root;
  struct lzh_directory* last_parent;  // the parent directory of the file created last
  char* last_parent_path;             // its path below the target, ending in "/"
  mode_t umask;                       // the process's, applied to the modes of the archive
};

struct lzh_out_file {
  struct lzh_directory* parent;
  struct vlx_atomic_file file;
  mode_t umask;
  int error;  // errno of the failed write
};

// Opens the target directory ("" is the current one); 0 with a message when it cannot.
int lzh_target_open(struct lzh_target* target, const char* directory, char* error);
void lzh_target_close(struct lzh_target* target);

// Opens (creating when `create` and missing) the directories of the path's parent without
// following links; the fd of the parent (caller closes) and in *leaf where the last part
// begins in `path`, or -1 with a message.
int lzh_target_open_parent(struct lzh_target* target, const char* path, int create, const char** leaf, char* error);

// Whether an entry of that name is there (of any kind; a link is not followed).
int lzh_target_has_entry(struct lzh_target* target, const char* path);

// A file being written; it appears under its name only with lzh_out_file_commit. Creates
// missing directories on the way; NULL with a message.
struct lzh_out_file* lzh_target_create_file(struct lzh_target* target, const char* path, char* error);
// 0 on failure, its errno in file->error.
int lzh_out_file_write(struct lzh_out_file* file, const unsigned char* data, size_t size);

enum { LZH_COMMIT_FAILED = 0, LZH_COMMITTED = 1, LZH_COMMIT_EXISTS = 2 };
// Sets the time (Unix time; < 0 keeps the current one) and, when mode >= 0, the permission
// bits masked by the umask (set-user-ID, set-group-ID and sticky bits never: the owner is
// not restored, so they would give the archive's program the rights of whoever extracts
// it), then gives the file its name: over an entry of that name, or with `keep_existing`
// only where there is none (LZH_COMMIT_EXISTS then, the file is dropped).
int lzh_out_file_commit(struct lzh_out_file* file, int64_t time, int mode, int keep_existing, char* error);
// Frees the file; an uncommitted one is removed.
void lzh_out_file_free(struct lzh_out_file* file);

int lzh_target_make_directory(struct lzh_target* target, const char* path, char* error);

#ifdef __cplusplus
}
#endif

/*
 * Confines extraction to one directory opened once. Each member path is walked component by
 * component from a duplicate of that directory's descriptor, so files and directories are made
 * relative to open descriptors rather than to path strings. Each level is opened with O_NOFOLLOW
 * and created when asked. The parent of the most recently created file is cached in the target
 * with a reference count, so consecutive members in the same directory skip the walk. Each output
 * file holds its own reference to that parent and drops it when freed, and lzh_target_close drops
 * the target's one. lzh_target_open must succeed first, because every other call starts from its
 * root descriptor.
 */
#define _GNU_SOURCE
#include "lha/archiver/extract_target.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/system_reason.h"
#include "platform/write_all.h"

// A directory kept open, shared by the files being written into it.
struct lzh_directory {
  // Closed only when the last holder releases it.
  int fd;
  // Holders are the target's cache plus each output file still open in this directory.
  int users;
};

static struct lzh_directory* Share(struct lzh_directory* directory) {
  ++directory->users;
  return directory;
}

static void Release(struct lzh_directory* directory) {
  // Accepts NULL so an empty cache slot can be released; a file still being written keeps its
  // directory open after the cache has moved on.
  if (directory && --directory->users == 0) {
    close(directory->fd);
    free(directory);
  }
}

int lzh_target_open(struct lzh_target* target, const char* directory, char* error) {
  memset(target, 0, sizeof *target);
  // umask can only be read by setting it, so it is set to 0 here and restored on the next line;
  // commit applies the saved value.
  target->umask = umask(0);
  umask(target->umask);
  target->root = open(directory[0] ? directory : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (target->root < 0) {
    snprintf(error, LZH_ERROR_SIZE, "Zielverzeichnis %s kann nicht geöffnet werden: %s", directory,
             vlx_system_reason(errno));
    return 0;
  }
  return 1;
}

void lzh_target_close(struct lzh_target* target) {
  // root becomes -1 afterwards, so a second call does not close it again.
  if (target->root >= 0) close(target->root);
  target->root = -1;
  Release(target->last_parent);
  target->last_parent = NULL;
  free(target->last_parent_path);
  target->last_parent_path = NULL;
}

int lzh_target_open_parent(struct lzh_target* target, const char* path, int create, const char** leaf, char* error) {
  // A duplicate lets the loop close whatever descriptor it holds, including the first, without
  // losing root.
  int current = dup(target->root);
  if (current < 0) {
    snprintf(error, LZH_ERROR_SIZE, "%s", vlx_system_reason(errno));
    return -1;
  }
  const char* part = path;
  for (;;) {
    const char* end = part;
    while (*end && *end != '/' && *end != '\\') ++end;
    // No separator left: the rest is the leaf and current is its parent. For "a/b/c" the walk
    // opens a, then b, and leaves leaf at "c"; for "c" the root duplicate itself is returned.
    if (!*end) break;
    const size_t walked = (size_t)(end - path) + 1;  // with the separator
    char name[NAME_MAX + 1];
    const size_t size = (size_t)(end - part);
    // A component too long for name is reported as ENAMETOOLONG.
    if (size > NAME_MAX) {
      snprintf(error, LZH_ERROR_SIZE, "Verzeichnis %.*s kann nicht angelegt werden: %s", (int)walked, path,
               vlx_system_reason(ENAMETOOLONG));
      close(current);
      return -1;
    }
    memcpy(name, part, size);
    name[size] = '\0';
    // EEXIST is accepted; openat below decides whether the existing entry is a usable directory.
    if (create && mkdirat(current, name, 0777) != 0 && errno != EEXIST) {
      snprintf(error, LZH_ERROR_SIZE, "Verzeichnis %.*s kann nicht angelegt werden: %s", (int)walked, path,
               vlx_system_reason(errno));
      close(current);
      return -1;
    }
    // O_NOFOLLOW turns a symbolic link here into ELOOP instead of entering it, and O_DIRECTORY
    // turns any other non-directory into ENOTDIR.
    const int next = openat(current, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved before close, which may change errno.
    const int open_error = errno;
    close(current);
    if (next < 0) {
      if (open_error == ELOOP || open_error == ENOTDIR)
        snprintf(error, LZH_ERROR_SIZE, "%.*s ist kein Verzeichnis (oder ein symbolischer Verweis)", (int)walked, path);
      else
        snprintf(error, LZH_ERROR_SIZE, "Verzeichnis %.*s kann nicht geöffnet werden: %s", (int)walked, path,
                 vlx_system_reason(open_error));
      return -1;
    }
    current = next;
    part = end + 1;
  }
  *leaf = part;
  return current;
}

int lzh_target_has_entry(struct lzh_target* target, const char* path) {
  char ignored[LZH_ERROR_SIZE];
  const char* leaf = path;
  // Nothing is created here, so a missing directory on the way simply means no entry; the message
  // is discarded.
  const int parent = lzh_target_open_parent(target, path, 0, &leaf, ignored);
  if (parent < 0) return 0;
  struct stat info;
  // A symbolic link counts as an entry itself, even one pointing nowhere.
  const int there = fstatat(parent, leaf, &info, AT_SYMLINK_NOFOLLOW) == 0;
  close(parent);
  return there;
}

struct lzh_out_file* lzh_target_create_file(struct lzh_target* target, const char* path, char* error) {
  struct lzh_out_file* file = calloc(1, sizeof *file);
  if (!file) {
    snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", path, vlx_system_reason(ENOMEM));
    return NULL;
  }
  file->file.fd = -1;
  // Members come directory by directory: the parent of the file before is kept open and
  // shared. It was walked to without following links, and extraction never removes a
  // directory.
  const char* slash = strrchr(path, '/');
  // Counts the trailing slash: for "a/b/c.txt" parent_size is 4 and leaf is "c.txt"; with no slash
  // it is 0 and leaf is the whole path.
  const size_t parent_size = slash ? (size_t)(slash - path) + 1 : 0;
  const char* leaf = path + parent_size;
  // The cache is used only when the stored prefix has this exact length and these bytes, so a
  // cached "a/b/" does not serve "a/c/x".
  if (!(target->last_parent && strlen(target->last_parent_path) == parent_size &&
        memcmp(target->last_parent_path, path, parent_size) == 0)) {
    const int parent = lzh_target_open_parent(target, path, 1, &leaf, error);
    struct lzh_directory* shared = parent >= 0 ? malloc(sizeof *shared) : NULL;
    char* parent_path = shared ? strndup(path, parent_size) : NULL;
    // One check covers the walk and both allocations; a message is written only for the allocation
    // failures, since a failed walk has already written its own.
    if (!parent_path) {
      if (parent >= 0) {
        close(parent);
        snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", path, vlx_system_reason(ENOMEM));
      }
      free(shared);
      free(file);
      return NULL;
    }
    *shared = (struct lzh_directory){parent, 1};
    // The old directory loses only the target's reference and stays open while files in it are
    // held.
    Release(target->last_parent);
    free(target->last_parent_path);
    target->last_parent = shared;
    target->last_parent_path = parent_path;
  }
  // The file's own reference, so the count is at least 2 while the cache also points here.
  file->parent = Share(target->last_parent);
  file->umask = target->umask;
  if (!vlx_atomic_create(&file->file, file->parent->fd, leaf, 0666, VLX_TEMPORARY_ANY)) {
    snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", path, vlx_system_reason(errno));
    // The common free path also drops the parent reference just taken.
    lzh_out_file_free(file);
    return NULL;
  }
  return file;
}

void lzh_out_file_free(struct lzh_out_file* file) {
  if (!file) return;
  vlx_atomic_discard(&file->file);
  Release(file->parent);
  free(file);
}

int lzh_out_file_write(struct lzh_out_file* file, const unsigned char* data, size_t size) {
  // errno is kept in the file so it can be reported after later calls have changed errno.
  if (vlx_write_all(file->file.fd, data, size, NULL)) return 1;
  file->error = errno;
  return 0;
}

int lzh_out_file_commit(struct lzh_out_file* file, int64_t time, int mode, int keep_existing, char* error) {
  // Only permission bits pass the 0777 mask, then the umask removes bits as a normal create would:
  // mode 0777 with umask 022 gives 0755.
  if (mode >= 0) fchmod(file->file.fd, (mode_t)mode & 0777 & ~file->umask);
  if (time >= 0) {
    struct timespec times[2];
    // Access and modification time both get the archive's time, in whole seconds.
    times[0].tv_sec = times[1].tv_sec = (time_t)time;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    futimens(file->file.fd, times);
  }
  const int committed = vlx_atomic_commit(&file->file, 0, keep_existing ? VLX_KEEP_EXISTING : VLX_REPLACE_EXISTING);
  if (committed == VLX_COMMITTED) return LZH_COMMITTED;
  if (committed == VLX_COMMIT_EXISTS) return LZH_COMMIT_EXISTS;
  snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", file->file.name, vlx_system_reason(errno));
  return LZH_COMMIT_FAILED;
}

int lzh_target_make_directory(struct lzh_target* target, const char* path, char* error) {
  const char* leaf = path;
  // Creates all parents first; the leaf itself is made by the mkdirat below, where EEXIST counts
  // as success so a repeated directory member succeeds.
  const int parent = lzh_target_open_parent(target, path, 1, &leaf, error);
  if (parent < 0) return 0;
  int ok = 1;
  if (mkdirat(parent, leaf, 0777) != 0 && errno != EEXIST) {
    snprintf(error, LZH_ERROR_SIZE, "Verzeichnis %s kann nicht angelegt werden: %s", path, vlx_system_reason(errno));
    ok = 0;
  }
  close(parent);
  return ok;
}

#define _GNU_SOURCE
#include "lha/archiver/extract_target.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/system_reason.h"
#include "platform/write_all.h"

#define kTemporaryPrefix ".vlx-"
#define kTemporarySuffix ".tmp"
enum { kNameAttempts = 100 };

// A directory kept open, shared by the files being written into it.
struct lzh_directory {
  int fd;
  int users;
};

struct lzh_cleaned {
  dev_t device;
  ino_t inode;
};

static struct lzh_directory* Share(struct lzh_directory* directory) {
  ++directory->users;
  return directory;
}

static void Release(struct lzh_directory* directory) {
  if (directory && --directory->users == 0) {
    close(directory->fd);
    free(directory);
  }
}

void lzh_temporary_name(char* out) {
  unsigned value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != (ssize_t)sizeof value) {
    static unsigned counter;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    value = (unsigned)now.tv_nsec ^ ((unsigned)getpid() << 16) ^ (++counter * 2654435761u);
  }
  snprintf(out, 32, kTemporaryPrefix "%08x" kTemporarySuffix, value);
}

static int IsTemporaryName(const char* name) {
  const size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  const size_t size = strlen(name);
  return size == prefix + 8 + suffix && memcmp(name, kTemporaryPrefix, prefix) == 0 &&
         memcmp(name + size - suffix, kTemporarySuffix, suffix) == 0;
}

int lzh_target_open(struct lzh_target* target, const char* directory, char* error) {
  memset(target, 0, sizeof *target);
  target->proc_fd = -1;
  target->creation_mask = umask(0);
  umask(target->creation_mask);
  target->root = open(directory[0] ? directory : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (target->root < 0) {
    snprintf(error, LZH_ERROR_SIZE, "Zielverzeichnis %s kann nicht geöffnet werden: %s", directory,
             vlx_system_reason(errno));
    return 0;
  }
  return 1;
}

void lzh_target_close(struct lzh_target* target) {
  if (target->root >= 0) close(target->root);
  target->root = -1;
  Release(target->last_parent);
  target->last_parent = NULL;
  free(target->last_parent_path);
  target->last_parent_path = NULL;
  free(target->cleaned);
  target->cleaned = NULL;
}

// Removes temporary files that a killed extraction left in the directory `fd`, once per
// directory.
static void RemoveStaleOnce(struct lzh_target* target, int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return;
  for (size_t i = 0; i < target->cleaned_count; ++i)
    if (target->cleaned[i].device == info.st_dev && target->cleaned[i].inode == info.st_ino) return;
  if (target->cleaned_count == target->cleaned_capacity) {
    const size_t capacity = target->cleaned_capacity ? 2 * target->cleaned_capacity : 16;
    struct lzh_cleaned* more = realloc(target->cleaned, capacity * sizeof *more);
    if (!more) return;
    target->cleaned = more;
    target->cleaned_capacity = capacity;
  }
  target->cleaned[target->cleaned_count++] = (struct lzh_cleaned){info.st_dev, info.st_ino};
  const int listed = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = fdopendir(listed);
  if (!dir) {
    close(listed);
    return;
  }
  // One that an extraction still writes is locked by it.
  const struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int file = openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) continue;
    struct stat file_info;
    if (fstat(file, &file_info) == 0 && S_ISREG(file_info.st_mode) && flock(file, LOCK_EX | LOCK_NB) == 0)
      unlinkat(fd, entry->d_name, 0);
    close(file);
  }
  closedir(dir);
}

int lzh_target_open_parent(struct lzh_target* target, const char* path, int create, const char** leaf, char* error) {
  int current = dup(target->root);
  if (current < 0) {
    snprintf(error, LZH_ERROR_SIZE, "%s", vlx_system_reason(errno));
    return -1;
  }
  const char* part = path;
  for (;;) {
    const char* end = part;
    while (*end && *end != '/' && *end != '\\') ++end;
    if (!*end) break;
    const size_t walked = (size_t)(end - path) + 1;  // with the separator
    char name[NAME_MAX + 1];
    const size_t size = (size_t)(end - part);
    if (size > NAME_MAX) {
      snprintf(error, LZH_ERROR_SIZE, "Verzeichnis %.*s kann nicht angelegt werden: %s", (int)walked, path,
               vlx_system_reason(ENAMETOOLONG));
      close(current);
      return -1;
    }
    memcpy(name, part, size);
    name[size] = '\0';
    if (create && mkdirat(current, name, 0777) != 0 && errno != EEXIST) {
      snprintf(error, LZH_ERROR_SIZE, "Verzeichnis %.*s kann nicht angelegt werden: %s", (int)walked, path,
               vlx_system_reason(errno));
      close(current);
      return -1;
    }
    const int next = openat(current, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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
  if (create) RemoveStaleOnce(target, current);
  return current;
}

int lzh_target_has_entry(struct lzh_target* target, const char* path) {
  char ignored[LZH_ERROR_SIZE];
  const char* leaf = path;
  const int parent = lzh_target_open_parent(target, path, 0, &leaf, ignored);
  if (parent < 0) return 0;
  struct stat info;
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
  file->fd = -1;
  file->creation_mask = target->creation_mask;
  // Members come directory by directory: the parent of the file before is kept open and
  // shared. It was walked to without following links, and extraction never removes a
  // directory.
  const char* slash = strrchr(path, '/');
  const size_t parent_size = slash ? (size_t)(slash - path) + 1 : 0;
  const char* leaf = path + parent_size;
  if (!(target->last_parent && strlen(target->last_parent_path) == parent_size &&
        memcmp(target->last_parent_path, path, parent_size) == 0)) {
    const int parent = lzh_target_open_parent(target, path, 1, &leaf, error);
    struct lzh_directory* shared = parent >= 0 ? malloc(sizeof *shared) : NULL;
    char* parent_path = shared ? strndup(path, parent_size) : NULL;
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
    Release(target->last_parent);
    free(target->last_parent_path);
    target->last_parent = shared;
    target->last_parent_path = parent_path;
  }
  file->parent = Share(target->last_parent);
  file->final_name = strdup(leaf);
  const int directory = file->parent->fd;
  // Unnamed, where the file system offers it and it can be given a name later.
  if (target->proc_fd < 0) target->proc_fd = access("/proc/self/fd", X_OK) == 0 ? 1 : 0;
  if (target->proc_fd == 1 && file->final_name) {
    file->fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    file->unnamed = file->fd >= 0;
  }
  for (int attempt = 0; file->final_name && file->fd < 0 && attempt < kNameAttempts; ++attempt) {
    lzh_temporary_name(file->temp_name);
    file->fd = openat(directory, file->temp_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file->fd < 0 && errno != EEXIST) break;
  }
  if (file->fd < 0) {
    const int reason = file->final_name ? errno : ENOMEM;
    file->temp_name[0] = '\0';
    snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", path, vlx_system_reason(reason));
    lzh_out_file_free(file);
    return NULL;
  }
  // In use: no other extraction takes it for a stale one (an unnamed file is locked when
  // it is given a temporary name).
  if (!file->unnamed) flock(file->fd, LOCK_EX | LOCK_NB);
  return file;
}

void lzh_out_file_free(struct lzh_out_file* file) {
  if (!file) return;
  if (file->fd >= 0) close(file->fd);
  if (file->temp_name[0]) unlinkat(file->parent->fd, file->temp_name, 0);
  Release(file->parent);
  free(file->final_name);
  free(file);
}

int lzh_out_file_write(struct lzh_out_file* file, const unsigned char* data, size_t size) {
  if (vlx_write_all(file->fd, data, size, NULL)) return 1;
  file->error = errno;
  return 0;
}

// Closes the file; on failure the message.
static int CloseFile(struct lzh_out_file* file, char* error) {
  const int fd = file->fd;
  file->fd = -1;
  if (close(fd) == 0) return 1;
  snprintf(error, LZH_ERROR_SIZE, "%s kann nicht geschrieben werden: %s", file->final_name, vlx_system_reason(errno));
  return 0;
}

int lzh_out_file_commit(struct lzh_out_file* file, int64_t time, int mode, int keep_existing, char* error) {
  const int directory = file->parent->fd;
  if (mode >= 0) fchmod(file->fd, (mode_t)(mode & 0777) & ~file->creation_mask);
  if (time >= 0) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t)time;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    futimens(file->fd, times);
  }
  if (file->unnamed) {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", file->fd);
    // Where the name is free, the file takes it at once; should closing fail, the name
    // goes again.
    if (linkat(AT_FDCWD, self, directory, file->final_name, AT_SYMLINK_FOLLOW) == 0) {
      if (!CloseFile(file, error)) {
        unlinkat(directory, file->final_name, 0);
        return LZH_COMMIT_FAILED;
      }
      return LZH_COMMITTED;
    }
    if (errno == EEXIST && keep_existing) return LZH_COMMIT_EXISTS;
    // Otherwise a name beside the final one first (a link cannot take the place of an
    // entry), locked, then renamed over it.
    flock(file->fd, LOCK_EX | LOCK_NB);
    for (int attempt = 0; !file->temp_name[0] && attempt < kNameAttempts; ++attempt) {
      char name[32];
      lzh_temporary_name(name);
      if (linkat(AT_FDCWD, self, directory, name, AT_SYMLINK_FOLLOW) == 0) {
        memcpy(file->temp_name, name, sizeof name);
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (!file->temp_name[0]) {
      snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", file->final_name, vlx_system_reason(errno));
      return LZH_COMMIT_FAILED;
    }
  }
  if (!CloseFile(file, error)) return LZH_COMMIT_FAILED;
  if (keep_existing) {
    // A second name that cannot replace an entry; a file system without hard links gets
    // the name only where none was seen.
    if (linkat(directory, file->temp_name, directory, file->final_name, 0) == 0) {
      unlinkat(directory, file->temp_name, 0);
      file->temp_name[0] = '\0';
      return LZH_COMMITTED;
    }
    struct stat info;
    if (errno == EEXIST || fstatat(directory, file->final_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
      return LZH_COMMIT_EXISTS;
  }
  if (renameat(directory, file->temp_name, directory, file->final_name) != 0) {
    snprintf(error, LZH_ERROR_SIZE, "%s kann nicht angelegt werden: %s", file->final_name, vlx_system_reason(errno));
    return LZH_COMMIT_FAILED;
  }
  file->temp_name[0] = '\0';
  return LZH_COMMITTED;
}

int lzh_target_make_directory(struct lzh_target* target, const char* path, char* error) {
  const char* leaf = path;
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

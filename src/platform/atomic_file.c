/*
 * Writes a file under a temporary identity and gives it its final name in one step.
 * vlx_atomic_create removes a stale leftover, then opens an O_TMPFILE file where allowed, or else
 * a hidden name created exclusively with random retries. vlx_atomic_commit syncs if asked and then
 * links or renames the file into place, and vlx_atomic_discard removes whatever remains. The
 * struct carries the directory, the descriptor and both names between these calls; an empty
 * temporary name means there is no entry to remove.
 */
#define _GNU_SOURCE
#include "platform/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define kTemporarySuffix ".vlxneu"
enum { kNameAttempts = 100 };

static unsigned RandomValue(void) {
  unsigned value = 0;
  // Kernel randomness is tried first; if none is ready at once, the time, the process id and a
  // counter that changes on every fallback call are mixed instead.
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) == (ssize_t)sizeof value) return value;
  static unsigned counter;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (unsigned)now.tv_nsec ^ ((unsigned)getpid() << 16) ^ (++counter * 2654435761u);
}

void vlx_temporary_name(const char* target, int attempt, char* out) {
  char tail[sizeof kTemporarySuffix + 16] = kTemporarySuffix;
  if (attempt > 0) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char* at = tail + strlen(tail);
    *at++ = '-';
    for (int i = 0; i < 8; ++i) *at++ = kDigits[RandomValue() % 36];
    *at = '\0';
  }
  // Within the file system's limit; the lock keeps a shortened name that another target
  // shares from harm.
  const size_t room = NAME_MAX - strlen(tail) - 1;
  const size_t size = strlen(target);
  snprintf(out, VLX_TEMPORARY_NAME_SIZE, ".%.*s%s", (int)(size < room ? size : room), target, tail);
}

void vlx_remove_stale_temporary(int dir_fd, const char* target) {
  char name[VLX_TEMPORARY_NAME_SIZE];
  vlx_temporary_name(target, 0, name);
  const int fd = openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  // Only a regular file whose lock is free is removed; a live output holds its lock, so its
  // temporary stays.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(dir_fd, name, 0);
  close(fd);
}

static int UnnamedPossible(void) {
  static int possible = -1;
  // Checked once per process, because linking an unnamed file needs its /proc path.
  if (possible < 0) possible = access("/proc/self/fd", X_OK) == 0;
  return possible;
}

int vlx_atomic_create(struct vlx_atomic_file* file, int dir_fd, const char* target, mode_t permissions, int kind) {
  memset(file, 0, sizeof *file);
  file->dir_fd = dir_fd;
  file->fd = -1;
  if (strlen(target) >= sizeof file->name) {
    errno = ENAMETOOLONG;
    return 0;
  }
  strcpy(file->name, target);
  vlx_remove_stale_temporary(dir_fd, target);
  if (kind == VLX_TEMPORARY_ANY && UnnamedPossible()) {
    // Where O_TMPFILE is rejected with one of these errno values, the named path below is tried;
    // any other error ends the call.
    file->fd = openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (file->fd >= 0)
      file->unnamed = 1;
    else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return 0;
  }
  for (int attempt = 0; file->fd < 0; ++attempt) {
    if (attempt == kNameAttempts) {
      errno = EEXIST;
      return 0;
    }
    vlx_temporary_name(target, attempt, file->temporary);
    // O_EXCL turns a taken name into EEXIST, which leads to the next attempt with a random part.
    file->fd = openat(dir_fd, file->temporary, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (file->fd < 0) {
      file->temporary[0] = '\0';
      if (errno != EEXIST) return 0;
    }
  }
  // In use: no other output takes it for a stale one (nor its temporary link later).
  flock(file->fd, LOCK_EX | LOCK_NB);
  return 1;
}

// Gives an unnamed file a temporary name beside the target (a link cannot replace an entry).
static int LinkUnnamedAside(struct vlx_atomic_file* file, const char* self) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    vlx_temporary_name(file->name, attempt, file->temporary);
    // AT_SYMLINK_FOLLOW makes linkat name the open file itself rather than the /proc link.
    if (linkat(AT_FDCWD, self, file->dir_fd, file->temporary, AT_SYMLINK_FOLLOW) == 0) return 1;
    file->temporary[0] = '\0';
    if (errno != EEXIST) return 0;
  }
  errno = EEXIST;
  return 0;
}

static int CloseData(struct vlx_atomic_file* file) {
  const int fd = file->fd;
  file->fd = -1;
  return close(fd) == 0;  // a delayed write error may show only here
}

static int Fail(struct vlx_atomic_file* file) {
  vlx_atomic_discard(file);
  return VLX_COMMIT_FAILED;
}

static int CommitUnnamed(struct vlx_atomic_file* file, int existing) {
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", file->fd);
  // Where the name is free the file takes it at once; should closing fail, it goes again.
  if (linkat(AT_FDCWD, self, file->dir_fd, file->name, AT_SYMLINK_FOLLOW) == 0) {
    if (CloseData(file)) return VLX_COMMITTED;
    const int error = errno;
    // The errno from close is saved across the unlink so the caller sees why closing failed.
    unlinkat(file->dir_fd, file->name, 0);
    errno = error;
    return Fail(file);
  }
  if (errno == EEXIST && existing == VLX_KEEP_EXISTING) {
    vlx_atomic_discard(file);
    return VLX_COMMIT_EXISTS;
  }
  // To replace an existing entry, the file gets a temporary name, is closed, then is renamed over
  // the target.
  if (errno != EEXIST || !LinkUnnamedAside(file, self) || !CloseData(file)) return Fail(file);
  if (renameat(file->dir_fd, file->temporary, file->dir_fd, file->name) != 0) return Fail(file);
  file->temporary[0] = '\0';
  return VLX_COMMITTED;
}

static int CommitNamed(struct vlx_atomic_file* file, int existing) {
  if (!CloseData(file)) return Fail(file);
  if (existing == VLX_KEEP_EXISTING) {
    // A second name cannot replace an entry; a file system without hard links gets the
    // name only where none was seen.
    if (linkat(file->dir_fd, file->temporary, file->dir_fd, file->name, 0) == 0) {
      // Both names now point at the file; discard removes the temporary one.
      vlx_atomic_discard(file);
      return VLX_COMMITTED;
    }
    struct stat info;
    // EEXIST, or an entry that fstatat finds after another link error, counts as taken; other link
    // failures go on to the rename.
    if (errno == EEXIST || fstatat(file->dir_fd, file->name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      vlx_atomic_discard(file);
      return VLX_COMMIT_EXISTS;
    }
  }
  if (renameat(file->dir_fd, file->temporary, file->dir_fd, file->name) != 0) return Fail(file);
  file->temporary[0] = '\0';
  return VLX_COMMITTED;
}

int vlx_atomic_commit(struct vlx_atomic_file* file, int sync, int existing) {
  if (file->fd < 0) {
    errno = EBADF;
    return VLX_COMMIT_FAILED;
  }
  if (sync && fsync(file->fd) != 0) return Fail(file);
  return file->unnamed ? CommitUnnamed(file, existing) : CommitNamed(file, existing);
}

void vlx_atomic_discard(struct vlx_atomic_file* file) {
  const int error = errno;
  // Removed while still locked by this output.
  if (file->temporary[0]) unlinkat(file->dir_fd, file->temporary, 0);
  file->temporary[0] = '\0';
  if (file->fd >= 0) close(file->fd);
  file->fd = -1;
  errno = error;
}

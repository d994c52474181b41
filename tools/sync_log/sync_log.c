/* A record of the syncs and renames a program makes, for the end-to-end tests that check what is
 * on the disk before the user is told it is saved. Loaded with LD_PRELOAD, it stands in for
 * fsync, fdatasync, syncfs, sync_file_range, rename, renameat and renameat2: each calls the C
 * library's own function and, when SANVELORA_SYNC_LOG names a file, appends one line to it once
 * that function has returned, so the line is there before the caller goes on:
 *
 *   <pid> TAB <call> TAB <result> TAB <path> [TAB <new path>] LF
 *
 * The result is "ok", or "failed" and the error number. A descriptor's path is the one the kernel
 * names for it (/proc/self/fd); relative paths are completed with the folder they are relative to.
 *
 * Each line is one write(2) on a descriptor opened with O_APPEND, so the lines of several threads
 * and processes (the program and the web processes it starts) never mix. The log is opened for
 * each line and closed after it: a descriptor kept open could be closed by the program and its
 * number given to another file, which the next line would then go into. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum { line_capacity = 3 * PATH_MAX + 128 };

/* The next definition of `name` after this library's, looked up once; NULL when there is none. */
static void *next_definition(void **slot, const char *name) {
  void *found = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  if (found == NULL) {
    found = dlsym(RTLD_NEXT, name);
    __atomic_store_n(slot, found, __ATOMIC_RELEASE);
  }
  return found;
}

/* The path the kernel gives the descriptor, or "fd N" when it names none. */
static void descriptor_path(int fd, char *out, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, out, size - 1);
  if (n < 0) {
    snprintf(out, size, "fd %d", fd);
  } else {
    out[n] = '\0';
  }
}

/* `path` made absolute: relative to the folder `dirfd` names, or to the working folder. */
static void full_path(int dirfd, const char *path, char *out, size_t size) {
  if (path == NULL) {
    snprintf(out, size, "(null)");
    return;
  }
  if (path[0] == '/') {
    snprintf(out, size, "%s", path);
    return;
  }
  char base[PATH_MAX];
  if (dirfd == AT_FDCWD) {
    if (getcwd(base, sizeof base) == NULL) snprintf(base, sizeof base, ".");
  } else {
    descriptor_path(dirfd, base, sizeof base);
  }
  snprintf(out, size, "%s/%s", base, path);
}

/* Appends one line; keeps errno as the call left it, for the caller to read. */
static void record(const char *call, int result, int error, const char *path, const char *new_path) {
  const char *log = getenv("SANVELORA_SYNC_LOG");
  if (log == NULL || log[0] == '\0') return;
  char line[line_capacity];
  char outcome[32];
  if (result == 0) {
    snprintf(outcome, sizeof outcome, "ok");
  } else {
    snprintf(outcome, sizeof outcome, "failed %d", error);
  }
  int length;
  if (new_path != NULL) {
    length = snprintf(line, sizeof line, "%ld\t%s\t%s\t%s\t%s\n", (long)getpid(), call, outcome, path, new_path);
  } else {
    length = snprintf(line, sizeof line, "%ld\t%s\t%s\t%s\n", (long)getpid(), call, outcome, path);
  }
  if (length < 0) return;
  if ((size_t)length >= sizeof line) {
    length = sizeof line - 1;
    line[length - 1] = '\n';
  }
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (write(fd, line, (size_t)length) < 0) {
    /* Nothing to do: a line that cannot be written is missing, and the test that reads it fails. */
  }
  close(fd);
}

static void record_descriptor(const char *call, int result, int error, int fd) {
  char path[PATH_MAX];
  descriptor_path(fd, path, sizeof path);
  record(call, result, error, path, NULL);
  errno = error;
}

static void record_rename(const char *call, int result, int error, int old_dirfd, const char *old_path, int new_dirfd,
                          const char *new_path) {
  char from[PATH_MAX + 1];
  char to[PATH_MAX + 1];
  full_path(old_dirfd, old_path, from, sizeof from);
  full_path(new_dirfd, new_path, to, sizeof to);
  record(call, result, error, from, to);
  errno = error;
}

int fsync(int fd) {
  static void *slot;
  int (*real)(int) = (int (*)(int))next_definition(&slot, "fsync");
  const int result = real ? real(fd) : (errno = ENOSYS, -1);
  record_descriptor("fsync", result, errno, fd);
  return result;
}

int fdatasync(int fd) {
  static void *slot;
  int (*real)(int) = (int (*)(int))next_definition(&slot, "fdatasync");
  const int result = real ? real(fd) : (errno = ENOSYS, -1);
  record_descriptor("fdatasync", result, errno, fd);
  return result;
}

int syncfs(int fd) {
  static void *slot;
  int (*real)(int) = (int (*)(int))next_definition(&slot, "syncfs");
  const int result = real ? real(fd) : (errno = ENOSYS, -1);
  record_descriptor("syncfs", result, errno, fd);
  return result;
}

int sync_file_range(int fd, off_t offset, off_t count, unsigned int flags) {
  static void *slot;
  int (*real)(int, off_t, off_t, unsigned int) =
      (int (*)(int, off_t, off_t, unsigned int))next_definition(&slot, "sync_file_range");
  const int result = real ? real(fd, offset, count, flags) : (errno = ENOSYS, -1);
  record_descriptor("sync_file_range", result, errno, fd);
  return result;
}

int rename(const char *old_path, const char *new_path) {
  static void *slot;
  int (*real)(const char *, const char *) = (int (*)(const char *, const char *))next_definition(&slot, "rename");
  const int result = real ? real(old_path, new_path) : (errno = ENOSYS, -1);
  record_rename("rename", result, errno, AT_FDCWD, old_path, AT_FDCWD, new_path);
  return result;
}

int renameat(int old_dirfd, const char *old_path, int new_dirfd, const char *new_path) {
  static void *slot;
  int (*real)(int, const char *, int, const char *) =
      (int (*)(int, const char *, int, const char *))next_definition(&slot, "renameat");
  const int result = real ? real(old_dirfd, old_path, new_dirfd, new_path) : (errno = ENOSYS, -1);
  record_rename("renameat", result, errno, old_dirfd, old_path, new_dirfd, new_path);
  return result;
}

int renameat2(int old_dirfd, const char *old_path, int new_dirfd, const char *new_path, unsigned int flags) {
  static void *slot;
  int (*real)(int, const char *, int, const char *, unsigned int) =
      (int (*)(int, const char *, int, const char *, unsigned int))next_definition(&slot, "renameat2");
  const int result = real ? real(old_dirfd, old_path, new_dirfd, new_path, flags) : (errno = ENOSYS, -1);
  record_rename("renameat2", result, errno, old_dirfd, old_path, new_dirfd, new_path);
  return result;
}

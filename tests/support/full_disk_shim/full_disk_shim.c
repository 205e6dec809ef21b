// A disk that fills during a run, for the tests of the real program, loaded
// with LD_PRELOAD: once a file whose name begins with RANKWRIGHT_FULL_AFTER
// has been written under the folder RANKWRIGHT_FULL_UNDER (given its name by a
// rename or a link, or closed after it was opened for writing under that
// name), every later write to a file under that folder fails
// with ENOSPC, as on a file system with no room left. Files elsewhere (the
// scheduler's log, the error log) are written as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int g_full = 0;

static int UnderFolder(const char* path)
{
    const char* folder = getenv("RANKWRIGHT_FULL_UNDER");
    if (folder == NULL || *folder == 0 || path == NULL)
        return 0;
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '/' || path[length] == 0);
}

static int FdUnderFolder(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = 0;
    return UnderFolder(path);
}

// After a file took its name: the trigger's name under the folder fills the disk.
static void Named(const char* target)
{
    const char* after = getenv("RANKWRIGHT_FULL_AFTER");
    if (after == NULL || *after == 0 || target == NULL || !UnderFolder(target))
        return;
    const char* slash = strrchr(target, '/');
    const char* name = slash ? slash + 1 : target;
    if (strncmp(name, after, strlen(after)) == 0)
        g_full = 1;
}

// The descriptors open for writing under the trigger's name.
static int g_triggerFds[64];
static int g_triggerCount = 0;

static void Opened(int fd, const char* path, int flags)
{
    if (fd < 0 || (flags & O_ACCMODE) == O_RDONLY || path == NULL || g_triggerCount >= 64)
        return;
    const char* after = getenv("RANKWRIGHT_FULL_AFTER");
    if (after == NULL || *after == 0 || path[0] != '/' || !UnderFolder(path))
        return;
    const char* slash = strrchr(path, '/');
    if (strncmp(slash + 1, after, strlen(after)) == 0)
        g_triggerFds[g_triggerCount++] = fd;
}

static int Refused(int fd)
{
    if (g_full && FdUnderFolder(fd)) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* bytes, size_t count)
{
    if (Refused(fd))
        return -1;
    return NEXT(write)(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    if (Refused(fd))
        return -1;
    return NEXT(pwrite)(fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset)
{
    if (Refused(fd))
        return -1;
    return NEXT(pwrite64)(fd, bytes, count, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (Refused(fd))
        return -1;
    return NEXT(writev)(fd, parts, count);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    if (g_full && FdUnderFolder(fd))
        return ENOSPC;
    return NEXT(posix_fallocate)(fd, offset, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    if (Refused(fd))
        return -1;
    return NEXT(fallocate)(fd, mode, offset, length);
}

int rename(const char* from, const char* to)
{
    const int result = NEXT(rename)(from, to);
    if (result == 0)
        Named(to);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    const int result = NEXT(renameat)(fromDir, from, toDir, to);
    if (result == 0 && to[0] == '/')
        Named(to);
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    const int result = NEXT(renameat2)(fromDir, from, toDir, to, flags);
    if (result == 0 && to[0] == '/')
        Named(to);
    return result;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    const int result = NEXT(linkat)(fromDir, from, toDir, to, flags);
    if (result == 0 && to[0] == '/')
        Named(to);
    return result;
}

static mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int fd = NEXT(open)(path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int fd = NEXT(open64)(path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int fd = NEXT(openat)(dir, path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int openat64(int dir, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int fd = NEXT(openat64)(dir, path, flags, mode);
    Opened(fd, path, flags);
    return fd;
}

int close(int fd)
{
    for (int i = 0; i < g_triggerCount; ++i) {
        if (g_triggerFds[i] == fd) {
            g_triggerFds[i] = g_triggerFds[--g_triggerCount];
            g_full = 1;
            break;
        }
    }
    return NEXT(close)(fd);
}

// Reading and writing whole buffers through file descriptors.
#include "descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace schul {

std::string readAll(int fd, std::size_t limit) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > limit) return {};
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            poll(&out, 1, -1);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

void openClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is this one, for the ones below it are open.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) close(null);
    }
}

namespace {

void markCloseOnExec(int fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Where the system cannot mark a range at once: the descriptors it lists as open, or else every
// number up to the limit.
void markEachOpenOne() {
    if (DIR* open = opendir("/proc/self/fd")) {
        const int listing = dirfd(open);
        while (const dirent* entry = readdir(open)) {
            const int fd = std::atoi(entry->d_name);
            if (fd > STDERR_FILENO && fd != listing) markCloseOnExec(fd);
        }
        closedir(open);
        return;
    }
    const long limit = sysconf(_SC_OPEN_MAX);
    for (int fd = STDERR_FILENO + 1; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd)
        markCloseOnExec(fd);
}

}  // namespace

void closeOnExecAllBut(int keep) {
#ifdef CLOSE_RANGE_CLOEXEC
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) markEachOpenOne();
#else
    markEachOpenOne();
#endif
    if (keep >= 0) {
        const int flags = fcntl(keep, F_GETFD);
        if (flags >= 0) fcntl(keep, F_SETFD, flags & ~FD_CLOEXEC);
    }
}

}  // namespace schul

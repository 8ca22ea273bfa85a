// Small regular files read whole.
#include "small_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace schul {

SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once; the type is checked only
    // afterwards, on the open descriptor.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const bool absent = errno == ENOENT || errno == ENOTDIR;
        return {absent ? SmallFile::Status::absent : SmallFile::Status::unreadable, {}};
    }
    SmallFile file{SmallFile::Status::unreadable, {}};
    struct stat info{};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        file.status = SmallFile::Status::read;
        char buffer[4096];
        // Reading goes on past `limit` by at least one byte, so a longer file can be told from one
        // that just fits. With limit 5000, two full reads give 8192 bytes, cut below to 5001.
        while (file.text.size() <= limit) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                // Text read before the error is dropped, not passed on as a whole file.
                file = {SmallFile::Status::unreadable, {}};
                break;
            }
            if (got == 0) break;
            file.text.append(buffer, static_cast<std::size_t>(got));
        }
        if (file.text.size() > limit + 1) file.text.resize(limit + 1);
    }
    close(fd);
    return file;
}

}  // namespace schul

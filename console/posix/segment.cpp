// The console segment: taking over the one an earlier program left, or making a fresh one.
#include "segment.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace schul {

std::uint64_t terminalIdentity(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return 0;
    return static_cast<std::uint64_t>(status.st_rdev);
}

std::size_t segmentFileSize() {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t unit = page > 0 ? static_cast<std::size_t>(page) : 4096;
    return (sizeof(SegmentData) + unit - 1) / unit * unit;
}

namespace {

// The descriptor number the variable names; descriptors 0..2 never hold a segment.
std::optional<int> namedDescriptor(const char* variable) {
    if (variable == nullptr) return std::nullopt;
    const char* end = variable + std::strlen(variable);
    int fd = -1;
    const auto [stop, error] = std::from_chars(variable, end, fd);
    if (error != std::errc{} || stop != end || stop == variable || fd <= STDERR_FILENO)
        return std::nullopt;
    return fd;
}

// The block the file holds, when it is a valid one. A short file (truncated by someone) is none.
std::optional<SegmentData> readBlock(int fd, std::uint64_t terminalId) {
    std::vector<std::byte> bytes(sizeof(SegmentData));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return readSegment(bytes, terminalId);
}

bool writeBlock(int fd, const SegmentData& data) {
    const auto* bytes = reinterpret_cast<const char*>(&data);
    std::size_t done = 0;
    while (done < sizeof data) {
        const ssize_t n = pwrite(fd, bytes + done, sizeof data - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A shared memory object without a name: created under a name of this process, unlinked at once.
// Only where such objects are files that pread and pwrite reach (Linux: tmpfs); elsewhere (macOS)
// they are for mapping only.
int createSharedMemory() {
#ifndef __linux__
    return -1;
#endif
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name =
            "/schulprog." + std::to_string(getpid()) + "." + std::to_string(attempt);
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            shm_unlink(name.c_str());
            return fd;
        }
        if (errno != EEXIST) break;
    }
    return -1;
}

// Where shared memory objects are not available: an unlinked file in a private directory.
int createUnlinkedFile() {
    const char* const dirs[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* dir : dirs) {
        if (dir == nullptr || *dir == '\0') continue;
        std::string path = std::string(dir) + "/schulprog.XXXXXX";
        const int fd = mkstemp(path.data());
        if (fd < 0) continue;
        unlink(path.c_str());
        return fd;
    }
    return -1;
}

// Moves the descriptor above standard error (a closed stderr must not end up naming the segment,
// or a child's error output would land in it) and lets it survive exec.
int inheritableDescriptor(int fd) {
    if (fd <= STDERR_FILENO) {
        const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
        close(fd);
        fd = moved;
    }
    if (fd >= 0 && fcntl(fd, F_SETFD, 0) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

[[noreturn]] void fail(int fd, const char* what) {
    const int error = errno;
    if (fd >= 0) close(fd);
    throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

ConsoleSegment ConsoleSegment::open(const char* variable, std::uint64_t terminalId) {
    if (const auto fd = namedDescriptor(variable)) {
        if (auto data = readBlock(*fd, terminalId)) {
            ++data->programStarts;
            return ConsoleSegment(*fd, *data, true);
        }
    }
    int fd = createSharedMemory();
    if (fd < 0) fd = createUnlinkedFile();
    if (fd < 0) fail(-1, "console segment");
    fd = inheritableDescriptor(fd);
    if (fd < 0) fail(-1, "console segment descriptor");
    if (ftruncate(fd, static_cast<off_t>(segmentFileSize())) != 0) fail(fd, "console segment size");
    const SegmentData fresh = freshSegment(terminalId);
    if (!writeBlock(fd, fresh)) fail(fd, "console segment");
    return ConsoleSegment(fd, fresh, false);
}

ConsoleSegment::ConsoleSegment(ConsoleSegment&& other) noexcept
    : fd_(other.fd_), data_(other.data_), inherited_(other.inherited_) {
    other.fd_ = -1;
}

ConsoleSegment::~ConsoleSegment() {
    if (fd_ >= 0) close(fd_);
}

void ConsoleSegment::store() {
    writeBlock(fd_, data_);
}

bool ConsoleSegment::reload() {
    const std::optional<SegmentData> block = readBlock(fd_, data_.terminalId);
    data_ = reloadedSegment(block, data_);
    return block.has_value();
}

}  // namespace schul

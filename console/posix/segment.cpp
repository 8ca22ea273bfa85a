// The console segment: taking over the one an earlier program left, or making a fresh one.
#include "segment.h"

#include <fcntl.h>
#include <signal.h>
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

// SIGXFSZ ignored while the segment's file is sized and written: a file size limit below its
// size is then an error to report (EFBIG), not the end of the program.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &before_);
    }
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &before_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction before_ {};
};

bool writeBlock(int fd, const SegmentData& data) {
    const FileSizeSignalIgnored ignored;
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

bool sizeFile(int fd) {
    const FileSizeSignalIgnored ignored;
    return ftruncate(fd, static_cast<off_t>(segmentFileSize())) == 0;
}

// A memory file without a name, where the system has them (Linux, FreeBSD): it needs no
// /dev/shm, which may be full or missing.
int createMemoryFile() {
#ifdef MFD_CLOEXEC
    return memfd_create("schulprog", MFD_CLOEXEC);
#else
    errno = ENOSYS;
    return -1;
#endif
}

// A shared memory object without a name: created under a name of this process, unlinked at once.
// Only where such objects are files that pread and pwrite reach (Linux: tmpfs); elsewhere (macOS)
// they are for mapping only.
int createSharedMemory() {
#ifndef __linux__
    errno = ENOSYS;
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

// Where neither is available: an unlinked file in a private directory.
int createUnlinkedFile() {
    const char* const dirs[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    errno = ENOENT;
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

// Where a fresh segment is made, in order: the next place is tried when one refuses.
constexpr int (*kSegmentFiles[])() = {createMemoryFile, createSharedMemory, createUnlinkedFile};

// Moves the descriptor above standard error (a closed stderr must not end up naming the segment,
// or a child's error output would land in it) and lets it survive exec.
int inheritableDescriptor(int fd) {
    if (fd >= 0 && fd <= STDERR_FILENO) {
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

}  // namespace

// A segment taken over is written back at once: one this program cannot write (a file size limit
// below its size) is none to take over.
ConsoleSegment ConsoleSegment::open(const char* variable, std::uint64_t terminalId) {
    if (const auto fd = namedDescriptor(variable)) {
        if (auto data = readBlock(*fd, terminalId)) {
            ++data->programStarts;
            if (writeBlock(*fd, *data)) return ConsoleSegment(*fd, *data, true);
        }
    }
    const SegmentData fresh = freshSegment(terminalId);
    int error = 0;
    for (const auto create : kSegmentFiles) {
        const int fd = inheritableDescriptor(create());
        if (fd >= 0 && sizeFile(fd) && writeBlock(fd, fresh))
            return ConsoleSegment(fd, fresh, false);
        error = errno;
        if (fd >= 0) close(fd);
    }
    throw std::system_error(error, std::generic_category(), "console segment");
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

// The console segment: taking over the one an earlier program left, or making a fresh one.
#include "segment.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace schul {

bool KeyBuffer::push(std::string_view key) {
    if (key.empty() || key.size() > 2 || count == kCapacity) return false;
    Entry& entry = entries[(head + count) % kCapacity];
    entry.length = static_cast<std::uint8_t>(key.size());
    std::memcpy(entry.bytes, key.data(), key.size());
    ++count;
    return true;
}

std::optional<std::string> KeyBuffer::pop() {
    if (count == 0) return std::nullopt;
    const Entry& entry = entries[head];
    head = (head + 1) % kCapacity;
    --count;
    return std::string(entry.bytes, entry.length);
}

void PendingInput::assign(std::string_view input) {
    length = static_cast<std::uint8_t>(std::min(input.size(), kCapacity));
    if (length > 0) std::memcpy(bytes, input.data(), length);
}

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

// The header is ours and the contents are within their ranges, so that nothing read from the
// block can index outside the screen or the key ring.
bool isUsable(const SegmentData& data, std::uint64_t terminalId) {
    return data.magic == kSegmentMagic && data.version == kSegmentVersion &&
           data.size == sizeof(SegmentData) && data.terminalId == terminalId &&
           data.screen.row >= 1 && data.screen.row <= kScreenRows && data.screen.col >= 1 &&
           data.screen.col <= kScreenCols && data.keys.head < KeyBuffer::kCapacity &&
           data.keys.count <= KeyBuffer::kCapacity &&
           data.input.length <= PendingInput::kCapacity && data.shown.cursorRow <= kScreenRows &&
           data.shown.cursorCol <= kScreenCols;
}

SegmentData* mapDescriptor(int fd) {
    void* block = mmap(nullptr, segmentFileSize(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return block == MAP_FAILED ? nullptr : static_cast<SegmentData*>(block);
}

SegmentData* takeOver(int fd, std::uint64_t terminalId) {
    struct stat status;
    if (fstat(fd, &status) != 0 || static_cast<std::size_t>(status.st_size) != segmentFileSize())
        return nullptr;
    SegmentData* data = mapDescriptor(fd);
    if (data != nullptr && !isUsable(*data, terminalId)) {
        munmap(data, segmentFileSize());
        return nullptr;
    }
    return data;
}

// A shared memory object without a name: created under a name of this process, unlinked at once.
int createSharedMemory() {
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

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

ConsoleSegment ConsoleSegment::open(const char* variable, std::uint64_t terminalId) {
    if (const auto fd = namedDescriptor(variable)) {
        if (SegmentData* data = takeOver(*fd, terminalId)) {
            ++data->programStarts;
            return ConsoleSegment(*fd, data, true);
        }
    }
    int fd = createSharedMemory();
    if (fd < 0) fd = createUnlinkedFile();
    if (fd < 0) fail("console segment");
    fd = inheritableDescriptor(fd);
    if (fd < 0) fail("console segment descriptor");
    if (ftruncate(fd, static_cast<off_t>(segmentFileSize())) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        fail("console segment size");
    }
    void* block = mapDescriptor(fd);
    if (block == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
        fail("console segment mapping");
    }
    auto* data = new (block) SegmentData{};
    data->magic = kSegmentMagic;
    data->version = kSegmentVersion;
    data->size = sizeof(SegmentData);
    data->terminalId = terminalId;
    data->programStarts = 1;
    return ConsoleSegment(fd, data, false);
}

ConsoleSegment::ConsoleSegment(ConsoleSegment&& other) noexcept
    : fd_(other.fd_), data_(other.data_), inherited_(other.inherited_) {
    other.fd_ = -1;
    other.data_ = nullptr;
}

ConsoleSegment::~ConsoleSegment() {
    if (data_ != nullptr) munmap(data_, segmentFileSize());
    if (fd_ >= 0) close(fd_);
}

}  // namespace schul

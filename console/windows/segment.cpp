// The console segment: taking over the mapping an earlier program left, or making a fresh one.
#include "segment.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace schul {
namespace {

// Takes over the file mapping an earlier program of the same console passed on, or creates a fresh
// one that children can inherit. open() reads the handle's value from text, maps it and accepts it
// only when it holds a valid block for this console; a failure at one of these steps leads to a
// new mapping. After that the program changes only data_, and whole blocks pass between it and the
// view in store() and reload(), so changes reach another program only once store() has run.
std::optional<HANDLE> namedHandle(const char* variable) {
    if (variable == nullptr) return std::nullopt;
    const char* end = variable + std::strlen(variable);
    std::uintptr_t value = 0;
    const auto [stop, error] = std::from_chars(variable, end, value);
    // The whole text must be one decimal number other than zero: "12x" stops before the end and is
    // refused, as is an empty text.
    if (error != std::errc{} || stop != end || stop == variable || value == 0) return std::nullopt;
    return reinterpret_cast<HANDLE>(value);
}

void* mapBlock(HANDLE mapping) {
    return MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(SegmentData));
}

// The block the view holds, when it is a valid one.
std::optional<SegmentData> readBlock(const void* view, std::uint64_t consoleId) {
    // The check runs on a private copy, so a program writing to the mapping meanwhile cannot
    // change a block that has already been accepted.
    std::vector<std::byte> bytes(sizeof(SegmentData));
    std::memcpy(bytes.data(), view, bytes.size());
    return readSegment(bytes, consoleId);
}

}  // namespace

std::uint64_t consoleIdentity() {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetConsoleWindow()));
}

ConsoleSegment ConsoleSegment::open(const char* variable, std::uint64_t consoleId) {
    if (const auto handle = namedHandle(variable)) {
        // A handle that names no mapping, or one too small, gives no view.
        if (void* view = mapBlock(*handle)) {
            if (auto data = readBlock(view, consoleId)) {
                // Counted in the copy only; the mapping keeps the old number until store().
                ++data->programStarts;
                return ConsoleSegment(*handle, view, *data, true);
            }
            UnmapViewOfFile(view);
        }
    }
    // TRUE makes the handle inheritable. An inherited handle has the same value in the child,
    // which is why handleText() can pass it on as a number.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0,
                                        sizeof(SegmentData), nullptr);
    if (mapping == nullptr) throw std::runtime_error("console segment");
    void* view = mapBlock(mapping);
    if (view == nullptr) {
        CloseHandle(mapping);
        throw std::runtime_error("console segment view");
    }
    const SegmentData fresh = freshSegment(consoleId);
    std::memcpy(view, &fresh, sizeof fresh);
    return ConsoleSegment(mapping, view, fresh, false);
}

ConsoleSegment::ConsoleSegment(ConsoleSegment&& other) noexcept
    : mapping_(other.mapping_),
      view_(other.view_),
      data_(other.data_),
      inherited_(other.inherited_) {
    // The emptied source makes its destructor skip both the view and the handle, which now belong
    // to this object.
    other.mapping_ = nullptr;
    other.view_ = nullptr;
}

ConsoleSegment::~ConsoleSegment() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
}

std::string ConsoleSegment::handleText() const {
    return std::to_string(reinterpret_cast<std::uintptr_t>(mapping_));
}

void ConsoleSegment::store() {
    std::memcpy(view_, &data_, sizeof data_);
}

bool ConsoleSegment::reload() {
    const std::optional<SegmentData> block = readBlock(view_, data_.terminalId);
    // The old copy is passed along because the counts to keep come from it when the block is
    // refused.
    data_ = reloadedSegment(block, data_);
    return block.has_value();
}

}  // namespace schul

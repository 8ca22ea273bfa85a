// The results folder on Windows.
#include "results_folder.h"

#include <windows.h>

#include <algorithm>

#include "small_files.h"
#include "wide_text.h"

namespace schul {
namespace {

// Keeps result files in one folder under APPDATA and replaces each so that the old file stays in
// place until the new one is complete. The constructor fixes the folder once; without APPDATA the
// path stays empty, and reading, setting aside and replacing return before they touch the disk. A
// replacement is written in full to a temporary file, flushed and closed, and only then moved over
// the target.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now; false when closing failed (the last of the data may not be written).
    bool close() {
        const bool closed = CloseHandle(handle_) != 0;
        // Keeps the destructor from closing the same handle a second time.
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool writeWhole(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so the text goes out in pieces of at most 1 MiB; 2.5
        // MiB takes three calls when each writes its piece in full.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
        // A call that succeeds but writes nothing counts as failure, as the loop would otherwise
        // never end.
        if (!WriteFile(file, text.data(), chunk, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

}  // namespace

WindowsResultsFolder::WindowsResultsFolder() {
    std::wstring appData;
    if (environmentValue(L"APPDATA", appData) && !appData.empty()) path_ = appData + L"\\schulprog";
}

std::wstring WindowsResultsFolder::pathOf(std::string_view file) const {
    return path_ + L"\\" + widened(file);
}

ResultsFolder::Read WindowsResultsFolder::read(std::string_view file) {
    if (path_.empty()) return {};
    return readSmallFile(narrowed(pathOf(file)), kMostBytes);
}

bool WindowsResultsFolder::setAside(std::string_view file, std::string_view aside) {
    return !path_.empty() &&
           MoveFileExW(pathOf(file).c_str(), pathOf(aside).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool WindowsResultsFolder::replace(std::string_view file, std::string_view text) {
    if (path_.empty()) return false;
    if (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    const std::wstring target = pathOf(file);
    // The process id gives programs running at the same time separate temporary files.
    const std::wstring temporary = target + L".neu-" + std::to_wstring(GetCurrentProcessId());
    FileHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return false;
    const bool written = writeWhole(handle.get(), text) && FlushFileBuffers(handle.get());
    // close() comes first so that it runs even after a failed write: the file was opened without
    // sharing, and neither the move nor the deletion would work while the handle is open.
    if (!handle.close() || !written ||
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::string WindowsResultsFolder::where() {
    return path_.empty() ? std::string("(kein Ordner: APPDATA fehlt)") : narrowed(path_);
}

}  // namespace schul

// Small regular files read whole in Windows.
#include "small_files.h"

#include <windows.h>

#include "wide_text.h"

namespace schul {

// Reads a disk file into memory up to a limit and tells a file that is absent from one that cannot
// be read. A text longer than `limit` in the result means the file was too large, so callers must
// compare the length.
SmallFile readSmallFile(const std::string& path, std::size_t limit) {
    HANDLE handle = CreateFileW(widened(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {absent ? SmallFile::Status::absent : SmallFile::Status::unreadable, {}};
    }
    SmallFile file{SmallFile::Status::unreadable, {}};
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        file.status = SmallFile::Status::read;
        char buffer[4096];
        while (file.text.size() <= limit) {
            DWORD got = 0;
            if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
                // Drops what was read so far, so a partial text is not returned.
                file = {SmallFile::Status::unreadable, {}};
                break;
            }
            if (got == 0) break;
            file.text.append(buffer, got);
        }
        // Reading goes in steps of 4096 bytes: with a limit of 5000, a large file stops at 8192
        // and is cut to 5001.
        if (file.text.size() > limit + 1) file.text.resize(limit + 1);
    }
    CloseHandle(handle);
    return file;
}

}  // namespace schul

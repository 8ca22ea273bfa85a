// UTF-8 and UTF-16 through the system's converters.
#include "wide_text.h"

#include <windows.h>

namespace schul {

std::wstring widened(std::string_view utf8) {
    // The converter reports failure for a length of 0, so empty text is answered before it is
    // called.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // With no output buffer the call only counts UTF-16 units. The explicit size keeps a
    // terminating NUL out of the count: the two bytes of "ä" give 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrowed(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

bool environmentValue(const wchar_t* name, std::wstring& value) {
    // Cleared first, so that an error left by an earlier call is not taken for a variable that is
    // not set.
    SetLastError(ERROR_SUCCESS);
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        value.clear();
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    }
    value.assign(needed, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), needed);
    // `needed` counts the terminating NUL, a successful `length` does not: "abc" gives 4, then 3.
    // A value that grew between the calls comes out empty.
    value.resize(length < needed ? length : 0);
    return true;
}

}  // namespace schul

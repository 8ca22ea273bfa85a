// Text between the UTF-8 the suite keeps and the UTF-16 the Windows API takes.
#pragma once

#include <string>
#include <string_view>

namespace schul {

std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view utf16);

// The environment variable's value, or nothing when it is not set.
bool environmentValue(const wchar_t* name, std::wstring& value);

}  // namespace schul

#pragma once

#include <string>
#include <string_view>

// Text is UTF-8 inside the program and UTF-16 at every Windows call. Invalid
// sequences become U+FFFD, as MultiByteToWideChar makes them.
namespace loopchart::win32 {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace loopchart::win32

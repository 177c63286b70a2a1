#pragma once

#include "components/win32/WindowsApi.h"

// DPI: the classes' pixels are logical, at 96 per inch; windows are placed in physical pixels
// at their own DPI, through the functions of Windows 10 where they exist.
namespace loopchart::win32::detail {

inline constexpr UINT kLogicalDpi = USER_DEFAULT_SCREEN_DPI;

UINT WindowDpi(HWND window);
RECT WindowRectForClient(int width, int height, DWORD style, DWORD ex_style, UINT dpi);
int ToPhysical(int logical, UINT dpi);
int ToLogical(int physical, UINT dpi);

}  // namespace loopchart::win32::detail

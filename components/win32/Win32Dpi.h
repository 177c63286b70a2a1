#pragma once

#include "components/win32/WindowsApi.h"

// DPI: the classes' pixels are logical, at 96 per inch; windows are placed in physical pixels
// at their own DPI, through the functions of Windows 10 where they exist.
namespace loopchart::win32::detail {

inline constexpr UINT kLogicalDpi = USER_DEFAULT_SCREEN_DPI;

// Where a window's DPI can be read, best first: the window's own (Windows 10, 1607), its
// monitor's (Windows 8.1, shcore.dll), then the system's, which every Windows has. A null
// function is a source the system lacks.
struct DpiSources {
  UINT(WINAPI* for_window)(HWND);
  HRESULT(WINAPI* for_monitor)(HMONITOR, int, UINT*, UINT*);
};
// The sources this system has, looked up once.
const DpiSources& SystemDpiSources();

UINT WindowDpi(HWND window, const DpiSources& sources = SystemDpiSources());
RECT WindowRectForClient(int width, int height, DWORD style, DWORD ex_style, UINT dpi);
int ToPhysical(int logical, UINT dpi);
int ToLogical(int physical, UINT dpi);

}  // namespace loopchart::win32::detail

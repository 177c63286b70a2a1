#include "components/win32/Win32Dpi.h"

namespace loopchart::win32::detail {
namespace {

template <class Function>
Function SystemFunction(const wchar_t* module, const char* name) {
  const HMODULE library = GetModuleHandleW(module);
  if (library == nullptr) return nullptr;
  // Through void(*)(): the one function-pointer cast the language lets pass unremarked.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto get_dpi =
      SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  UINT dpi = 0;
  if (get_dpi != nullptr && window != nullptr) dpi = get_dpi(window);
  if (dpi == 0) {
    const HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi != 0 ? dpi : kLogicalDpi;
}

RECT WindowRectForClient(int width, int height, DWORD style, DWORD ex_style, UINT dpi) {
  using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust =
      SystemFunction<AdjustFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT rect{0, 0, width, height};
  if (adjust != nullptr) {
    adjust(&rect, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  }
  return rect;
}

int ToPhysical(int logical, UINT dpi) {
  return MulDiv(logical, static_cast<int>(dpi), kLogicalDpi);
}
int ToLogical(int physical, UINT dpi) {
  return MulDiv(physical, kLogicalDpi, static_cast<int>(dpi));
}

}  // namespace loopchart::win32::detail

#include "components/win32/Win32Dpi.h"

namespace loopchart::win32::detail {
namespace {

// A function of a system DLL; null when the system has none of that name. A DLL that the
// process has not loaded is loaded from the system's directory alone.
template <class Function>
Function SystemFunction(const wchar_t* module, const char* name) {
  HMODULE library = GetModuleHandleW(module);
  if (library == nullptr) library = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return nullptr;
  // Through void(*)(): the one function-pointer cast the language lets pass unremarked.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the DPI the user's scale setting gives

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

}  // namespace

const DpiSources& SystemDpiSources() {
  static const DpiSources sources{
      SystemFunction<decltype(DpiSources::for_window)>(L"user32.dll", "GetDpiForWindow"),
      SystemFunction<decltype(DpiSources::for_monitor)>(L"shcore.dll", "GetDpiForMonitor")};
  return sources;
}

UINT WindowDpi(HWND window, const DpiSources& sources) {
  UINT dpi = 0;
  if (window != nullptr && sources.for_window != nullptr) dpi = sources.for_window(window);
  if (dpi == 0 && window != nullptr && sources.for_monitor != nullptr) {
    UINT dpi_y = 0;
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (FAILED(sources.for_monitor(monitor, kEffectiveDpi, &dpi, &dpi_y))) dpi = 0;
  }
  if (dpi == 0) dpi = SystemDpi();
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

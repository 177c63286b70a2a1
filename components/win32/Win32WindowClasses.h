#pragma once

#include "components/win32/WindowsApi.h"

// The window classes this backend registers (Win32Backend.cpp), for the program's own module.
namespace loopchart::win32::detail {

inline constexpr wchar_t kFormClass[] = L"LoopchartForm";
inline constexpr wchar_t kPaintClass[] = L"LoopchartPaintControl";
inline constexpr wchar_t kHostClass[] = L"LoopchartHost";

inline HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

}  // namespace loopchart::win32::detail

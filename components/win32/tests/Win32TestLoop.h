#pragma once

// Running the backend's loop from a test on the Windows API backend: until a condition holds, or
// until nothing is pending. Polls with a deadline while messages are handled, never waits a
// fixed time. And the message boxes the loop has open.
#include "components/win32/WindowsApi.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "components/Application.h"

namespace loopchart::win32::testing_support {

// Runs the loop until `condition` holds; false when it did not within `timeout_ms`.
template <class Condition>
bool WaitUntil(Condition condition, int timeout_ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  return true;
}

// Lets the loop run until nothing is pending.
inline void Settle() {
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

// Adds `window` to the std::vector<HWND> at `found` when it is a visible message box. A named
// CALLBACK function: on i686 the system calls it by the stdcall convention, which a lambda does
// not have.
inline BOOL CALLBACK CollectMessageBox(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

// The message boxes open on this thread.
inline std::vector<HWND> MessageBoxes() {
  std::vector<HWND> boxes;
  EnumThreadWindows(GetCurrentThreadId(), CollectMessageBox, reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

}  // namespace loopchart::win32::testing_support

#pragma once

// Running the backend's loop from a test on the Windows API backend: until a condition holds, or
// until nothing is pending. Polls with a deadline while messages are handled, never waits a
// fixed time.
#include "components/win32/WindowsApi.h"

#include <chrono>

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

}  // namespace loopchart::win32::testing_support

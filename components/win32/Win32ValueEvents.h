#pragma once

#include "components/win32/WindowsApi.h"

#include <optional>

#include "components/win32/Win32AccessibleWindow.h"

namespace loopchart::win32::detail {

// The value-changed events (EVENT_OBJECT_VALUECHANGE) of a trackbar's accessible object: one for
// every change of its position, whatever made it (a key, the mouse, a position set from code),
// and never two for one change.
//
// The common-controls trackbar raises the event itself for some changes: Windows' for those the
// user makes, wine 8's for none at all. So the backend raises it for a change unless the
// trackbar raised it while handling the message that made the change. An in-context event hook
// on the loop's thread (WatchNativeValueEvents) sees the trackbar's own events synchronously,
// inside the message; the position is compared when the outermost message the trackbar's window
// handles is done. Without the hook (SetWinEventHook refused) the backend raises every one.
class TrackBarValueEvents {
 public:
  explicit TrackBarValueEvents(const AccessibleWindow& accessible) : accessible_(accessible) {}
  ~TrackBarValueEvents() { Attach(nullptr); }
  TrackBarValueEvents(const TrackBarValueEvents&) = delete;
  TrackBarValueEvents& operator=(const TrackBarValueEvents&) = delete;

  // The trackbar's window, or none once it is gone.
  void Attach(HWND window);
  // The position the trackbar is first shown at: changes count from there.
  void Shown(int position);
  // Around every message the trackbar's window handles; `position` is the trackbar's position
  // after it.
  void MessageEntered();
  void MessageLeft(int position);

 private:
  friend void CALLBACK NativeValueEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);

  const AccessibleWindow& accessible_;
  HWND window_ = nullptr;
  int depth_ = 0;
  std::optional<int> announced_;  // the position the last event told, once shown
  bool raised_natively_ = false;  // by the trackbar, within the outermost message
  bool raising_ = false;          // by this object, now
};

// Starts (and stops) watching the calling thread's trackbars for the value events they raise
// themselves; the loop's thread, from the backend's start to its end.
void WatchNativeValueEvents();
void StopWatchingNativeValueEvents();

}  // namespace loopchart::win32::detail

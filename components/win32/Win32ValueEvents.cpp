#include "components/win32/Win32ValueEvents.h"

#include <algorithm>
#include <vector>

namespace loopchart::win32::detail {
namespace {

// The trackbars of the loop's thread that have a window.
std::vector<TrackBarValueEvents*>& Watched() {
  static std::vector<TrackBarValueEvents*> watched;
  return watched;
}

HWINEVENTHOOK native_value_events = nullptr;

}  // namespace

void CALLBACK NativeValueEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD,
                               DWORD) {
  if (event != EVENT_OBJECT_VALUECHANGE || object != OBJID_CLIENT || window == nullptr) return;
  for (TrackBarValueEvents* watched : Watched()) {
    if (watched->window_ == window && !watched->raising_) watched->raised_natively_ = true;
  }
}

void WatchNativeValueEvents() {
  if (native_value_events != nullptr) return;
  // In context, for this process's own thread: called inside NotifyWinEvent, so within the
  // message during which the trackbar raised it. The module is this program: nothing is
  // mapped into another process.
  native_value_events = SetWinEventHook(
      EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, GetModuleHandleW(nullptr),
      NativeValueEvent, GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_INCONTEXT);
}

void StopWatchingNativeValueEvents() {
  if (native_value_events == nullptr) return;
  UnhookWinEvent(native_value_events);
  native_value_events = nullptr;
}

void TrackBarValueEvents::Attach(HWND window) {
  std::vector<TrackBarValueEvents*>& watched = Watched();
  watched.erase(std::remove(watched.begin(), watched.end(), this), watched.end());
  window_ = window;
  if (window_ != nullptr) watched.push_back(this);
}

void TrackBarValueEvents::Shown(int position) {
  if (!announced_) announced_ = position;
}

void TrackBarValueEvents::MessageEntered() {
  if (depth_++ == 0) raised_natively_ = false;
}

void TrackBarValueEvents::MessageLeft(int position) {
  if (--depth_ > 0 || !announced_ || position == *announced_) return;
  announced_ = position;
  if (raised_natively_) return;
  raising_ = true;
  accessible_.Announce(EVENT_OBJECT_VALUECHANGE);
  raising_ = false;
}

}  // namespace loopchart::win32::detail

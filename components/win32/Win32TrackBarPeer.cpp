#include "components/win32/Win32TrackBarPeer.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "components/Application.h"
#include "components/TrackBar.h"
#include "components/win32/Win32FormPeer.h"
#include "components/win32/Win32WindowClasses.h"

namespace loopchart::win32::detail {
namespace {

// The property that ties a trackbar's window to its peer.
constexpr wchar_t kPeerProperty[] = L"LoopchartPeer";
constexpr UINT_PTR kTrackBarSubclass = 1;

}  // namespace

Win32TrackBarPeer::Win32TrackBarPeer(TTrackBar& trackbar, Win32FormPeer& form)
    : ChildPeer(form), trackbar_(trackbar) {
  const HWND window = CreateWindowExW(
      0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS | TBS_TOOLTIPS, 0,
      0, 0, 0, form.Handle(), nullptr, ModuleInstance(), nullptr);
  if (window == nullptr) return;
  SetPropW(window, kPeerProperty, static_cast<ChildWindow*>(this));
  SetWindowSubclass(window, SubclassProc, kTrackBarSubclass, 0);
  tooltip_ = reinterpret_cast<HWND>(SendMessageW(window, TBM_GETTOOLTIPS, 0, 0));
  Attach(window, trackbar, [this]() -> std::optional<std::wstring> {
    return std::to_wstring(static_cast<int>(SendMessageW(window_, TBM_GETPOS, 0, 0)));
  });
  value_events_.Attach(window);
}

Win32TrackBarPeer::~Win32TrackBarPeer() {
  if (window_ != nullptr) {
    RemoveWindowSubclass(window_, SubclassProc, kTrackBarSubclass);
    RemovePropW(window_, kPeerProperty);
  }
}

void Win32TrackBarPeer::Sync(const TTrackBar& trackbar) {
  if (window_ == nullptr) return;
  // Styles first: the ticks are laid out when the range is set.
  LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE) &
                   ~static_cast<LONG_PTR>(TBS_VERT | TBS_TOP | TBS_BOTH | TBS_NOTICKS);
  const bool vertical = trackbar.Orientation() == TTrackBarOrientation::trVertical;
  if (vertical) style |= TBS_VERT;
  if (trackbar.TickStyle() == TTickStyle::tsNone) {
    style |= TBS_NOTICKS;
  } else if (trackbar.TickMarks() == TTickMark::tmTopLeft) {
    style |= TBS_TOP;
  } else if (trackbar.TickMarks() == TTickMark::tmBoth) {
    style |= TBS_BOTH;
  }
  SetWindowLongPtrW(window_, GWL_STYLE, style);
  // None of these messages notifies: a position set from code fires no event.
  SendMessageW(window_, TBM_SETRANGEMIN, FALSE, trackbar.Min());
  SendMessageW(window_, TBM_SETRANGEMAX, FALSE, trackbar.Max());
  SendMessageW(window_, TBM_SETPAGESIZE, 0, trackbar.PageSize());
  SendMessageW(window_, TBM_SETLINESIZE, 0, trackbar.LineSize());
  SendMessageW(window_, TBM_SETTICFREQ, static_cast<WPARAM>(std::max(1, trackbar.Frequency())), 0);
  SendMessageW(window_, TBM_SETPOS, TRUE, trackbar.Position());
  const TPositionToolTip where = trackbar.PositionToolTip();
  SendMessageW(window_, TBM_SETTOOLTIPS,
               reinterpret_cast<WPARAM>(where == TPositionToolTip::ptNone ? nullptr : tooltip_), 0);
  int side = TBTS_BOTTOM;
  switch (where) {
    case TPositionToolTip::ptTop: side = TBTS_TOP; break;
    case TPositionToolTip::ptLeft: side = TBTS_LEFT; break;
    case TPositionToolTip::ptRight: side = TBTS_RIGHT; break;
    case TPositionToolTip::ptBottom:
    case TPositionToolTip::ptNone: side = TBTS_BOTTOM; break;
  }
  SendMessageW(window_, TBM_SETTIPSIDE, static_cast<WPARAM>(side), 0);
  InvalidateRect(window_, nullptr, TRUE);
  value_events_.Shown(static_cast<int>(SendMessageW(window_, TBM_GETPOS, 0, 0)));
}

void Win32TrackBarPeer::Notified() {
  const auto position = static_cast<int>(SendMessageW(window_, TBM_GETPOS, 0, 0));
  RunHandlersSafely([&] { trackbar_.PeerNotified(position); });
}

Win32TrackBarPeer* Win32TrackBarPeer::Of(HWND window) {
  auto* child = static_cast<ChildWindow*>(GetPropW(window, kPeerProperty));
  return dynamic_cast<Win32TrackBarPeer*>(child);
}

LRESULT CALLBACK Win32TrackBarPeer::SubclassProc(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam, UINT_PTR, DWORD_PTR) noexcept {
  Win32TrackBarPeer* const peer = Of(window);
  if (peer == nullptr) return DefSubclassProc(window, message, wparam, lparam);
  switch (message) {
    case WM_GETOBJECT:
      if (const std::optional<LRESULT> answer = peer->AnswerGetObject(wparam, lparam)) {
        return *answer;
      }
      return DefSubclassProc(window, message, wparam, lparam);
    case WM_SETFOCUS: {
      const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
      if (Win32TrackBarPeer* focused = Of(window)) {
        RunHandlersSafely([&] { focused->trackbar_.PeerFocusEntered(); });
      }
      return result;
    }
    case WM_DESTROY: return DefSubclassProc(window, message, wparam, lparam);
    case WM_NCDESTROY:
      peer->value_events_.Attach(nullptr);
      peer->WindowDestroyed();
      RemovePropW(window, kPeerProperty);
      RemoveWindowSubclass(window, SubclassProc, kTrackBarSubclass);
      return DefSubclassProc(window, message, wparam, lparam);
    default: break;
  }
  // Any other message may move the thumb: a key, the mouse, its timer, a position from code.
  peer->value_events_.MessageEntered();
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  // A handler run inside the message may have destroyed the peer.
  if (Win32TrackBarPeer* still = Of(window)) {
    still->value_events_.MessageLeft(static_cast<int>(DefSubclassProc(window, TBM_GETPOS, 0, 0)));
  }
  return result;
}

}  // namespace loopchart::win32::detail

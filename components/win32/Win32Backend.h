#pragma once

#include "components/win32/WindowsApi.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "components/Backend.h"

namespace loopchart::win32 {
namespace detail {
class Win32FormPeer;
}

// The component library shown with the Windows API, one file per concern:
// - Win32FormPeer: a form's top-level window, its client size and font at the window's DPI, its
//   colours as the system's change, and the focus it remembers while inactive;
// - Win32TrackBarPeer: the common-controls trackbar, with its position tooltip;
// - Win32PaintPeer: a child window that paints through GDI+ (GdiPlusCanvas.h), double-buffered;
// - Win32ChildWindow: what every control's child window shares (bounds, focus, font);
// - Win32Dpi: logical and physical pixels at a window's DPI (per-monitor aware, as the manifest
//   declares);
// - Win32AccessibleObject, Win32AccessibleWindow, Win32ValueEvents: Active Accessibility (and
//   through its proxy UI Automation). The form's window is the system's top-level window, named
//   by its caption. A control's window answers WM_GETOBJECT for OBJID_CLIENT with an IAccessible
//   of the backend's: the role, the control's texts, a trackbar's position as its value, state
//   and place, and the system's standard proxy for the rest. Name and description changes are
//   raised with NotifyWinEvent; a trackbar's value-changed event is its own where the common
//   control raises one and the backend's otherwise. No annotations (IAccPropServices) are set.
//   The objects live in the loop's thread's single-threaded COM apartment and are disconnected
//   from their clients when the window or the peer goes;
// - this file: start-up, the message loop (which moves the focus through the form's tab order on
//   Tab and Shift+Tab), posted work, SetTimer clocks on a hidden window, MessageBoxW reports and
//   the system's colours.
//
// Geometry: the classes' pixels are at 96 per inch; the backend scales them
// to the window's DPI (per-monitor aware, as the manifest declares) and back.
// Every call into the classes from a window procedure goes through
// RunHandlersSafely: no exception ever crosses a window procedure.
//
// Colours follow the system: a change of its colours, of high contrast or of the theme repaints
// the forms in the colours the system has then. Failures of the system are told to the user, once,
// and the program runs on as far as it can: without GDI+ the painted controls stay blank, without
// a font their texts are left out, and a form whose window cannot be made fails where it is shown.
class Win32Backend : public backend::Backend {
 public:
  static Win32Backend& Instance();
  ~Win32Backend() override;

  void Initialize(std::string_view title, std::string_view version, std::string_view desktop_id,
                  std::span<const IconImage> icon_images) override;
  std::unique_ptr<backend::FormPeer> CreateFormPeer(TForm& form) override;
  std::unique_ptr<backend::TrackBarPeer> CreateTrackBarPeer(TTrackBar& trackbar,
                                                            backend::FormPeer& parent) override;
  std::unique_ptr<backend::PaintControlPeer> CreatePaintControlPeer(
      TCustomControl& control, backend::FormPeer& parent) override;
  std::unique_ptr<backend::TimerPeer> CreateTimerPeer(TTimer& timer) override;
  void Shutdown() override;
  // Runs until Quit; a Quit while no loop runs does nothing.
  void RunLoop() override;
  void Quit() override;
  void ProcessEvents() override;
  void Post(std::function<void()> work) override;
  // Owned by no window: every window stays usable and closable while it is
  // open, and the loop goes on behind it (its own modal loop dispatches the
  // thread's messages). Closing the main window ends it as the loop ends.
  void ShowErrorMessage(std::string_view title, std::string_view message) override;
  Rgb SystemColour(SystemColorIndex index) const override;
  // SPI_GETHIGHCONTRAST's HCF_HIGHCONTRASTON, read at each call; its change reaches the forms as
  // WM_SETTINGCHANGE, on which they repaint.
  bool HighContrast() const override;

  // For the peers: the hidden window that runs posted work and timers.
  HWND HostWindow();
  void TimerStarted(void* timer);
  void TimerStopped(void* timer);
  bool TimerAlive(void* timer) const;
  // The hidden window's procedure.
  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) noexcept;

 private:
  Win32Backend() = default;
  // A key pressed in one of the forms: its focus cues are shown from now on, and Tab and
  // Shift+Tab move its focus. True when the message was handled here.
  static bool HandleKeyboardNavigation(const MSG& message);
  static bool MoveFocusByTab(detail::Win32FormPeer& form, const MSG& message);
  void RunOnePosted();

  HWND host_ = nullptr;
  bool com_initialized_ = false;  // by Initialize, to be balanced by Shutdown
  int loop_depth_ = 0;
  std::deque<std::function<void()>> posted_;
  std::vector<void*> timers_;
};

// The window that shows a control; null before it exists.
HWND WindowOf(const TControl& control);
// The DPI the control's window is shown at (96 before it exists).
UINT DpiOf(const TControl& control);

}  // namespace loopchart::win32

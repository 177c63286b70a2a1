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
// - Win32PaintPeer: a control that paints itself through a GdiPlusCanvas (GdiPlusCanvas.h),
//   double-buffered;
// - Win32ChildWindow: what every control's child window shares (bounds, focus, font);
// - Win32Dpi: logical and physical pixels at a window's DPI (per-monitor aware);
// - Win32AccessibleObject, Win32AccessibleWindow, Win32ValueEvents: Active Accessibility, an
//   IAccessible of each control's window that reads the control when a client asks, and the
//   name, description and value events (docs/accessibility.md);
// - Utf16, WindowsApi, Win32WindowClasses: UTF-8 to UTF-16, the Windows API as included here, the
//   window classes registered;
// - this file: start-up, the message loop (Tab and Shift+Tab through the form's tab order), posted
//   work, SetTimer clocks on a hidden window, MessageBoxW reports and the system's colours, which
//   repaint the forms when they change.
// Every call into the classes from a window procedure goes through RunHandlersSafely: no
// exception crosses a window procedure. A failure of the system is told to the user once, and the
// program runs on as far as it can (no GDI+: the painted controls stay blank; no font: their texts
// are left out).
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
  bool ShowErrorMessage(std::string_view title, std::string_view message) override;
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

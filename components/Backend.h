#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/Canvas.h"
#include "components/Colors.h"
#include "components/Resources.h"

class TControl;
class TCustomControl;
class TForm;
class TTrackBar;
class TTimer;

// The seam between the component classes and a GUI toolkit. The classes hold
// every setting and rule; a peer only shows them on screen and reports the
// user's actions back by calling the class's `Peer...` methods. A backend
// never calls an event handler directly: every report goes through
// RunHandlersSafely (Application.h), so a handler's exception never crosses
// the toolkit's event loop.
namespace loopchart::backend {

// What assistive technology (a screen reader) is told a control is.
enum class AccessibleRole { Client, Window, Slider, Chart };

// Accessibility: each control is to be exposed with its AccessibleRole (constant for its class,
// read from the control when the peer is made), its accessible name and its description, both
// read from the control (TControl::AccessibleName, AccessibleDescription). TControl alone decides
// that a text changed: AccessibleTextChanged says which did, never for a text that is as it was,
// and each is to reach the assistive technology as a name- or description-changed event. A
// slider's value, range and steps are exposed as the toolkit's own slider exposes them, with a
// value-changed event on every change, whatever its cause. Each backend's header says how it
// does this.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  // Bounds in logical pixels, relative to the parent's client area.
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Whether the control takes the focus by the Tab key and by a mouse press.
  virtual void SetTabStop(bool tab_stop) = 0;
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
  // The control's accessible name, its description or both have changed (see above); a backend
  // with no accessibility support ignores it.
  virtual void AccessibleTextChanged(bool /*name*/, bool /*description*/) {}
};

// A control that draws itself onto a Canvas (TCustomControl::Paint).
class PaintControlPeer : public ControlPeer {
 public:
  // Asks for one repaint from the event loop; requests before it happens merge.
  virtual void Invalidate() = 0;
  // The same for `area` alone, in logical pixels of the control's client area: the repaint may
  // be limited to it, and the control's pixels outside it stay as they are.
  virtual void InvalidateArea(const RectF& area) = 0;
};

class TrackBarPeer : public ControlPeer {
 public:
  // Shows the trackbar's range, position, steps, ticks and tooltip as they are now.
  virtual void Sync(const TTrackBar& trackbar) = 0;
};

// A window's client area's size, in logical pixels.
struct ClientSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

class FormPeer : public ControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual void SetColour(Rgb colour) = 0;
  virtual void SetFont(const FontSpec& font) = 0;
  // The order in which Tab moves the focus through the form's controls.
  virtual void SetTabOrder(std::span<ControlPeer* const> order) = 0;
  // The largest client area the window's screen holds: the screen's work area (without the
  // desktop's panels and task bars) less the window's frame; nullopt where the backend cannot
  // tell (no screen).
  virtual std::optional<ClientSize> LargestClientSize() const { return std::nullopt; }
  // Shows the window, the whole of it on its screen where it fits there.
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // Ticks every `interval_ms` while running; a tick that falls due while the
  // loop is busy is not stacked up behind it.
  virtual void Start(int interval_ms) = 0;
  virtual void Stop() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Starts the toolkit; called once, before any window exists.
  virtual void Initialize(std::string_view title, std::string_view version,
                          std::string_view desktop_id, std::span<const IconImage> icon_images) = 0;

  virtual std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) = 0;
  virtual std::unique_ptr<TrackBarPeer> CreateTrackBarPeer(TTrackBar& trackbar,
                                                           FormPeer& parent) = 0;
  virtual std::unique_ptr<PaintControlPeer> CreatePaintControlPeer(TCustomControl& control,
                                                                   FormPeer& parent) = 0;
  virtual std::unique_ptr<TimerPeer> CreateTimerPeer(TTimer& timer) = 0;

  // Stops the toolkit once every window is gone; called when the application object ends.
  virtual void Shutdown() = 0;

  // Runs the event loop until Quit.
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;
  // Handles the events that are waiting, then returns.
  virtual void ProcessEvents() = 0;
  // Runs `work` from the event loop, after the event being handled now.
  virtual void Post(std::function<void()> work) = 0;

  // Shows `message` in a modal error message box. Returns false once the box has closed, as a
  // desktop toolkit's box returns; true where the box is still open on return (a page cannot
  // wait for it), and the backend then calls TApplication::PeerReportClosed when it closes.
  virtual bool ShowErrorMessage(std::string_view title, std::string_view message) = 0;

  virtual Rgb SystemColour(SystemColorIndex index) const = 0;
  // Whether the system is in a high-contrast mode now; SystemColour then gives its scheme (each
  // backend says how it tells). A change of it repaints every window, as a change of the system's
  // colours does.
  virtual bool HighContrast() const { return false; }
};

// The backend this program is linked with; each backend library defines it.
Backend& PlatformBackend();

// The colour as this platform paints it: system colours from the backend's palette.
inline Rgb PlatformColour(TColor colour) {
  return ColorToRgb(colour,
                    [](SystemColorIndex index) { return PlatformBackend().SystemColour(index); });
}

}  // namespace loopchart::backend

#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "components/Backend.h"
#include "components/web/WebDom.h"

namespace loopchart::web {

// The component library shown in a web page, compiled to WebAssembly with emscripten, one file
// per concern:
// - WebFormPeer: a form's window as a box in the page, with its caption as the box's heading
//   and the page's title, resized with the page, and its tab order;
// - WebTrackBarPeer: the trackbar as an <input type="range">, with the trackbar's keys and
//   steps, its tick marks and its position tip;
// - WebPaintPeer: a control that paints itself on a <canvas> at the device pixel ratio through
//   a WebCanvas (WebCanvas.h), repaints merged into one per animation frame;
// - WebControlPeer: what every control's element shares (bounds, visibility, tab stop, focus)
//   and the accessible texts: each control's accessible name and description are its focus
//   element's aria-label and aria-description, set when the control says they changed; the
//   browser exposes them, and the slider's value, range and steps as a native range input's,
//   to assistive technology (the slider named as the layout names it, with its value; the
//   painted chart as an image described by what it shows, following the zoom);
// - WebDom, WebPage.js: the page's elements by number and the one door for its events;
// - this file: start-up (the page's style sheet), the loop as the browser's own (every event a
//   callback of the page, none waited for), posted work, timers (setInterval), the error report
//   and the system colours from the page's colour scheme.
//
// The loop. RunLoop gives the stack back to the browser: the program's entry ends there with
// the runtime alive, and the page's events carry on calling in. Quit, once the main form has
// closed, ends the application as the entry would have after the loop (its forms destroyed, the
// toolkit stopped) and tells the page so. The loop's first pass paints what waits to be painted,
// so that the page's first frame shows the windows whole.
//
// Nested loops, only in a program linked with Asyncify (-sASYNCIFY: the conformance suite, whose
// cases wait for the harness's input): RunNestedUntil suspends the stack (emscripten_sleep) and
// lets the browser run, timers tick and the page repaint and take input, until a condition
// holds; where the caller of RunLoop must be returned to (a test that runs the loop inside its
// own code, SetLoopReturns), the loop runs nested that way. Only one stack can be suspended at a
// time: posted work runs from the innermost nested loop while one runs, and from a callback of
// its own otherwise. The program itself needs none, and is linked without Asyncify, which would
// cost it about half its size again and its start and scrolling time.
//
// The report does not block, as a page cannot wait: ShowErrorMessage opens a <dialog>, non-modal
// so that it blocks no window (a handler that fails on every tick cannot hold the page hostage,
// and the window stays closable), and returns at once saying the report is still open; its
// closing is told to the application object (PeerReportClosed), whose one-report-at-a-time
// guard holds until then. The loop's end closes the reports.
//
// System colours are the page's CSS system colours (Canvas, CanvasText, Highlight, ButtonFace,
// GrayText, ButtonText) as getComputedStyle resolves them in the page's colour scheme (light or
// dark); forced colours (`forced-colors: active`) are the high contrast. A change of either
// repaints every form.
class WebBackend : public backend::Backend, public EventTarget {
 public:
  static WebBackend& Instance();

  void Initialize(std::string_view title, std::string_view version, std::string_view desktop_id,
                  std::span<const IconImage> icon_images) override;
  std::unique_ptr<backend::FormPeer> CreateFormPeer(TForm& form) override;
  std::unique_ptr<backend::TrackBarPeer> CreateTrackBarPeer(TTrackBar& trackbar,
                                                            backend::FormPeer& parent) override;
  std::unique_ptr<backend::PaintControlPeer> CreatePaintControlPeer(
      TCustomControl& control, backend::FormPeer& parent) override;
  std::unique_ptr<backend::TimerPeer> CreateTimerPeer(TTimer& timer) override;
  void Shutdown() override {}
  void RunLoop() override;
  void Quit() override;
  // Runs the posted work when no other stack is suspended; the page's events need no handling
  // here, the browser delivers them.
  void ProcessEvents() override;
  void Post(std::function<void()> work) override;
  bool ShowErrorMessage(std::string_view title, std::string_view message) override;
  Rgb SystemColour(SystemColorIndex index) const override;
  bool HighContrast() const override;

  // RunLoop returns at Quit, running nested, instead of giving the stack back to the browser.
  void SetLoopReturns(bool returns) { loop_returns_ = returns; }
  // Lets the browser run, and the posted work, until `done` holds; false when it did not within
  // `timeout_ms`, or when no nested loop can run now (see the class).
  bool RunNestedUntil(const std::function<bool()>& done, double timeout_ms);
  // Whether a nested loop can run now: Asyncify is built in and no stack is suspended.
  bool CanNest() const;

  void OnEvent(Event event, double a, double b) override;

 private:
  WebBackend() = default;
  void RunPosted();

  std::deque<std::function<void()>> posted_;
  bool posted_asked_ = false;  // the page will send Event::Posted
  bool suspended_ = false;     // a stack is suspended in a nested loop
  bool loop_returns_ = false;
  bool quit_ = false;         // the returning loop is to end
  std::vector<int> reports_;  // the open reports' dialogs
  bool running_ = false;  // RunLoop gave the stack back to the browser and Quit has not ended it
  mutable bool colours_known_ = false;
  mutable Rgb colours_[6]{};
};

}  // namespace loopchart::web

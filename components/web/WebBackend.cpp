/*
 * Connects the component library to a web page: it creates the peers, starts the page's listeners
 * and drives the application from browser callbacks. The page reports back through
 * LoopchartWeb.send with the target's number, and those calls arrive in OnEvent. Work given to
 * Post waits in one queue that RunPosted empties, called from a page callback, from ProcessEvents
 * or from a nested loop. The flag suspended_ keeps callbacks off that queue while a nested loop
 * has its stack put aside. Quit ends either kind of loop, and the application is finalized later
 * from a callback of its own.
 */
#include "components/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "components/Application.h"
#include "components/Form.h"
#include "components/Timer.h"
#include "components/web/WebFormPeer.h"
#include "components/web/WebPaintPeer.h"
#include "components/web/WebTrackBarPeer.h"

namespace loopchart::web {
namespace {

// The page's style sheet: the boxes of forms and controls, the slider's parts, the report. The
// page's colour scheme is light or dark as the user's is, so the system colours follow it.
constexpr const char* kStyle = R"css(
:root { color-scheme: light dark; }
html, body { margin: 0; height: 100%; overflow: hidden; background: Canvas; color: CanvasText; }
.loopchart-form { position: fixed; inset: 0; display: flex; flex-direction: column;
  background: ButtonFace; color: CanvasText; }
.loopchart-form > header { display: flex; align-items: center; flex: none;
  --loopchart-heading-height: 28px; height: var(--loopchart-heading-height);
  padding: 0 2px 0 8px; border-bottom: 1px solid GrayText; }
.loopchart-form > header > h1 { flex: 1; margin: 0; font: bold 13px sans-serif;
  overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.loopchart-close { width: 26px; height: 24px; font: 16px sans-serif; padding: 0; }
.loopchart-client { position: relative; flex: 1; overflow: hidden; }
.loopchart-client > * { position: absolute; box-sizing: border-box; margin: 0; }
.loopchart-painted { display: block; }
.loopchart-painted:focus { outline: none; }
.loopchart-slider input { -webkit-appearance: none; appearance: none; position: absolute;
  left: 0; top: 0; width: 100%; height: 22px; margin: 0; padding: 0; background: transparent; }
.loopchart-slider input:focus { outline: none; }
.loopchart-slider input:focus-visible { outline: 1px dotted CanvasText; outline-offset: 0; }
.loopchart-slider input::-webkit-slider-runnable-track { height: 4px; background: GrayText;
  border: none; border-radius: 1px; }
.loopchart-slider input::-webkit-slider-thumb { -webkit-appearance: none; appearance: none;
  box-sizing: border-box; width: 11px; height: 20px; margin-top: -8px; background: ButtonFace;
  border: 1px solid ButtonText; border-radius: 2px; }
.loopchart-slider input::-moz-range-track { height: 4px; background: GrayText; border: none; }
.loopchart-slider input::-moz-range-thumb { box-sizing: border-box; width: 11px; height: 20px;
  background: ButtonFace; border: 1px solid ButtonText; border-radius: 2px; }
.loopchart-slider input.loopchart-vertical { writing-mode: vertical-lr; direction: rtl;
  width: 22px; height: 100%; }
.loopchart-ticks { position: absolute; left: 0; pointer-events: none; }
.loopchart-tip { position: absolute; white-space: nowrap; background: Canvas; color: CanvasText;
  border: 1px solid CanvasText; padding: 0 3px; font: 12px sans-serif; pointer-events: none;
  z-index: 1; }
dialog.loopchart-report { max-width: 32em; border: 1px solid CanvasText; padding: 12px 16px;
  background: Canvas; color: CanvasText; font: 13px sans-serif; z-index: 10; }
dialog.loopchart-report > h2 { font: bold 13px sans-serif; margin: 0 0 8px; }
dialog.loopchart-report > p { margin: 0 0 12px; white-space: pre-wrap; }
dialog.loopchart-report > div { text-align: right; }
.loopchart-ended { font: 13px sans-serif; padding: 12px; }
)css";

// clang-format off
EM_JS(void, loopchart_backend_start, (const char* style, int target), {
  if (!document.getElementById('loopchart-style')) {
    // The id marks the sheet as present, so a further start does not add it twice.
    var sheet = document.createElement('style');
    sheet.id = 'loopchart-style';
    sheet.textContent = UTF8ToString(style);
    document.head.appendChild(sheet);
  }
  var changed = function() { LoopchartWeb.send(target, 12); };
  [ '(prefers-color-scheme: dark)', '(forced-colors: active)', '(prefers-contrast: more)' ].forEach(
      function(query) { matchMedia(query).addEventListener('change', changed); });
});
// The zero timeout calls back only after the current stack has returned to the browser, so posted
// work does not run inside the code that posted it.
EM_JS(void, loopchart_backend_post, (int target), {
  setTimeout(
      function() { LoopchartWeb.send(target, 13); }, 0);
});
// Finishing waits for a fresh callback because Quit may be called from a handler of a form that
// finalizing would destroy under it.
EM_JS(void, loopchart_backend_finish, (int target), {
  setTimeout(
      function() { LoopchartWeb.send(target, 14); }, 0);
});
EM_JS(void, loopchart_backend_ended, (const char* title), {
  var note = document.createElement('p');
  note.className = 'loopchart-ended';
  note.textContent = UTF8ToString(title) + ' has ended. Reload the page to start it again.';
  document.body.appendChild(note);
  document.title = UTF8ToString(title);
});
// The report: a <dialog> shown as a non-modal one over the forms, its OK button focused and the
// focus given back where it was when it closes, which `target` is told of. Returns the dialog's
// id.
EM_JS(int, loopchart_report_open, (const char* title, const char* message, int target), {
  var dialog = document.createElement('dialog');
  dialog.className = 'loopchart-report';
  dialog.setAttribute('role', 'alertdialog');
  var heading = document.createElement('h2');
  heading.textContent = UTF8ToString(title);
  heading.id = 'loopchart-report-title';
  var text = document.createElement('p');
  text.textContent = UTF8ToString(message);
  text.id = 'loopchart-report-text';
  var buttons = document.createElement('div');
  var ok = document.createElement('button');
  ok.type = 'button';
  ok.textContent = 'OK';
  buttons.appendChild(ok);
  dialog.appendChild(heading);
  dialog.appendChild(text);
  dialog.appendChild(buttons);
  dialog.setAttribute('aria-labelledby', heading.id);
  dialog.setAttribute('aria-describedby', text.id);
  var before = document.activeElement;
  ok.addEventListener(
      'click', function() { dialog.close(); });
  dialog.addEventListener(
      'keydown', function(e) {
        // A dialog opened with show() rather than showModal() is not closed by Escape on its own,
        // so the key is handled here.
        if (e.key === 'Escape') {
          e.preventDefault();
          dialog.close();
        }
      });
  dialog.addEventListener(
      'close', function() {
        // The close event comes for the OK button, for Escape and for loopchart_report_close
        // alike, so the clean-up stands here once.
        if (dialog.parentNode) dialog.parentNode.removeChild(dialog);
        // The element that had the focus may have left the page while the report was open.
        if (before && before.isConnected && typeof before.focus === 'function') {
          before.focus({preventScroll : true});
        }
        // The browser queues the close event instead of firing it inside close(), so _id, set
        // after show(), is known by now. OnEvent receives it as its first number.
        LoopchartWeb.send(target, 15, dialog._id);
      });
  document.body.appendChild(dialog);
  dialog.show();
  ok.focus({preventScroll : true});
  dialog._id = LoopchartWeb.add(dialog);
  return dialog._id;
});
// The element's number is cleared first, while the local variable still holds the dialog for
// closing. Its close event follows later and still carries the number.
EM_JS(void, loopchart_report_close, (int dialog), {
  var d = LoopchartWeb.get(dialog);
  LoopchartWeb.elements[dialog] = null;
  if (d && d.open) d.close();
});
// The page's CSS system colours as its colour scheme resolves them, red in the low byte.
EM_JS(void, loopchart_backend_colours, (int* out), {
  var probe = document.createElement('span');
  probe.style.display = 'none';
  document.body.appendChild(probe);
  var names = [ 'Canvas', 'CanvasText', 'Highlight', 'ButtonFace', 'GrayText', 'ButtonText' ];
  for (var i = 0; i < names.length; ++i) {
    // The computed style turns a system colour's name into actual colour values. The order of the
    // names must match the indexes that SystemColour reads from colours_.
    probe.style.color = names[i];
    // Shifting the byte address right by two gives the index into the heap seen as 32-bit
    // integers.
    HEAP32[(out >> 2) + i] = LoopchartWeb.packed(getComputedStyle(probe).color);
  }
  document.body.removeChild(probe);
});
EM_JS(int, loopchart_backend_forced_colours, (),
      { return matchMedia('(forced-colors: active)').matches ? 1 : 0; });
// The returned id is what clearInterval needs; browsers give ids above zero, which leaves 0 free
// to mean that no timer runs.
EM_JS(int, loopchart_timer_start, (int target, int interval), {
  return setInterval(
      function() { LoopchartWeb.send(target, 10); }, interval);
});
EM_JS(void, loopchart_timer_stop, (int id), { clearInterval(id); });
// clang-format on

// A timer as the page's setInterval, which never stacks up ticks behind a busy page.
class WebTimerPeer : public backend::TimerPeer, public EventTarget {
 public:
  explicit WebTimerPeer(TTimer& timer) : timer_(timer) {}
  // Without this the page would go on sending ticks for a peer that no longer exists.
  ~WebTimerPeer() override { Stop(); }
  void Start(int interval_ms) override {
    // A running interval is cleared before its id is overwritten, or it would tick on with nothing
    // left to stop it by.
    Stop();
    interval_ = loopchart_timer_start(TargetId(), interval_ms);
  }
  // Resetting the id to 0 makes a second Stop, such as the destructor's after an explicit one, do
  // nothing.
  void Stop() override {
    if (interval_ != 0) loopchart_timer_stop(interval_);
    interval_ = 0;
  }
  void OnEvent(Event event, double, double) override {
    if (event == Event::Tick) timer_.PeerTick();
  }

 private:
  // Held by reference, so the timer must outlive its peer.
  TTimer& timer_;
  int interval_ = 0;
};

// The parent must be a form peer made by this backend; with any other kind the reference cast
// fails by throwing std::bad_cast.
detail::WebFormPeer& FormOf(backend::FormPeer& parent) {
  return dynamic_cast<detail::WebFormPeer&>(parent);
}

}  // namespace

WebBackend& WebBackend::Instance() {
  // Never destroyed: the application object's destructor still needs it after main returns.
  static WebBackend* const backend = new WebBackend;
  return *backend;
}

// The title, version, desktop id and icons are not used here; only the style sheet and the
// listeners for colour changes are set up.
void WebBackend::Initialize(std::string_view, std::string_view, std::string_view,
                            std::span<const IconImage>) {
  loopchart_backend_start(kStyle, TargetId());
}

std::unique_ptr<backend::FormPeer> WebBackend::CreateFormPeer(TForm& form) {
  return std::make_unique<detail::WebFormPeer>(form);
}

std::unique_ptr<backend::TrackBarPeer> WebBackend::CreateTrackBarPeer(TTrackBar& trackbar,
                                                                      backend::FormPeer& parent) {
  return detail::MakeTrackBarPeer(trackbar, FormOf(parent));
}

std::unique_ptr<backend::PaintControlPeer> WebBackend::CreatePaintControlPeer(
    TCustomControl& control, backend::FormPeer& parent) {
  return detail::MakePaintPeer(control, FormOf(parent));
}

std::unique_ptr<backend::TimerPeer> WebBackend::CreateTimerPeer(TTimer& timer) {
  return std::make_unique<WebTimerPeer>(timer);
}

void WebBackend::RunLoop() {
  // An earlier Quit leaves the flag set, which would end a new nested loop on its first pass.
  quit_ = false;
  if (loop_returns_ && CanNest()) {
    // A negative timeout means no deadline, so only Quit ends this wait.
    RunNestedUntil([this] { return quit_; }, -1.0);
    return;
  }
  // Tells Quit that no caller waits for the loop to return, so the end must be asked of the page.
  running_ = true;
  detail::PaintPending();
  detail::PaintPendingTicks();
  // Ends the entry's call stack without unwinding it: the page's events go on calling in.
  emscripten_exit_with_live_runtime();
}

// Serves both kinds of loop: quit_ ends a nested one at its next check, while running_ leads to
// the finishing callback. A second call finds running_ cleared and does not ask for the finish
// again.
void WebBackend::Quit() {
  quit_ = true;
  // The loop's end ends its reports, as the desktop's message boxes end with their program.
  while (!reports_.empty()) {
    // The number leaves the list before the dialog closes, so the close event finds no match in
    // OnEvent and the application is not told of a closing by the user.
    const int dialog = reports_.back();
    reports_.pop_back();
    loopchart_report_close(dialog);
  }
  if (running_) {
    running_ = false;
    loopchart_backend_finish(TargetId());
  }
}

// Asyncify can keep one stack suspended at a time, so a callback that arrives during the sleep
// must not start another nested loop.
bool WebBackend::CanNest() const { return emscripten_has_asyncify() != 0 && !suspended_; }

// Each pass runs the posted work, then tests the condition, then the deadline, so work that
// fulfils the condition counts at once. With a timeout of 0 there is exactly one pass and no
// sleep. Where nesting is impossible the condition is tested once, without running posted work or
// waiting.
bool WebBackend::RunNestedUntil(const std::function<bool()>& done, double timeout_ms) {
  if (!CanNest()) return done();
  // With a timeout of -1 this lies in the past already, which is why the check below looks at the
  // sign of the timeout first.
  const double deadline = emscripten_get_now() + timeout_ms;
  bool held = false;
  while (true) {
    RunPosted();
    held = done();
    if (held || (timeout_ms >= 0.0 && emscripten_get_now() >= deadline)) break;
    // The flag is up only during the sleep. Callbacks that come in meanwhile see it and leave the
    // queue to this loop, which resumes with the flag down.
    suspended_ = true;
    emscripten_sleep(1);
    suspended_ = false;
  }
  // Work posted while the stack was suspended, whose callback came and went, is asked for again.
  if (!posted_.empty() && !posted_asked_) {
    posted_asked_ = true;
    loopchart_backend_post(TargetId());
  }
  return held;
}

void WebBackend::RunPosted() {
  // Only the stack that is not suspended runs the work, one item at a time: an item may nest a
  // loop of its own (a report), which runs the rest.
  while (!posted_.empty() && !suspended_) {
    // The item is taken off the queue before it runs, because it may post more work or nest a loop
    // that empties the same queue.
    std::function<void()> work = std::move(posted_.front());
    posted_.pop_front();
    RunHandlersSafely(work);
  }
}

void WebBackend::ProcessEvents() { RunPosted(); }

// One request to the page serves a whole batch: three posts in a row queue three items but ask for
// one callback. The flag drops when that callback arrives.
void WebBackend::Post(std::function<void()> work) {
  posted_.push_back(std::move(work));
  if (!posted_asked_) {
    posted_asked_ = true;
    loopchart_backend_post(TargetId());
  }
}

bool WebBackend::ShowErrorMessage(std::string_view title, std::string_view message) {
  // The views need not end in a null character, which the page's string conversion relies on, so
  // they are copied; the copies live until the call returns, and the page has its own text by
  // then.
  reports_.push_back(
      loopchart_report_open(std::string(title).c_str(), std::string(message).c_str(), TargetId()));
  return true;
}

Rgb WebBackend::SystemColour(SystemColorIndex index) const {
  // All six colours are fetched in one call on first use and kept until a colour event clears the
  // flag, sparing the page a style computation for each request.
  if (!colours_known_) {
    int packed[6] = {};
    loopchart_backend_colours(packed);
    for (int i = 0; i < 6; ++i) {
      // Red sits in the low byte: a packed 0x336699 gives red 0x99, green 0x66 and blue 0x33, with
      // the alpha fixed at 255.
      colours_[i] = {static_cast<std::uint8_t>(packed[i] & 255),
                     static_cast<std::uint8_t>((packed[i] >> 8) & 255),
                     static_cast<std::uint8_t>((packed[i] >> 16) & 255), 255};
    }
    colours_known_ = true;
  }
  switch (index) {
    case SystemColorIndex::Window: return colours_[0];
    case SystemColorIndex::WindowText: return colours_[1];
    case SystemColorIndex::Highlight: return colours_[2];
    case SystemColorIndex::BtnFace: return colours_[3];
    case SystemColorIndex::GrayText: return colours_[4];
    case SystemColorIndex::BtnText: return colours_[5];
  }
  // An index outside the listed ones gets the window text colour.
  return colours_[1];
}

bool WebBackend::HighContrast() const { return loopchart_backend_forced_colours() != 0; }

void WebBackend::OnEvent(Event event, double a, double) {
  switch (event) {
    case Event::Posted:
      // While a stack is suspended its nested loop runs the work.
      posted_asked_ = false;
      // The request flag is cleared before the work runs, so an item that posts again gets a
      // callback of its own.
      RunPosted();
      break;
    case Event::Colours:
      // The kept colours are dropped before the forms are told, so that whatever the forms ask for
      // in response is read afresh from the page.
      colours_known_ = false;
      for (int i = 0; i < Application->ComponentCount(); ++i) {
        if (auto* form = dynamic_cast<TForm*>(Application->Components(i))) {
          form->PeerSystemColoursChanged();
        }
      }
      // Repainting comes after the forms have reacted, so that it shows any change they made.
      detail::RepaintAll();
      detail::RepaintTicks();
      break;
    case Event::ReportClosed:
      // By the user: a report that Quit closed is no longer listed.
      if (const auto closed = std::find(reports_.begin(), reports_.end(), static_cast<int>(a));
          closed != reports_.end()) {
        // Taken off the list before the application hears of it, so a new report opened in
        // response is added to a list without the closed one.
        reports_.erase(closed);
        if (Application != nullptr) Application->PeerReportClosed();
      }
      break;
    case Event::Finish:
      // The title is read after finalizing, so the application object itself must outlive
      // Finalize.
      Application->Finalize();
      loopchart_backend_ended(Application->Title().c_str());
      break;
    default: break;
  }
}

}  // namespace loopchart::web

namespace loopchart::backend {
// Each call gives the same backend, which the first call creates.
Backend& PlatformBackend() { return web::WebBackend::Instance(); }
}  // namespace loopchart::backend

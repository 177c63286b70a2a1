#include "components/web/WebTrackBarPeer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "components/TrackBar.h"
#include "components/web/WebBackend.h"
#include "components/web/WebCanvas.h"
#include "components/web/WebFormPeer.h"

namespace loopchart::web::detail {
namespace {

// Where the tick marks' strip begins below the box's top, and their length.
constexpr double kTicksTop = 24.0;
constexpr double kTickLength = 4.0;

// clang-format off
// The box holds the input, the tick marks' canvas and the tip; ids box, input, ticks, tip. The
// thumb is 11 CSS pixels wide (WebBackend's style sheet): its centre runs from 5.5 pixels to the
// input's width less 5.5.
EM_JS(int, loopchart_slider_make, (int client, int target), {
  var box = document.createElement('div');
  box.className = 'loopchart-slider';
  var input = document.createElement('input');
  input.type = 'range';
  input.step = '1';
  var ticks = document.createElement('canvas');
  ticks.className = 'loopchart-ticks';
  ticks.setAttribute('aria-hidden', 'true');
  var tip = document.createElement('div');
  tip.className = 'loopchart-tip';
  tip.setAttribute('aria-hidden', 'true');
  tip.style.display = 'none';
  box.appendChild(input);
  box.appendChild(ticks);
  box.appendChild(tip);
  LoopchartWeb.get(client).appendChild(box);
  var keys = {37 : 1, 38 : 1, 39 : 1, 40 : 1, 33 : 1, 34 : 1, 35 : 1, 36 : 1};
  input.addEventListener(
      'keydown', function(e) {
        if (!keys[e.keyCode] || e.altKey || e.ctrlKey || e.metaKey) return;
        e.preventDefault();
        LoopchartWeb.send(target, 4, e.keyCode);
      });
  input.addEventListener(
      'keyup', function(e) {
        if (!keys[e.keyCode]) return;
        e.preventDefault();
        LoopchartWeb.send(target, 5, e.keyCode);
      });
  // The thumb's centre at `value` in an input `width` pixels wide (its own width by default).
  var centre = function(value, width) {
    var min = Number(input.min), max = Number(input.max);
    var along = max > min ? (value - min) / (max - min) : 0;
    return 5.5 + along * ((width === undefined ? input.clientWidth : width) - 11);
  };
  input._centre = centre;
  var pressed = false, paging = null;
  var stopPaging = function() {
    if (paging) clearTimeout(paging.timer);
    paging = null;
  };
  var pageOnce = function() {
    if (!paging) return;
    var at = centre(input.valueAsNumber);
    if (Math.abs(paging.x - at) <= 5.5 || (paging.x > at) != (paging.towards > 0)) {
      stopPaging();
      return;
    }
    LoopchartWeb.send(target, 8, paging.towards);
  };
  var besideThumb = function(e) {
    var x = e.clientX - input.getBoundingClientRect().left;
    return Math.abs(x - centre(input.valueAsNumber)) > 5.5 ? x : null;
  };
  input.addEventListener(
      'pointerdown', function(e) {
        if (e.button != 0) return;
        pressed = true;
        var x = besideThumb(e);
        if (x === null) {
          LoopchartWeb.sliderTip(input, tip, true);
          return;
        }
        // A page towards the press, then one every 100 ms after a first pause of 300 ms.
        e.preventDefault();
        input.focus({preventScroll : true});
        paging = {x : x, towards : x > centre(input.valueAsNumber) ? 1 : -1};
        pageOnce();
        var repeat = function() {
          pageOnce();
          if (paging) paging.timer = setTimeout(repeat, 100);
        };
        if (paging) paging.timer = setTimeout(repeat, 300);
      });
  // A pen's drag of the thumb, which the range input itself does not follow, moves it as a
  // mouse's drag does: to the position nearest the pen, with the same input events.
  input.addEventListener(
      'pointermove', function(e) {
        if (!pressed || paging || e.pointerType != "pen") return;
        var min = Number(input.min), max = Number(input.max), step = Number(input.step) || 1;
        var x = e.clientX - input.getBoundingClientRect().left;
        var along = Math.min(1, Math.max(0, (x - 5.5) / Math.max(1, input.clientWidth - 11)));
        var value = Math.round((min + along * (max - min)) / step) * step;
        if (value == input.valueAsNumber) return;
        input.value = String(value);
        input.dispatchEvent(new Event('input', {bubbles : true}));
      });
  input.addEventListener(
      'mousedown', function(e) {
        if (e.button == 0 && besideThumb(e) !== null) e.preventDefault();
      });
  input.addEventListener(
      'input', function() {
        LoopchartWeb.send(target, 6, input.valueAsNumber);
        if (pressed && !paging) LoopchartWeb.sliderTip(input, tip, true);
      });
  var release = function(e) {
    if (!pressed || e.button != 0) return;
    pressed = false;
    stopPaging();
    LoopchartWeb.sliderTip(input, tip, false);
    LoopchartWeb.send(target, 7, input.valueAsNumber);
  };
  window.addEventListener('pointerup', release, true);
  window.addEventListener('pointercancel', release, true);
  var id = LoopchartWeb.add(box);
  LoopchartWeb.add(input);
  LoopchartWeb.add(ticks);
  LoopchartWeb.add(tip);
  new ResizeObserver(function() { LoopchartWeb.send(target, 11); }).observe(input);
  return id;
});
EM_JS(void, loopchart_slider_sync,
      (int input, int min, int max, int position, int vertical, int tip), {
        var i = LoopchartWeb.get(input);
        i.min = String(min);
        i.max = String(max);
        i.value = String(position);
        i.classList.toggle('loopchart-vertical', !!vertical);
        i._tip = tip;
      });
EM_JS(void, loopchart_slider_set, (int input, int position),
      { LoopchartWeb.get(input).value = String(position); });
EM_JS(int, loopchart_slider_value, (int input),
      { return LoopchartWeb.get(input).valueAsNumber | 0; });
// A frame in which to repaint the tick marks (WebPage.js).
EM_JS(void, loopchart_slider_ticks_request, (int ticks, int target),
      { LoopchartWeb.askFrame(LoopchartWeb.get(ticks), target); });
EM_JS(void, loopchart_slider_ticks_cancel, (int ticks),
      { LoopchartWeb.cancelFrame(LoopchartWeb.get(ticks)); });
// Sizes the tick marks' canvas to `width` by `height` CSS pixels at the page's pixel ratio,
// cleared; returns the ratio.
EM_JS(double, loopchart_slider_ticks_size, (int ticks, double top, double width, double height), {
  var c = LoopchartWeb.get(ticks);
  var ratio = window.devicePixelRatio || 1;
  c.style.top = top + 'px';
  c.style.width = width + 'px';
  c.style.height = height + 'px';
  c.width = Math.round(width * ratio);
  c.height = Math.round(height * ratio);
  return ratio;
});
// The thumb's centre at `value` in the input `width` CSS pixels wide: no layout is read.
EM_JS(double, loopchart_slider_centre, (int input, int value, double width),
      { return LoopchartWeb.get(input)._centre(value, width); });
// clang-format on

std::set<class WebTrackBarPeer*>& Sliders() {
  static auto* const sliders = new std::set<WebTrackBarPeer*>;
  return *sliders;
}

class WebTrackBarPeer : public ControlPeerOf<backend::TrackBarPeer> {
 public:
  WebTrackBarPeer(TTrackBar& trackbar, int client)
      : ControlPeerOf(loopchart_slider_make, client, 1, trackbar), trackbar_(trackbar) {
    Sliders().insert(this);
  }
  ~WebTrackBarPeer() override {
    Sliders().erase(this);
    loopchart_slider_ticks_cancel(Ticks());
  }

  void Sync(const TTrackBar& trackbar) override {
    loopchart_slider_sync(Input(), trackbar.Min(), trackbar.Max(), trackbar.Position(),
                          trackbar.Orientation() == TTrackBarOrientation::trVertical ? 1 : 0,
                          static_cast<int>(trackbar.PositionToolTip()));
    InvalidateTicks();
  }
  void SetBounds(int left, int top, int width, int height) override {
    ControlPeerOf::SetBounds(left, top, width, height);
    width_ = width;
    InvalidateTicks();
  }

  void OnEvent(Event event, double a, double) override {
    switch (event) {
      case Event::Focus: trackbar_.PeerFocusEntered(); break;
      case Event::SliderKey: Step(static_cast<int>(a)); break;
      case Event::SliderKeyUp:
      case Event::SliderRelease:
      case Event::SliderMove: Notify(loopchart_slider_value(Input())); break;
      case Event::SliderPage:
        MoveTo(loopchart_slider_value(Input()) + (a > 0 ? 1 : -1) * trackbar_.PageSize());
        break;
      case Event::Ratio: InvalidateTicks(); break;
      case Event::Paint:
        if (ticks_pending_) PaintTicks();
        break;
      default: break;
    }
  }

  // The marks depend on the range, the frequency, the style and the width: a change of any asks
  // for one repaint, in the next frame or at the loop's first pass, whichever comes first.
  void InvalidateTicks() {
    if (ticks_pending_) return;
    ticks_pending_ = true;
    loopchart_slider_ticks_request(Ticks(), TargetId());
  }

  // One mark under the thumb's centre at every Frequency from Min on, and at Max, as the native
  // trackbar marks them, one logical pixel wide by the canvas's rule, in the page's text colour
  // (the system colours' CanvasText, read again when the colour scheme changes). The input fills
  // the box, so its width is the bounds'.
  void PaintTicks() {
    ticks_pending_ = false;
    loopchart_slider_ticks_cancel(Ticks());
    const bool marks = trackbar_.TickStyle() != TTickStyle::tsNone &&
                       trackbar_.Orientation() == TTrackBarOrientation::trHorizontal;
    const double ratio =
        loopchart_slider_ticks_size(Ticks(), kTicksTop, width_, marks ? kTickLength : 0.0);
    ++tick_paints;
    if (!marks) return;
    const Rgb colour = WebBackend::Instance().SystemColour(SystemColorIndex::WindowText);
    WebCanvas canvas(Ticks(), ratio);
    const long long step = std::max(1, trackbar_.Frequency());
    for (long long value = trackbar_.Min(); value < trackbar_.Max() + step; value += step) {
      const int at = static_cast<int>(std::min<long long>(value, trackbar_.Max()));
      const double x = std::floor(loopchart_slider_centre(Input(), at, width_)) + 0.5;
      canvas.DrawLine({x, 0.5}, {x, kTickLength - 0.5}, colour, 1.0);
    }
  }

  bool ticks_pending() const { return ticks_pending_; }
  int Input() const { return Box() + 1; }
  int Ticks() const { return Box() + 2; }
  int tick_paints = 0;

 private:
  // A navigation key's step, by its DOM key code.
  void Step(int key) {
    const int position = loopchart_slider_value(Input());
    const int line = trackbar_.LineSize();
    const int page = trackbar_.PageSize();
    switch (key) {
      case 37:  // Left
      case 40:  // Down
        MoveTo(position - line);
        break;
      case 39:  // Right
      case 38:  // Up
        MoveTo(position + line);
        break;
      case 33: MoveTo(position + page); break;  // Page Up
      case 34: MoveTo(position - page); break;  // Page Down
      case 36: MoveTo(trackbar_.Min()); break;  // Home
      case 35: MoveTo(trackbar_.Max()); break;  // End
      default: break;
    }
  }
  void MoveTo(int position) {
    const int clamped = std::clamp(position, trackbar_.Min(), trackbar_.Max());
    loopchart_slider_set(Input(), clamped);
    Notify(clamped);
  }
  void Notify(int position) { trackbar_.PeerNotified(position); }

  TTrackBar& trackbar_;
  int width_ = 0;
  bool ticks_pending_ = false;
};

}  // namespace

std::unique_ptr<backend::TrackBarPeer> MakeTrackBarPeer(TTrackBar& trackbar, WebFormPeer& form) {
  return std::make_unique<WebTrackBarPeer>(trackbar, form.Client());
}

int PositionShown(const backend::ControlPeer& peer) {
  const auto& slider = dynamic_cast<const WebTrackBarPeer&>(peer);
  return loopchart_slider_value(slider.Input());
}

int TickPaints(const backend::ControlPeer& peer) {
  return dynamic_cast<const WebTrackBarPeer&>(peer).tick_paints;
}

void RepaintTicks() {
  for (WebTrackBarPeer* slider : Sliders()) slider->InvalidateTicks();
}

void PaintPendingTicks() {
  for (WebTrackBarPeer* slider : Sliders()) {
    if (slider->ticks_pending()) slider->PaintTicks();
  }
}

}  // namespace loopchart::web::detail

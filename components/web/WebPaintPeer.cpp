#include "components/web/WebPaintPeer.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <set>

#include "components/Application.h"
#include "components/Control.h"
#include "components/web/WebCanvas.h"
#include "components/web/WebControlPeer.h"
#include "components/web/WebFormPeer.h"

namespace loopchart::web::detail {
namespace {

// clang-format off
EM_JS(int, loopchart_paint_make, (int client, int target), {
  var canvas = document.createElement('canvas');
  canvas.className = 'loopchart-painted';
  canvas.setAttribute('role', 'img');
  LoopchartWeb.get(client).appendChild(canvas);
  // Its CSS size times the ratio; where the browser tells the device pixels the element
  // covers and they agree with that within a pixel, those exactly. (An emulated ratio, as
  // DevTools sets one, is not in the device-pixel box.) Until the observer's first report the
  // CSS size is the one its bounds gave the element, so that the first frame paints at the size
  // it shows without a layout to read it from (the layout's, for an element not yet placed).
  var css = null, device = null;
  var cssSize = function() {
    if (css) return css;
    var w = parseFloat(canvas.style.width), h = parseFloat(canvas.style.height);
    if (w >= 0 && h >= 0) return [ w, h ];
    var rect = canvas.getBoundingClientRect();
    return [ rect.width, rect.height ];
  };
  canvas._cssSize = cssSize;
  var fit = function() {
    var size = cssSize();
    var r = window.devicePixelRatio || 1;
    var w = Math.round(size[0] * r), h = Math.round(size[1] * r);
    if (device && Math.abs(device[0] - size[0] * r) <= 1 && Math.abs(device[1] - size[1] * r) <= 1) {
      w = device[0];
      h = device[1];
    }
    if (canvas.width == w && canvas.height == h) return;
    canvas.width = w;
    canvas.height = h;
    LoopchartWeb.send(target, 11, w, h);
  };
  var observed = function(entries) {
    var e = entries[0];
    css = e.contentBoxSize && e.contentBoxSize[0]
              ? [ e.contentBoxSize[0].inlineSize, e.contentBoxSize[0].blockSize ]
              : [ canvas.clientWidth, canvas.clientHeight ];
    var box = e.devicePixelContentBoxSize;
    device = box && box[0] ? [ box[0].inlineSize, box[0].blockSize ] : null;
    fit();
  };
  try {
    new ResizeObserver(observed).observe(canvas, {box : 'device-pixel-content-box'});
  } catch (e) {
    new ResizeObserver(observed).observe(canvas);
  }
  // A new ratio (browser zoom, another screen) re-sizes the backing store and repaints.
  var watchRatio = function() {
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change',
                           function() {
                             device = null;
                             fit();
                             LoopchartWeb.send(target, 11, canvas.width, canvas.height);
                             watchRatio();
                           },
                           {once : true});
  };
  watchRatio();
  // A ratio that changed unheard (an emulated one) is caught before the next paint.
  canvas._fit = fit;
  window.addEventListener('resize', fit);
  return LoopchartWeb.add(canvas);
});
EM_JS(void, loopchart_paint_request, (int canvas, int target),
      { LoopchartWeb.askFrame(LoopchartWeb.get(canvas), target); });
EM_JS(void, loopchart_paint_cancel, (int canvas),
      { LoopchartWeb.cancelFrame(LoopchartWeb.get(canvas)); });
// The frame's work at once: the asked-for frame cancelled, the backing store fitted.
EM_JS(void, loopchart_paint_now, (int canvas), {
  var c = LoopchartWeb.get(canvas);
  LoopchartWeb.cancelFrame(c);
  c._fit();
});
EM_JS(double, loopchart_paint_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, loopchart_paint_size, (int canvas, int which), {
  return LoopchartWeb.get(canvas)._cssSize()[which];
});
// clang-format on

std::set<class WebPaintPeer*>& Painted() {
  static auto* const painted = new std::set<WebPaintPeer*>;
  return *painted;
}

class WebPaintPeer : public ControlPeerOf<backend::PaintControlPeer> {
 public:
  WebPaintPeer(TCustomControl& control, int client)
      : ControlPeerOf(loopchart_paint_make, client, 0, control), control_(control) {
    Painted().insert(this);
  }
  ~WebPaintPeer() override {
    Painted().erase(this);
    loopchart_paint_cancel(Box());
  }

  void Invalidate() override {
    pending_ = true;
    area_.reset();
    whole_ = true;
    loopchart_paint_request(Box(), TargetId());
  }
  void InvalidateArea(const RectF& area) override {
    if (area.IsEmpty()) return;
    if (!whole_) {
      area_ = area_
                  ? RectF{std::min(area_->left, area.left), std::min(area_->top, area.top),
                          std::max(area_->right, area.right), std::max(area_->bottom, area.bottom)}
                  : area;
    }
    pending_ = true;
    loopchart_paint_request(Box(), TargetId());
  }
  void SetBounds(int left, int top, int width, int height) override {
    ControlPeerOf::SetBounds(left, top, width, height);
    Invalidate();
  }

  void OnEvent(Event event, double, double) override {
    switch (event) {
      case Event::Focus: control_.PeerFocusEntered(); break;
      case Event::Ratio: Invalidate(); break;
      case Event::Paint: Paint(); break;
      default: break;
    }
  }

  int paints = 0;

  void PaintNow() {
    if (!pending_) return;
    loopchart_paint_now(Box());
    Paint();
  }

 private:
  void Paint() {
    if (!pending_) return;
    const SizeF size{static_cast<double>(loopchart_paint_size(Box(), 0)),
                     static_cast<double>(loopchart_paint_size(Box(), 1))};
    const RectF area = whole_ || !area_ ? RectF{0.0, 0.0, size.width, size.height} : *area_;
    pending_ = false;
    whole_ = false;
    area_.reset();
    ++paints;
    WebCanvas canvas(Box(), loopchart_paint_ratio(), area);
    control_.PeerPaint(canvas, size, area);
  }

  TCustomControl& control_;
  bool pending_ = false;
  bool whole_ = false;  // the pending repaint is of everything
  std::optional<RectF> area_;
};

}  // namespace

std::unique_ptr<backend::PaintControlPeer> MakePaintPeer(TCustomControl& control,
                                                         WebFormPeer& form) {
  return std::make_unique<WebPaintPeer>(control, form.Client());
}

int PaintsOf(const backend::ControlPeer& peer) {
  return dynamic_cast<const WebPaintPeer&>(peer).paints;
}

void RepaintAll() {
  for (WebPaintPeer* peer : Painted()) peer->Invalidate();
}

void PaintPending() {
  // A copy: a paint may make or drop peers.
  const std::set<WebPaintPeer*> painted = Painted();
  for (WebPaintPeer* peer : painted) {
    if (Painted().contains(peer)) RunHandlersSafely([peer] { peer->PaintNow(); });
  }
}

}  // namespace loopchart::web::detail

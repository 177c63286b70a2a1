/*
 * Draws on a canvas element's 2D context for the duration of one repaint, opened by the
 * constructor and closed by the destructor. Fills and axis-parallel lines are turned into whole
 * device pixels first and drawn without a transform; slanted lines, polylines, dots and text pass
 * in logical pixels under a scale of the device ratio. The font is set on the context only when
 * text is measured or drawn, and font_shown_ records whether the context still has it. Changing
 * the clip restores the context's state and with it an older font, so both clip methods clear that
 * flag.
 */
#include "components/web/WebCanvas.h"

#include <cstring>

#include <emscripten.h>

#include <cmath>

namespace loopchart::web {
namespace {

// clang-format off
// Each frame keeps two saved states: the outer holds the repainted area's clip, the inner the
// caller's clip, which SetClip and ResetClip replace. Every call leaves the identity transform.
EM_JS(void, loopchart_canvas_begin,
      (int canvas, int has_area, double left, double top, double right, double bottom), {
        var c = LoopchartWeb.get(canvas).getContext('2d');
        c.save();
        c.setTransform(1, 0, 0, 1, 0, 0);
        if (has_area) {
          // The transform was just reset, so these are device pixels.
          c.beginPath();
          c.rect(left, top, right - left, bottom - top);
          c.clip();
        }
        c.save();
      });
EM_JS(void, loopchart_canvas_end, (int canvas), {
  var c = LoopchartWeb.get(canvas).getContext('2d');
  c.restore();
  c.restore();
});
// A canvas clip can only shrink, so the old one is dropped by restoring the inner state and saving
// a new one. The outer state stays, which keeps any new clip within the repainted area.
EM_JS(void, loopchart_canvas_clip,
      (int canvas, int has_clip, double left, double top, double right, double bottom), {
        var c = LoopchartWeb.get(canvas).getContext('2d');
        c.restore();
        c.save();
        if (has_clip) {
          c.beginPath();
          // An inverted rectangle becomes an empty clip that hides everything; a negative size
          // would otherwise describe a real area on the other side.
          c.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top));
          c.clip();
        }
      });
EM_JS(void, loopchart_canvas_fill,
      (int canvas, double left, double top, double right, double bottom, unsigned colour), {
        var c = LoopchartWeb.get(canvas).getContext('2d');
        c.fillStyle = LoopchartWeb.colour(colour);
        c.fillRect(left, top, right - left, bottom - top);
      });
// `points` is x, y, x, y, ... in logical pixels; a line through them, or their dots.
EM_JS(void, loopchart_canvas_path,
      (int canvas, double ratio, const double* points, int count, unsigned colour, double width,
       int kind, double diameter),
      {
        var c = LoopchartWeb.get(canvas).getContext('2d');
        var at = points >> 3;
        c.setTransform(ratio, 0, 0, ratio, 0, 0);
        c.beginPath();
        if (kind == 2) {
          var radius = diameter / 2;
          for (var i = 0; i < count; ++i) {
            var x = HEAPF64[at + 2 * i], y = HEAPF64[at + 2 * i + 1];
            // Moving to the circle's starting point begins a new subpath, so no line joins one dot
            // to the next and a single fill paints them all.
            c.moveTo(x + radius, y);
            c.arc(x, y, radius, 0, 2 * Math.PI);
          }
          c.fillStyle = LoopchartWeb.colour(colour);
          c.fill();
        } else {
          c.moveTo(HEAPF64[at], HEAPF64[at + 1]);
          for (var i = 1; i < count; ++i) c.lineTo(HEAPF64[at + 2 * i], HEAPF64[at + 2 * i + 1]);
          c.lineWidth = width;
          // Square caps carry a single line half its width past both ends; polylines get round
          // ones.
          c.lineCap = kind == 1 ? 'round' : 'square';
          c.lineJoin = 'bevel';
          c.strokeStyle = LoopchartWeb.colour(colour);
          c.stroke();
        }
        c.setTransform(1, 0, 0, 1, 0, 0);
      });
EM_JS(void, loopchart_canvas_font, (int canvas, const char* font),
      { LoopchartWeb.get(canvas).getContext('2d').font = UTF8ToString(font); });
// The text's advance and the font's height (its ascent and descent), in logical pixels.
EM_JS(void, loopchart_canvas_measure, (int canvas, const char* text, int length, double* out), {
  var m = LoopchartWeb.get(canvas).getContext('2d').measureText(UTF8ToString(text, length));
  HEAPF64[out >> 3] = m.width;
  HEAPF64[(out >> 3) + 1] = m.fontBoundingBoxAscent;
  HEAPF64[(out >> 3) + 2] = m.fontBoundingBoxDescent;
});
EM_JS(void, loopchart_canvas_text,
      (int canvas, double ratio, const char* text, int length, double x, double y, unsigned colour),
      {
        var c = LoopchartWeb.get(canvas).getContext('2d');
        c.setTransform(ratio, 0, 0, ratio, 0, 0);
        c.textBaseline = 'alphabetic';
        c.textAlign = 'left';
        c.fillStyle = LoopchartWeb.colour(colour);
        c.fillText(UTF8ToString(text, length), x, y);
        c.setTransform(1, 0, 0, 1, 0, 0);
      });
// clang-format on

}  // namespace

// A ratio that is zero, negative or not a number counts as 1. The area is widened outward to whole
// device pixels: at 1.5, a span from 3 to 5 is 4.5 to 7.5 and clips as 4 to 8.
WebCanvas::WebCanvas(int canvas, double ratio, std::optional<RectF> area)
    : canvas_(canvas), ratio_(ratio > 0.0 ? ratio : 1.0) {
  if (area) {
    // Every device pixel the area touches: a partial repaint leaves none of its pixels stale.
    loopchart_canvas_begin(canvas_, 1, std::floor(area->left * ratio_),
                           std::floor(area->top * ratio_), std::ceil(area->right * ratio_),
                           std::ceil(area->bottom * ratio_));
  } else {
    loopchart_canvas_begin(canvas_, 0, 0, 0, 0, 0);
  }
}

// Undoes both saved states, so the element must still be registered when the canvas object goes.
WebCanvas::~WebCanvas() { loopchart_canvas_end(canvas_); }

// Quotes and backslashes are left out of the name so that it cannot end its own quoted string. The
// generic family comes last as a fallback and stands alone when the name is empty.
std::string WebCanvas::CssFont(const FontSpec& font) {
  std::string css = font.bold ? "bold " : "";
  css += std::to_string(font.pixel_size > 0 ? font.pixel_size : 1) + "px ";
  std::string family;
  for (const char c : font.name) {
    if (c != '"' && c != '\\') family.push_back(c);
  }
  if (!family.empty()) css += "\"" + family + "\", ";
  return css + "sans-serif";
}

// Takes device pixels; callers holding logical ones convert them first, as FillRect does.
void WebCanvas::FillDevice(const RectF& area, Rgb colour) {
  if (area.IsEmpty()) return;
  loopchart_canvas_fill(canvas_, area.left, area.top, area.right, area.bottom, Packed(colour));
}

void WebCanvas::FillRect(const RectF& rect, Rgb colour) {
  if (rect.IsEmpty()) return;
  FillDevice(DeviceFillArea(rect, ratio_), colour);
}

// A line with a device area is filled as a crisp rectangle, and one without, such as a slanted
// line, is stroked. Writing the test as not greater than zero also turns away a width that is not
// a number.
void WebCanvas::DrawLine(PointF from, PointF to, Rgb colour, double width) {
  if (!(width > 0.0)) return;
  if (const std::optional<RectF> area = DeviceLineArea(from, to, width, ratio_)) {
    FillDevice(*area, colour);
    return;
  }
  const double points[] = {from.x, from.y, to.x, to.y};
  // The path is scaled by the ratio, so the rounded device width is divided by it: a width of 1 at
  // 1.5 becomes 2 device pixels, passed as 1.33.
  loopchart_canvas_path(canvas_, ratio_, points, 2, Packed(colour),
                        DeviceLineWidth(width, ratio_) / ratio_, 0, 0.0);
}

void WebCanvas::DrawPolyline(std::span<const PointF> points, Rgb colour, double width) {
  if (points.size() < 2 || !(width > 0.0)) return;
  // The points are handed over as one flat run of doubles, which holds only while PointF is two
  // doubles without padding.
  static_assert(sizeof(PointF) == 2 * sizeof(double));
  loopchart_canvas_path(canvas_, ratio_, &points.front().x, static_cast<int>(points.size()),
                        Packed(colour), DeviceLineWidth(width, ratio_) / ratio_, 1, 0.0);
}

void WebCanvas::FillDots(std::span<const PointF> centres, double diameter, Rgb colour) {
  if (centres.empty() || !(diameter > 0.0)) return;
  loopchart_canvas_path(canvas_, ratio_, &centres.front().x, static_cast<int>(centres.size()),
                        Packed(colour), 0.0, 2, diameter);
}

// Only notes the font; an unchanged one keeps its measured heights, while a new one must be set
// and measured again.
void WebCanvas::SetFont(const FontSpec& font) {
  std::string css = CssFont(font);
  if (css == font_) return;
  font_ = std::move(css);
  font_shown_ = false;
  font_heights_.reset();
}

void WebCanvas::UseFont() {
  if (font_shown_) return;
  loopchart_canvas_font(canvas_, font_.c_str());
  font_shown_ = true;
}

std::pair<double, WebCanvas::FontHeights> WebCanvas::Measure(std::string_view text) {
  UseFont();
  double m[3] = {};  // advance, ascent, descent
  loopchart_canvas_measure(canvas_, text.data(), static_cast<int>(text.size()), m);
  const FontHeights heights{m[1], m[2]};
  // The heights belong to the font and not to the text, so the first measurement serves until the
  // font changes.
  if (!font_heights_) font_heights_ = heights;
  return {m[0], heights};
}

SizeF WebCanvas::TextExtent(std::string_view text) {
  const auto [advance, heights] = Measure(text);
  return {advance, heights.ascent + heights.descent};
}

// The ratio's own bits form the key, so two canvases share one only if their ratios are bit for
// bit the same.
std::uint64_t WebCanvas::MeasureKey() const {
  std::uint64_t key = 0;
  static_assert(sizeof key == sizeof ratio_);
  std::memcpy(&key, &ratio_, sizeof key);
  return key;
}

void WebCanvas::DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                         VerticalAlign v) {
  UseFont();
  double advance = 0.0;
  // Left-aligned text needs no advance, so it is measured only if the heights are still unknown.
  // Either way font_heights_ is filled before it is read below.
  if (h != HorizontalAlign::Left || !font_heights_) advance = Measure(text).first;
  double left = anchor.x;
  if (h == HorizontalAlign::Center) left -= advance / 2.0;
  if (h == HorizontalAlign::Right) left -= advance;
  const double height = font_heights_->ascent + font_heights_->descent;
  double top = anchor.y;
  if (v == VerticalAlign::Center) top -= height / 2.0;
  if (v == VerticalAlign::Bottom) top -= height;
  // The page draws from the baseline, so the ascent is added to the top. With ascent 11 and
  // descent 3, text centred on 50 has its top at 43 and its baseline at 54.
  loopchart_canvas_text(canvas_, ratio_, text.data(), static_cast<int>(text.size()), left,
                        top + font_heights_->ascent, Packed(colour));
}

// The rectangle is rounded by the same rule as fills, so a fill of the same rectangle ends exactly
// at the clip's edge.
void WebCanvas::SetClip(const RectF& rect) {
  const RectF device = DeviceFillArea(rect, ratio_);
  loopchart_canvas_clip(canvas_, 1, device.left, device.top, device.right, device.bottom);
  font_shown_ = false;
}

// Goes back to the clip of the repainted area, not to the whole canvas.
void WebCanvas::ResetClip() {
  loopchart_canvas_clip(canvas_, 0, 0, 0, 0, 0);
  font_shown_ = false;
}

}  // namespace loopchart::web

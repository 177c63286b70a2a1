#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Toolkit-free drawing: what controls paint onto. A backend implements Canvas
// over its toolkit's painter. Coordinates are logical pixels with (0, 0) at the
// top left; a 1-pixel line meant to be crisp is drawn through pixel centres
// (x + 0.5).

struct PointF {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct SizeF {
  double width = 0.0;
  double height = 0.0;
  friend bool operator==(const SizeF&, const SizeF&) = default;
};

// Right and bottom are exclusive.
struct RectF {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(PointF p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Whether the two share some area; an empty rectangle shares none.
  bool Intersects(const RectF& other) const {
    return !IsEmpty() && !other.IsEmpty() && left < other.right && other.left < right &&
           top < other.bottom && other.top < bottom;
  }
  RectF Inflated(double by) const { return {left - by, top - by, right + by, bottom + by}; }
  friend bool operator==(const RectF&, const RectF&) = default;
};

// The rectangle an axis-parallel line `width` pixels wide with flat caps covers, or none for a
// slanted line. Canvases fill it rather than stroke the line: the same pixels an unantialiased
// pen gives, crisp and far faster.
inline std::optional<RectF> AxisParallelLineArea(PointF from, PointF to, double width) {
  const double half = width / 2.0;
  if (from.x == to.x) {
    return RectF{from.x - half, std::min(from.y, to.y), from.x + half, std::max(from.y, to.y)};
  }
  if (from.y == to.y) {
    return RectF{std::min(from.x, to.x), from.y - half, std::max(from.x, to.x), from.y + half};
  }
  return std::nullopt;
}

// A resolved colour, ready to paint (no system colours here).
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct FontSpec {
  std::string name;     // a family; the backend falls back to its default where it is missing
  int pixel_size = 11;  // the height of the font's characters, in logical pixels
  bool bold = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Center, Bottom };

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void FillRect(const RectF& rect, Rgb colour) = 0;
  // A straight line `width` pixels wide, not antialiased when it is axis-parallel.
  virtual void DrawLine(PointF from, PointF to, Rgb colour, double width) = 0;
  // One connected antialiased line through `points`, in order.
  virtual void DrawPolyline(std::span<const PointF> points, Rgb colour, double width) = 0;
  // The segments between consecutive `points`, each a straight antialiased line
  // with flat ends. Unlike a polyline's, the joins are left open: a caller draws
  // over every point something that covers them (a dot at least `width` + 1
  // pixels wide). A canvas with no faster way draws the polyline (this default).
  virtual void DrawSegments(std::span<const PointF> points, Rgb colour, double width) {
    DrawPolyline(points, colour, width);
  }
  // A small filled dot of `diameter` pixels centred on each point.
  virtual void FillDots(std::span<const PointF> centres, double diameter, Rgb colour) = 0;

  virtual void SetFont(const FontSpec& font) = 0;
  // The size of `text` in the current font.
  virtual SizeF TextExtent(std::string_view text) = 0;
  // Draws `text` in the current font, placed relative to `anchor` as the alignments say.
  virtual void DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                        VerticalAlign v) = 0;

  // Drawing outside `rect` is discarded until ResetClip. A canvas made to repaint part of a
  // picture (a window's update area) discards what falls outside that part as well, whatever
  // the clip: SetClip narrows it, ResetClip goes back to it.
  virtual void SetClip(const RectF& rect) = 0;
  virtual void ResetClip() = 0;
};

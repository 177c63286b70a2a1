#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "components/Canvas.h"

namespace loopchart::web {

// Canvas over an HTML <canvas> element's 2-D context (`canvas` names the element in the page),
// whose backing store has `ratio` device pixels to a logical one. It draws in device pixels:
// fills and axis-parallel lines on the device pixels Canvas.h's rule gives, clipped on whole
// device pixels, with nothing antialiased; slanted lines, polylines, dots and texts through a
// transform of `ratio`, antialiased. Texts are measured by the context in the font set.
// Given `area` (logical pixels), drawing is kept to the device pixels that area touches, for
// the life of the canvas, whatever the clip.
class WebCanvas : public Canvas {
 public:
  WebCanvas(int canvas, double ratio, std::optional<RectF> area = std::nullopt);
  ~WebCanvas() override;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  void FillRect(const RectF& rect, Rgb colour) override;
  void DrawLine(PointF from, PointF to, Rgb colour, double width) override;
  void DrawPolyline(std::span<const PointF> points, Rgb colour, double width) override;
  void FillDots(std::span<const PointF> centres, double diameter, Rgb colour) override;
  void SetFont(const FontSpec& font) override;
  SizeF TextExtent(std::string_view text) override;
  // The page's fonts may be chosen by the ratio, so texts are measured again when it changes.
  std::uint64_t MeasureKey() const override;
  // The HTML canvas places a text by its baseline: every text, left and top aligned ones too,
  // needs the font's ascent, and a centred or bottom aligned one its descent. Those are the
  // font's, the same for all its texts, and read by the first measure in it; a text is measured
  // here for its advance only when centred or right aligned.
  void DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                VerticalAlign v) override;
  void SetClip(const RectF& rect) override;
  void ResetClip() override;

  // A colour as the page's script takes it: red in the low byte, alpha in the high.
  static unsigned Packed(Rgb colour) {
    return static_cast<unsigned>(colour.red) | (static_cast<unsigned>(colour.green) << 8u) |
           (static_cast<unsigned>(colour.blue) << 16u) |
           (static_cast<unsigned>(colour.alpha) << 24u);
  }
  // The CSS font of `font`, in logical pixels; a missing family falls back to the page's
  // sans-serif.
  static std::string CssFont(const FontSpec& font);

 private:
  struct FontHeights {
    double ascent;
    double descent;
  };

  void FillDevice(const RectF& area, Rgb colour);
  void UseFont();
  // Measures `text` in the font: returns its advance and its heights, which the first measure
  // in a font keeps as the font's.
  std::pair<double, FontHeights> Measure(std::string_view text);

  int canvas_;
  double ratio_;
  std::string font_ = "11px sans-serif";
  bool font_shown_ = false;  // whether the context has font_ (a restore resets it)
  // font_'s heights, once a text has been measured in it.
  std::optional<FontHeights> font_heights_;
};

}  // namespace loopchart::web

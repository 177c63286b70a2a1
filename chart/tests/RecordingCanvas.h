/*
 * Stands in for a real drawing surface so that a test can run the chart's painting code and then
 * inspect what it asked for. Drawing, font and clip calls each append one entry to a public list,
 * in call order, and tests read that list directly or filtered by kind. Two pieces of state carry
 * over between calls: the font, which sets the height of measured text, and the clip, which is
 * stamped on later entries. Emptying the list resets neither of them.
 */
#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/Canvas.h"

namespace loopchart::chart::testing_support {

// A Canvas that paints nothing: it records every call, with the clip in force,
// and measures text with fixed metrics (6 px a character, the font's pixel size
// plus 2 high).
class RecordingCanvas : public Canvas {
 public:
  static constexpr double kCharWidth = 6.0;

  enum class Kind {
    FillRect,
    DrawLine,
    DrawPolyline,
    FillDots,
    SetFont,
    DrawText,
    SetClip,
    ResetClip
  };

  // One flat record serves all kinds; fields that a kind does not use keep their defaults.
  struct Call {
    Kind kind;
    RectF rect;                  // FillRect, SetClip
    PointF from;                 // DrawLine; DrawText's anchor
    PointF to;                   // DrawLine
    std::vector<PointF> points;  // DrawPolyline, FillDots
    Rgb colour;
    double width = 0.0;  // a line's width, or a dot's diameter
    std::string text;
    HorizontalAlign h = HorizontalAlign::Left;
    VerticalAlign v = VerticalAlign::Top;
    RectF text_box;             // DrawText: where the text falls, by the fixed metrics
    std::optional<RectF> clip;  // the clip in force when the call was made
  };

  std::vector<Call> calls;

  // The pointers lead into `calls`, in call order, so a further recorded call or a change to the
  // list can leave them dangling. Filter only once painting is over.
  std::vector<const Call*> Of(Kind kind) const {
    std::vector<const Call*> found;
    for (const Call& call : calls) {
      if (call.kind == kind) found.push_back(&call);
    }
    return found;
  }

  // Every coordinate any call passed, for finiteness checks.
  bool AllCoordinatesFinite() const {
    // Fields a call did not set hold defaults, so every entry can be tested alike, whatever its
    // kind. The clip is not tested here, since its rectangle was already recorded as the `rect` of
    // its SetClip entry. An empty list gives true.
    const auto finite_point = [](PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    const auto finite_rect = [](const RectF& r) {
      return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
             std::isfinite(r.bottom);
    };
    for (const Call& call : calls) {
      if (!finite_rect(call.rect) || !finite_point(call.from) || !finite_point(call.to) ||
          !std::isfinite(call.width) || !finite_rect(call.text_box)) {
        return false;
      }
      for (const PointF p : call.points) {
        if (!finite_point(p)) return false;
      }
    }
    return true;
  }

  void FillRect(const RectF& rect, Rgb colour) override {
    Call call = Begin(Kind::FillRect);
    call.rect = rect;
    call.colour = colour;
    calls.push_back(std::move(call));
  }
  void DrawLine(PointF from, PointF to, Rgb colour, double width) override {
    Call call = Begin(Kind::DrawLine);
    call.from = from;
    call.to = to;
    call.colour = colour;
    call.width = width;
    calls.push_back(std::move(call));
  }
  void DrawPolyline(std::span<const PointF> points, Rgb colour, double width) override {
    Call call = Begin(Kind::DrawPolyline);
    // Copied, because a span does not keep the caller's points alive.
    call.points.assign(points.begin(), points.end());
    call.colour = colour;
    call.width = width;
    calls.push_back(std::move(call));
  }
  void FillDots(std::span<const PointF> centres, double diameter, Rgb colour) override {
    Call call = Begin(Kind::FillDots);
    call.points.assign(centres.begin(), centres.end());
    call.colour = colour;
    call.width = diameter;
    calls.push_back(std::move(call));
  }
  void SetFont(const FontSpec& font) override {
    font_ = font;
    calls.push_back(Begin(Kind::SetFont));
  }
  SizeF TextExtent(std::string_view text) override {
    // Counts bytes, so a character that takes two bytes in UTF-8 measures 12 wide.
    return {kCharWidth * static_cast<double>(text.size()), LineHeight()};
  }
  void DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                VerticalAlign v) override {
    Call call = Begin(Kind::DrawText);
    call.from = anchor;
    call.text = std::string(text);
    call.colour = colour;
    call.h = h;
    call.v = v;
    const SizeF extent = TextExtent(text);
    // The anchor is the point the alignment names. With a 12 pixel font, "ab" measures 12 by 14;
    // anchored at (100, 50), right-aligned and vertically centred, its box runs from (88, 43) to
    // (100, 57).
    const double left = h == HorizontalAlign::Left     ? anchor.x
                        : h == HorizontalAlign::Center ? anchor.x - extent.width / 2.0
                                                       : anchor.x - extent.width;
    const double top = v == VerticalAlign::Top      ? anchor.y
                       : v == VerticalAlign::Center ? anchor.y - extent.height / 2.0
                                                    : anchor.y - extent.height;
    call.text_box = {left, top, left + extent.width, top + extent.height};
    calls.push_back(std::move(call));
  }
  void SetClip(const RectF& rect) override {
    // Begin runs before `clip_` changes, so this entry carries the clip that was in force until
    // now; the new one appears from the next entry on.
    Call call = Begin(Kind::SetClip);
    call.rect = rect;
    clip_ = rect;
    calls.push_back(std::move(call));
  }
  void ResetClip() override {
    // Cleared before Begin, unlike in SetClip, so this entry already shows no clip.
    clip_.reset();
    calls.push_back(Begin(Kind::ResetClip));
  }

  double LineHeight() const { return static_cast<double>(font_.pixel_size) + 2.0; }

 private:
  Call Begin(Kind kind) const {
    Call call{};
    call.kind = kind;
    call.clip = clip_;
    return call;
  }

  FontSpec font_;
  std::optional<RectF> clip_;
};

}  // namespace loopchart::chart::testing_support

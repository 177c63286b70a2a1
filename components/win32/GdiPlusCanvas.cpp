#include "components/win32/GdiPlusCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "components/win32/Utf16.h"

namespace loopchart::win32 {
namespace {

ULONG_PTR gdiplus_token = 0;

Gdiplus::REAL Real(double value) { return static_cast<Gdiplus::REAL>(value); }

int Length(const std::wstring& text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

}  // namespace

void EnsureGdiPlus() {
  if (gdiplus_token != 0) return;
  const Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&gdiplus_token, &input, nullptr);
}

void ShutdownGdiPlus() {
  if (gdiplus_token == 0) return;
  Gdiplus::GdiplusShutdown(gdiplus_token);
  gdiplus_token = 0;
}

GdiPlusCanvas::GdiPlusCanvas(Gdiplus::Graphics& graphics, double scale)
    : graphics_(graphics), scale_(scale > 0.0 ? scale : 1.0) {
  graphics_.ResetTransform();
  graphics_.ScaleTransform(Real(scale_), Real(scale_));
  graphics_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics_.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  graphics_.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  SetFont(FontSpec{});
}

GdiPlusCanvas::~GdiPlusCanvas() = default;

void GdiPlusCanvas::SetAntialiasing(bool on) {
  if (antialiasing_ == on) return;
  antialiasing_ = on;
  graphics_.SetSmoothingMode(on ? Gdiplus::SmoothingModeAntiAlias : Gdiplus::SmoothingModeNone);
}

void GdiPlusCanvas::FillRect(const RectF& rect, Rgb colour) {
  if (rect.IsEmpty()) return;
  SetAntialiasing(false);
  const Gdiplus::SolidBrush brush(ToColor(colour));
  graphics_.FillRectangle(&brush, Real(rect.left), Real(rect.top), Real(rect.Width()),
                          Real(rect.Height()));
}

void GdiPlusCanvas::DrawLine(PointF from, PointF to, Rgb colour, double width) {
  if (const std::optional<RectF> area = AxisParallelLineArea(from, to, width)) {
    FillRect(*area, colour);
    return;
  }
  SetAntialiasing(true);
  const Gdiplus::Pen pen(ToColor(colour), Real(width));
  graphics_.DrawLine(&pen, Real(from.x), Real(from.y), Real(to.x), Real(to.y));
}

void GdiPlusCanvas::DrawPolyline(std::span<const PointF> points, Rgb colour, double width) {
  if (points.size() < 2 || points.size() > static_cast<std::size_t>(INT_MAX)) return;
  points_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    points_[i] = Gdiplus::PointF(Real(points[i].x), Real(points[i].y));
  }
  SetAntialiasing(true);
  Gdiplus::Pen pen(ToColor(colour), Real(width));
  pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
  pen.SetLineJoin(Gdiplus::LineJoinBevel);
  graphics_.DrawLines(&pen, points_.data(), static_cast<INT>(points_.size()));
}

void GdiPlusCanvas::FillDots(std::span<const PointF> centres, double diameter, Rgb colour) {
  if (centres.empty() || !(diameter > 0.0)) return;
  SetAntialiasing(true);
  const Gdiplus::SolidBrush brush(ToColor(colour));
  const double radius = diameter / 2.0;
  for (const PointF& centre : centres) {
    graphics_.FillEllipse(&brush, Real(centre.x - radius), Real(centre.y - radius), Real(diameter),
                          Real(diameter));
  }
}

void GdiPlusCanvas::SetFont(const FontSpec& font) {
  const std::wstring name = Utf16(font.name);
  family_ = std::make_unique<Gdiplus::FontFamily>(name.c_str());
  if (name.empty() || family_->GetLastStatus() != Gdiplus::Ok || !family_->IsAvailable()) {
    // A missing family falls back to the system's sans-serif face.
    family_.reset(Gdiplus::FontFamily::GenericSansSerif()->Clone());
  }
  const INT style = font.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
  const double size = std::max(1, font.pixel_size);
  font_ = std::make_unique<Gdiplus::Font>(family_.get(), Real(size), style, Gdiplus::UnitPixel);
  const double em = family_->GetEmHeight(style);
  line_height_ = em > 0.0 ? size * family_->GetLineSpacing(style) / em : size;
}

SizeF GdiPlusCanvas::TextExtent(std::string_view text) {
  const std::wstring wide = Utf16(text);
  Gdiplus::RectF bounds;
  if (!wide.empty()) {
    graphics_.MeasureString(wide.c_str(), Length(wide), font_.get(), Gdiplus::PointF(0.0f, 0.0f),
                            Gdiplus::StringFormat::GenericTypographic(), &bounds);
  }
  return {bounds.Width, line_height_};
}

void GdiPlusCanvas::DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                             VerticalAlign v) {
  const std::wstring wide = Utf16(text);
  if (wide.empty()) return;
  const SizeF size = TextExtent(text);
  double left = anchor.x;
  if (h == HorizontalAlign::Center) left -= size.width / 2.0;
  if (h == HorizontalAlign::Right) left -= size.width;
  double top = anchor.y;
  if (v == VerticalAlign::Center) top -= size.height / 2.0;
  if (v == VerticalAlign::Bottom) top -= size.height;
  const Gdiplus::SolidBrush brush(ToColor(colour));
  graphics_.DrawString(wide.c_str(), Length(wide), font_.get(),
                       Gdiplus::PointF(Real(left), Real(top)),
                       Gdiplus::StringFormat::GenericTypographic(), &brush);
}

void GdiPlusCanvas::SetClip(const RectF& rect) {
  graphics_.SetClip(Gdiplus::RectF(Real(rect.left), Real(rect.top),
                                   Real(std::max(0.0, rect.Width())),
                                   Real(std::max(0.0, rect.Height()))));
}

void GdiPlusCanvas::ResetClip() { graphics_.ResetClip(); }

std::uint64_t GdiPlusCanvas::MeasureKey() const {
  // Text is measured in logical pixels, hinted for the device's scale; 1 tells
  // this canvas apart from the other toolkits' at 96 dpi.
  return (1ull << 32) | static_cast<std::uint32_t>(std::lround(scale_ * 96.0));
}

}  // namespace loopchart::win32

#include "bench/windows/LineWithDots.h"

#include <utility>

namespace loopchart::bench {

LineWithDots::LineWithDots(LineWithDotsPicture picture) : picture_(std::move(picture)) {
  const HDC screen = GetDC(nullptr);
  buffer_dc_ = CreateCompatibleDC(screen);
  buffer_ = CreateCompatibleBitmap(screen, picture_.width, picture_.height);
  ReleaseDC(nullptr, screen);
  previous_bitmap_ = SelectObject(buffer_dc_, buffer_);
  graphics_ = std::make_unique<Gdiplus::Graphics>(buffer_dc_);
  graphics_->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  const Gdiplus::SolidBrush background(picture_.background);
  graphics_->FillRectangle(&background, 0, 0, picture_.width, picture_.height);
}

LineWithDots::~LineWithDots() {
  graphics_.reset();
  SelectObject(buffer_dc_, previous_bitmap_);
  DeleteObject(buffer_);
  DeleteDC(buffer_dc_);
}

void LineWithDots::Draw() {
  Gdiplus::Graphics& graphics = *graphics_;
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  const Gdiplus::SolidBrush background(picture_.background);
  graphics.FillRectangle(&background, picture_.plot);
  graphics.SetClip(picture_.plot);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const Gdiplus::Pen pen(picture_.line, picture_.line_width);
  graphics.DrawLines(&pen, picture_.points.data(), static_cast<INT>(picture_.points.size()));
  // The dots as one path of discs, their union filled at once: under wine one ellipse filled
  // at a time costs several times more.
  const float diameter = picture_.dot_diameter;
  dots_.Reset();
  dots_.SetFillMode(Gdiplus::FillModeWinding);
  for (const Gdiplus::PointF& centre : picture_.points) {
    dots_.AddEllipse(centre.X - diameter / 2, centre.Y - diameter / 2, diameter, diameter);
  }
  const Gdiplus::SolidBrush dot(picture_.line);
  graphics.FillPath(&dot, &dots_);
  graphics.ResetClip();
  graphics.Flush(Gdiplus::FlushIntentionSync);
}

}  // namespace loopchart::bench

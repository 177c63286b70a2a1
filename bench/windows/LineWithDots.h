#pragma once

// The benchmarks' floor on Windows: a series' points as an antialiased line one logical pixel
// wide with an antialiased dot on every point, drawn by GDI+ alone into a buffer kept from frame
// to frame (a memory DC's bitmap, as the painted control keeps; under wine a GDI+ bitmap was
// slower): the plot's background filled, the line and dots clipped to it. Each frame draws the
// whole plot again; the rest of the buffer is left as it is. The frame benchmark holds a tick's
// repaint against it, and the bare window draws with it.
#include "components/win32/WindowsApi.h"

// GDI+ needs windows.h and the COM declarations first.
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <vector>

namespace loopchart::bench {

struct LineWithDotsPicture {
  int width = 0;  // the buffer, in device pixels
  int height = 0;
  Gdiplus::RectF plot;  // device pixels
  std::vector<Gdiplus::PointF> points;
  float line_width = 1.0f;  // device pixels
  float dot_diameter = 3.0f;
  Gdiplus::Color background;
  Gdiplus::Color line;
};

// GDI+ must be running for as long as one exists.
class LineWithDots {
 public:
  explicit LineWithDots(LineWithDotsPicture picture);
  ~LineWithDots();
  LineWithDots(const LineWithDots&) = delete;
  LineWithDots& operator=(const LineWithDots&) = delete;

  void Draw();
  LineWithDotsPicture& Picture() { return picture_; }
  // The buffer, to copy to a window with BitBlt.
  HDC BufferDc() const { return buffer_dc_; }

 private:
  LineWithDotsPicture picture_;
  HDC buffer_dc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
  Gdiplus::GraphicsPath dots_;
};

}  // namespace loopchart::bench

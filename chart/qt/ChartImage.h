#pragma once

#include <QImage>
#include <QSize>

#include "components/qt/QtCanvas.h"

class TChart;

namespace loopchart::qt {

// One frame of `chart` at `size` logical pixels, drawn as the window draws it,
// into an image of size x device_pixel_ratio physical pixels.
QImage RenderChartImage(TChart& chart, QSize size, qreal device_pixel_ratio = 1.0);

// Frames of a chart drawn one after another into one image, as the window draws
// them frame after frame: keeping between frames what the window keeps.
class ChartImageRenderer {
 public:
  // The next frame. The image is kept from frame to frame, as a window's backing store is, and
  // like a window the renderer repaints only the area the chart asked to have repainted since
  // its last frame (TCustomControl::PendingArea), clipped to it. It repaints everything when the
  // chart asked for everything or for nothing, when the size or the pixel ratio changed (the
  // image then starts transparent), and when something else painted the chart in between.
  const QImage& Render(TChart& chart, QSize size, qreal device_pixel_ratio = 1.0);

 private:
  QImage image_;
  QtPaintCache cache_;
  long frames_painted_ = -1;  // the chart's count of frames right after this renderer's last
};

}  // namespace loopchart::qt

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
  // The next frame. The image is drawn over again by the next call, as a
  // window's backing store is; it starts transparent whenever its size changes.
  const QImage& Render(TChart& chart, QSize size, qreal device_pixel_ratio = 1.0);

 private:
  QImage image_;
  QtPaintCache cache_;
};

}  // namespace loopchart::qt

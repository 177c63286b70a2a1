#pragma once

#include <QImage>
#include <QSize>

class TChart;

namespace loopchart::qt {

// One frame of `chart` at `size` logical pixels, drawn as the window draws it,
// into an image of size x device_pixel_ratio physical pixels.
QImage RenderChartImage(TChart& chart, QSize size, qreal device_pixel_ratio = 1.0);

}  // namespace loopchart::qt

#include "chart/qt/ChartImage.h"

#include <QPainter>

#include "chart/Chart.h"
#include "components/qt/QtCanvas.h"

namespace loopchart::qt {

QImage RenderChartImage(TChart& chart, QSize size, qreal device_pixel_ratio) {
  QImage image(size * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(device_pixel_ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QtCanvas canvas(painter);
  chart.PeerPaint(canvas, {static_cast<double>(size.width()), static_cast<double>(size.height())});
  return image;
}

}  // namespace loopchart::qt

#include "chart/qt/ChartImage.h"

#include <QPainter>

#include "chart/Chart.h"
#include "components/qt/QtCanvas.h"

namespace loopchart::qt {

QImage RenderChartImage(TChart& chart, QSize size, qreal device_pixel_ratio) {
  ChartImageRenderer renderer;
  return renderer.Render(chart, size, device_pixel_ratio);
}

const QImage& ChartImageRenderer::Render(TChart& chart, QSize size, qreal device_pixel_ratio) {
  const QSize pixels = size * device_pixel_ratio;
  if (image_.size() != pixels || image_.devicePixelRatio() != device_pixel_ratio) {
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(device_pixel_ratio);
    image_.fill(Qt::transparent);
  }
  QPainter painter(&image_);
  QtCanvas canvas(painter, &cache_);
  chart.PeerPaint(canvas, {static_cast<double>(size.width()), static_cast<double>(size.height())});
  return image_;
}

}  // namespace loopchart::qt

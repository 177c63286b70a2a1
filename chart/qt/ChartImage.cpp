#include "chart/qt/ChartImage.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <optional>

#include "chart/Chart.h"
#include "components/qt/QtCanvas.h"

namespace loopchart::qt {

QImage RenderChartImage(TChart& chart, QSize size, qreal device_pixel_ratio) {
  ChartImageRenderer renderer;
  return renderer.Render(chart, size, device_pixel_ratio);
}

const QImage& ChartImageRenderer::Render(TChart& chart, QSize size, qreal device_pixel_ratio) {
  const QSize pixels = size * device_pixel_ratio;
  bool everything = chart.FramesPainted() != frames_painted_;
  if (image_.size() != pixels || image_.devicePixelRatio() != device_pixel_ratio) {
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(device_pixel_ratio);
    image_.fill(Qt::transparent);
    everything = true;
  }
  const std::optional<RectF> pending = chart.PendingArea();
  everything = everything || !pending || pending->IsEmpty();
  // As a window limits a repaint to the device pixels its area touches: the painter's system
  // clip, in device pixels.
  QRegion clip;
  if (!everything) {
    const QRectF area = QtCanvas::ToQRectF(*pending);
    clip = QRegion(QRectF(area.topLeft() * device_pixel_ratio, area.size() * device_pixel_ratio)
                       .toAlignedRect());
  }
  QPaintEngine* engine = image_.paintEngine();  // none for an empty image
  if (engine != nullptr) engine->setSystemClip(clip);
  {
    QPainter painter(&image_);
    QtCanvas canvas(painter, &cache_);
    chart.PeerPaint(canvas,
                    {static_cast<double>(size.width()), static_cast<double>(size.height())});
  }
  if (engine != nullptr) engine->setSystemClip(QRegion());
  frames_painted_ = chart.FramesPainted();
  return image_;
}

}  // namespace loopchart::qt

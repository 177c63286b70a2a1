#include "chart/qt/ChartImage.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <cmath>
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
    const auto device = [device_pixel_ratio](double logical, auto round) {
      return static_cast<int>(round(logical * device_pixel_ratio));
    };
    const auto down = [](double value) { return std::floor(value); };
    const auto up = [](double value) { return std::ceil(value); };
    const int left = device(pending->left, down);
    const int top = device(pending->top, down);
    clip = QRegion(
        QRect(left, top, device(pending->right, up) - left, device(pending->bottom, up) - top));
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

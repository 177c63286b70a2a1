#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/Graphics.h"

namespace loopchart::qt {

// What QtCanvas keeps from one frame to the next for one picture that is drawn
// again and again (a widget, an image renderer): the dot images, the point buffers and the
// text advances measured. Whoever paints that picture owns one and hands it to each
// frame's QtCanvas; once the first frame has filled it, a frame allocates nothing here.
class QtPaintCache {
 public:
  QtPaintCache() = default;
  QtPaintCache(const QtPaintCache&) = delete;
  QtPaintCache& operator=(const QtPaintCache&) = delete;

 private:
  friend class QtCanvas;

  struct Dot {
    double diameter = 0.0;
    Rgb colour;
    qreal ratio = 0.0;
    QImage image;  // an antialiased disc centred in the image, device pixels, ratio 1
  };

  const QImage& DotImage(double diameter, Rgb colour, qreal ratio);

  std::vector<Dot> dots_;    // the most recently used last
  QVector<QPointF> points_;  // DrawPolyline's, reused from call to call
  QVector<QLineF> lines_;    // DrawSegments', reused from call to call
  // Text advances already measured, by the key Advance makes: a chart asks for the
  // same labels' extents again and again, and each measurement shapes the text.
  // Emptied when it grows past a bound, so changing labels cannot grow it for ever.
  std::unordered_map<std::string, double> advances_;
  std::string advance_key_;  // the key being looked up, kept for its capacity
};

// Canvas over a QPainter that is already active on its device. Given a cache, it keeps dot
// images and text measurements in it from frame to frame; without one it keeps them for its
// own life. A repaint of part of the device is the painter's system clip, which every drawing
// keeps to.
class QtCanvas : public Canvas {
 public:
  explicit QtCanvas(QPainter& painter, QtPaintCache* cache = nullptr);

  void FillRect(const RectF& rect, Rgb colour) override;
  void DrawLine(PointF from, PointF to, Rgb colour, double width) override;
  void DrawPolyline(std::span<const PointF> points, Rgb colour, double width) override;
  void DrawSegments(std::span<const PointF> points, Rgb colour, double width) override;
  void FillDots(std::span<const PointF> centres, double diameter, Rgb colour) override;
  void SetFont(const FontSpec& font) override;
  SizeF TextExtent(std::string_view text) override;
  void DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                VerticalAlign v) override;
  void SetClip(const RectF& rect) override;
  void ResetClip() override;

  static QColor ToQColor(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
  }
  static QRectF ToQRectF(const RectF& rect) {
    return QRectF(rect.left, rect.top, rect.Width(), rect.Height());
  }
  static QFont ToQFont(const FontSpec& font);

 private:
  qreal DeviceRatio() const;
  // Tells apart devices that measure text differently: their logical resolution.
  std::uint64_t MeasureKey() const;
  // The advance of `text` in the current font, measured once per font, text and MeasureKey().
  double Advance(std::string_view text, const QString* string = nullptr);
  void SetAntialiasing(bool on);

  QPainter& painter_;
  QFont font_;
  FontSpec font_spec_;  // what font_ was made from, once font_set_
  bool font_set_ = false;
  QFontMetricsF metrics_;
  std::uint64_t measure_key_;
  QtPaintCache own_cache_;  // for a canvas given none: holds this frame's dots and points
  QtPaintCache& cache_;
};

}  // namespace loopchart::qt

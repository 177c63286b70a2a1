#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QVector>

#include "components/Graphics.h"

namespace loopchart::qt {

// Canvas over a QPainter that is already active on its device.
class QtCanvas : public Canvas {
 public:
  explicit QtCanvas(QPainter& painter);

  void FillRect(const RectF& rect, Rgb colour) override;
  void DrawLine(PointF from, PointF to, Rgb colour, double width) override;
  void DrawPolyline(std::span<const PointF> points, Rgb colour, double width) override;
  void FillDots(std::span<const PointF> centres, double diameter, Rgb colour) override;
  void SetFont(const FontSpec& font) override;
  SizeF TextExtent(std::string_view text) override;
  void DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                VerticalAlign v) override;
  void SetClip(const RectF& rect) override;
  void ResetClip() override;

  static QColor ToQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue, colour.alpha); }
  static QFont ToQFont(const FontSpec& font);

 private:
  QPainter& painter_;
  QFont font_;
  QFontMetricsF metrics_;
  QVector<QPointF> points_;  // reused from call to call
};

}  // namespace loopchart::qt

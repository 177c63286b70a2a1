#include "components/qt/QtCanvas.h"

#include <QString>

namespace loopchart::qt {

QtCanvas::QtCanvas(QPainter& painter) : painter_(painter), metrics_(painter.font()) {}

QFont QtCanvas::ToQFont(const FontSpec& font) {
  QFont qfont(QString::fromStdString(font.name));
  qfont.setPixelSize(std::max(1, font.pixel_size));
  qfont.setBold(font.bold);
  return qfont;
}

void QtCanvas::FillRect(const RectF& rect, Rgb colour) {
  if (rect.IsEmpty()) return;
  painter_.fillRect(QRectF(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

void QtCanvas::DrawLine(PointF from, PointF to, Rgb colour, double width) {
  const bool axis_parallel = from.x == to.x || from.y == to.y;
  painter_.setRenderHint(QPainter::Antialiasing, !axis_parallel);
  painter_.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::FlatCap));
  painter_.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void QtCanvas::DrawPolyline(std::span<const PointF> points, Rgb colour, double width) {
  if (points.size() < 2) return;
  points_.resize(static_cast<qsizetype>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    points_[static_cast<qsizetype>(i)] = QPointF(points[i].x, points[i].y);
  }
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(points_.constData(), static_cast<int>(points_.size()));
}

void QtCanvas::FillDots(std::span<const PointF> centres, double diameter, Rgb colour) {
  if (centres.empty() || diameter <= 0.0) return;
  const double radius = diameter / 2.0;
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToQColor(colour));
  for (const PointF& centre : centres) {
    painter_.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
  }
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::SetFont(const FontSpec& font) {
  font_ = ToQFont(font);
  painter_.setFont(font_);
  metrics_ = QFontMetricsF(font_, painter_.device());
}

SizeF QtCanvas::TextExtent(std::string_view text) {
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics_.horizontalAdvance(string), metrics_.height()};
}

void QtCanvas::DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                        VerticalAlign v) {
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const double width = metrics_.horizontalAdvance(string);
  const double height = metrics_.height();
  double left = anchor.x;
  if (h == HorizontalAlign::Center) left -= width / 2.0;
  if (h == HorizontalAlign::Right) left -= width;
  double top = anchor.y;
  if (v == VerticalAlign::Center) top -= height / 2.0;
  if (v == VerticalAlign::Bottom) top -= height;
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setPen(ToQColor(colour));
  painter_.drawText(QPointF(left, top + metrics_.ascent()), string);
}

void QtCanvas::SetClip(const RectF& rect) {
  painter_.setClipRect(QRectF(rect.left, rect.top, std::max(0.0, rect.Width()),
                              std::max(0.0, rect.Height())));
}

void QtCanvas::ResetClip() { painter_.setClipping(false); }

}  // namespace loopchart::qt

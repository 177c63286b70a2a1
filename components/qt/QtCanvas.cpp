#include "components/qt/QtCanvas.h"

#include <QPaintDevice>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace loopchart::qt {
namespace {

// Dots wider than this many device pixels are drawn as ellipses rather than kept as images.
constexpr double kMaxDotImage = 64.0;
// Device coordinates are kept this far inside int's range.
constexpr double kCoordinateLimit = 1e9;

// Rounded half away from zero, as std::round rounds, without its library call: a frame places
// every dot by it.
int DevicePixel(double value) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
  const int whole = static_cast<int>(clamped);  // toward zero
  const double rest = clamped - whole;
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

// While it lives, the painter's coordinates are its device's pixels: a point p
// of before is at p x ratio. Only for a painter whose world transform is a
// translation at most (Applies() tells); it does nothing otherwise.
class DevicePixels {
 public:
  DevicePixels(QPainter& painter, qreal ratio)
      : painter_(painter),
        saved_(painter.worldTransform()),
        applies_(saved_.type() <= QTransform::TxTranslate) {
    if (applies_ && ratio != 1.0) {
      painter_.setWorldTransform(
          QTransform(1.0 / ratio, 0.0, 0.0, 1.0 / ratio, saved_.dx(), saved_.dy()));
      changed_ = true;
    }
  }
  ~DevicePixels() {
    if (changed_) painter_.setWorldTransform(saved_);
  }
  DevicePixels(const DevicePixels&) = delete;
  DevicePixels& operator=(const DevicePixels&) = delete;

  bool Applies() const { return applies_; }

 private:
  QPainter& painter_;
  QTransform saved_;
  bool applies_;
  bool changed_ = false;
};

}  // namespace

const QImage& QtPaintCache::DotImage(double diameter, Rgb colour, qreal ratio) {
  const auto found = std::find_if(dots_.begin(), dots_.end(), [&](const Dot& dot) {
    return dot.diameter == diameter && dot.colour == colour && dot.ratio == ratio;
  });
  if (found != dots_.end()) {
    if (found + 1 != dots_.end()) std::rotate(found, found + 1, dots_.end());
    return dots_.back().image;
  }
  constexpr std::size_t kKept = 8;
  if (dots_.size() == kKept) dots_.erase(dots_.begin());
  Dot dot;
  dot.diameter = diameter;
  dot.colour = colour;
  dot.ratio = ratio;
  // A pixel of room around the disc for its antialiased edge; an odd disc sits on
  // a pixel's centre, an even one on a pixel's corner.
  const double device_diameter = diameter * ratio;
  const int side = static_cast<int>(std::ceil(device_diameter)) + 2;
  dot.image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
  dot.image.fill(Qt::transparent);
  QPainter painter(&dot.image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QtCanvas::ToQColor(colour));
  painter.drawEllipse(QPointF(side / 2.0, side / 2.0), device_diameter / 2.0,
                      device_diameter / 2.0);
  painter.end();
  dots_.push_back(std::move(dot));
  return dots_.back().image;
}

QtCanvas::QtCanvas(QPainter& painter, QtPaintCache* cache)
    : painter_(painter),
      metrics_(painter.font()),
      measure_key_(MeasureKey()),
      cache_(cache != nullptr ? *cache : own_cache_) {}

QFont QtCanvas::ToQFont(const FontSpec& font) {
  QFont qfont(QString::fromStdString(font.name));
  qfont.setPixelSize(std::max(1, font.pixel_size));
  qfont.setBold(font.bold);
  return qfont;
}

qreal QtCanvas::DeviceRatio() const {
  const QPaintDevice* device = painter_.device();
  return device != nullptr ? device->devicePixelRatio() : 1.0;
}

std::uint64_t QtCanvas::MeasureKey() const {
  // Text is measured for the device's logical resolution (SetFont).
  const QPaintDevice* device = painter_.device();
  if (device == nullptr) return 0;
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(device->logicalDpiX())) << 32) |
         static_cast<std::uint32_t>(device->logicalDpiY());
}

void QtCanvas::SetAntialiasing(bool on) {
  if (painter_.testRenderHint(QPainter::Antialiasing) != on) {
    painter_.setRenderHint(QPainter::Antialiasing, on);
  }
}

void QtCanvas::FillRect(const RectF& rect, Rgb colour) {
  if (rect.IsEmpty()) return;
  SetAntialiasing(false);
  painter_.fillRect(ToQRectF(rect), ToQColor(colour));
}

void QtCanvas::DrawLine(PointF from, PointF to, Rgb colour, double width) {
  if (const std::optional<RectF> area = AxisParallelLineArea(from, to, width)) {
    FillRect(*area, colour);
    return;
  }
  SetAntialiasing(true);
  painter_.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::FlatCap));
  painter_.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void QtCanvas::DrawPolyline(std::span<const PointF> points, Rgb colour, double width) {
  if (points.size() < 2) return;
  QVector<QPointF>& buffer = cache_.points_;
  buffer.resize(static_cast<qsizetype>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    buffer[static_cast<qsizetype>(i)] = QPointF(points[i].x, points[i].y);
  }
  SetAntialiasing(true);
  painter_.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(buffer.constData(), static_cast<int>(buffer.size()));
}

void QtCanvas::DrawSegments(std::span<const PointF> points, Rgb colour, double width) {
  if (points.size() < 2) return;
  // A line no wider than a device pixel takes Qt's cosmetic path either way, and
  // there the polyline, joins and all, is the faster.
  if (width * DeviceRatio() <= 1.0) {
    DrawPolyline(points, colour, width);
    return;
  }
  // Separate lines with flat caps take the raster engine's line path at any pen
  // width; one polyline wider than a device pixel is stroked as a path with joins,
  // many times slower.
  QVector<QLineF>& lines = cache_.lines_;
  lines.resize(static_cast<qsizetype>(points.size() - 1));
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    lines[static_cast<qsizetype>(i)] =
        QLineF(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  }
  SetAntialiasing(true);
  painter_.setPen(QPen(ToQColor(colour), width, Qt::SolidLine, Qt::FlatCap));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawLines(lines.constData(), static_cast<int>(lines.size()));
}

void QtCanvas::FillDots(std::span<const PointF> centres, double diameter, Rgb colour) {
  if (centres.empty() || !(diameter > 0.0)) return;
  const qreal ratio = DeviceRatio();
  if (diameter * ratio <= kMaxDotImage) {
    // One kept image of the antialiased dot, placed on whole device pixels.
    const DevicePixels device(painter_, ratio);
    if (device.Applies()) {
      const QImage& dot = cache_.DotImage(diameter, colour, ratio);
      const double half = dot.width() / 2.0;
      for (const PointF& centre : centres) {
        painter_.drawImage(
            QPoint(DevicePixel(centre.x * ratio - half), DevicePixel(centre.y * ratio - half)),
            dot);
      }
      return;
    }
  }
  const double radius = diameter / 2.0;
  SetAntialiasing(true);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ToQColor(colour));
  for (const PointF& centre : centres) {
    painter_.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
  }
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::SetFont(const FontSpec& font) {
  if (font_set_ && font_spec_ == font && painter_.font() == font_) return;
  font_spec_ = font;
  font_set_ = true;
  font_ = ToQFont(font);
  painter_.setFont(font_);
  metrics_ = QFontMetricsF(font_, painter_.device());
}

double QtCanvas::Advance(std::string_view text, const QString* string) {
  const auto measure = [&] {
    return string != nullptr ? metrics_.horizontalAdvance(*string)
                             : metrics_.horizontalAdvance(QString::fromUtf8(
                                   text.data(), static_cast<qsizetype>(text.size())));
  };
  if (!font_set_) return measure();  // the painter's own font, which no FontSpec names
  // The font as SetFont was given it, the canvas's measuring, then the text.
  std::string& key = cache_.advance_key_;
  key.assign(font_spec_.name);
  key.push_back('\0');
  const auto append = [&key](const auto& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  append(font_spec_.pixel_size);
  append(font_spec_.bold);
  append(measure_key_);
  key.append(text);
  const auto found = cache_.advances_.find(key);
  if (found != cache_.advances_.end()) return found->second;
  constexpr std::size_t kMostKept = 512;
  if (cache_.advances_.size() >= kMostKept) cache_.advances_.clear();
  const double advance = measure();
  cache_.advances_.emplace(key, advance);
  return advance;
}

SizeF QtCanvas::TextExtent(std::string_view text) { return {Advance(text), metrics_.height()}; }

void QtCanvas::DrawText(PointF anchor, std::string_view text, Rgb colour, HorizontalAlign h,
                        VerticalAlign v) {
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const double width = h == HorizontalAlign::Left ? 0.0 : Advance(text, &string);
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
  painter_.setClipRect(
      QRectF(rect.left, rect.top, std::max(0.0, rect.Width()), std::max(0.0, rect.Height())));
}

void QtCanvas::ResetClip() { painter_.setClipping(false); }

}  // namespace loopchart::qt

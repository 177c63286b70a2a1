#include "components/qt/QtCanvas.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace loopchart::qt {
namespace {

// Dots wider than this many device pixels are drawn as ellipses rather than kept as images.
constexpr double kMaxDotImage = 64.0;
// Device coordinates are kept this far inside int's range.
constexpr double kCoordinateLimit = 1e9;
// A layer part's alike rows are kept once from this many in a row on.
constexpr int kMinStretch = 8;
// A strip of one row repeated is this large at most (and one row at least).
constexpr std::size_t kStripBytes = 128 * 1024;
// A layer is drawn into a band of rows this large at most (and 16 rows at least).
constexpr std::size_t kBandBytes = 256 * 1024;

// Rounded half away from zero, as std::round rounds, without its library call: a frame places
// every dot by it.
int DevicePixel(double value) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
  const int whole = static_cast<int>(clamped);  // toward zero
  const double rest = clamped - whole;
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

// `rect` in device pixels, each edge rounded as Qt rounds a non-antialiased fill's.
QRect DeviceRect(const RectF& rect, qreal ratio) {
  const int left = DevicePixel(rect.left * ratio);
  const int top = DevicePixel(rect.top * ratio);
  const int right = std::max(left, DevicePixel(rect.right * ratio));
  const int bottom = std::max(top, DevicePixel(rect.bottom * ratio));
  return {QPoint(left, top), QSize(right - left, bottom - top)};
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

// Keeps a layer part's pixels as they are drawn, band after band: it is given
// the part's rows from top to bottom and finds the stretches of alike rows.
class QtPaintCache::PartKeeper {
 public:
  // The part is `width` x `height` device pixels.
  PartKeeper(LayerPart& part, int width, int height)
      : part_(part), bytes_(static_cast<std::size_t>(width) * 4), run_row_(bytes_) {
    // Room for every row at once, so keeping rows never copies them to grow; only
    // the pages rows are written to become resident.
    const std::size_t most = bytes_ * static_cast<std::size_t>(std::max(0, height));
    if (most > 0) {
      kept_.reset(static_cast<uchar*>(std::malloc(most)));
      if (kept_ == nullptr) throw std::bad_alloc();
    }
    part_.stretches.clear();
    part_.strips.clear();
    part_.rows = QImage();
    part_.opaque = true;
  }

  void AddRow(const uchar* pixels) {
    if (bytes_ == 0) return;
    const auto* colours = reinterpret_cast<const QRgb*>(pixels);
    for (std::size_t x = 0; x < bytes_ / 4 && part_.opaque; ++x) {
      if (qAlpha(colours[x]) != 255) part_.opaque = false;
    }
    if (run_ > 0 && std::memcmp(run_row_.data(), pixels, bytes_) == 0) {
      ++run_;
      return;
    }
    EndRun();
    std::memcpy(run_row_.data(), pixels, bytes_);
    run_ = 1;
  }

  void Finish() {
    EndRun();
    if (bytes_ == 0) return;
    const int width = static_cast<int>(bytes_ / 4);
    if (kept_rows_ > 0) {
      // The kept rows become the part's image as they are: trimmed, not copied.
      const std::size_t size = static_cast<std::size_t>(kept_rows_) * bytes_;
      if (void* trimmed = std::realloc(kept_.get(), size)) {
        static_cast<void>(kept_.release());
        kept_.reset(static_cast<uchar*>(trimmed));
      }
      uchar* rows = kept_.release();
      part_.rows = QImage(rows, width, kept_rows_, static_cast<qsizetype>(bytes_),
                          QImage::Format_ARGB32_Premultiplied, std::free, rows);
    }
    const int most = std::max(1, static_cast<int>(kStripBytes / bytes_));
    for (std::size_t i = 0; i < strip_rows_.size(); ++i) {
      Strip strip;
      strip.height = std::min(most, strip_heights_[i]);
      if (!OneOpaqueColour(strip_rows_[i], strip)) {
        MakeStripImage(strip, width, strip_rows_[i].data());
      }
      part_.strips.push_back(std::move(strip));
    }
  }

  // The strip's rows, each `row` (or, with none given, its one colour).
  static void MakeStripImage(Strip& strip, int width, const uchar* row = nullptr) {
    strip.image = QImage(width, strip.height, QImage::Format_ARGB32_Premultiplied);
    if (strip.image.isNull()) throw std::bad_alloc();
    if (row == nullptr) {
      strip.image.fill(strip.colour);
      return;
    }
    for (int y = 0; y < strip.height; ++y) {
      std::memcpy(strip.image.scanLine(y), row, static_cast<std::size_t>(width) * 4);
    }
  }

  // Whether `row` is all one opaque colour; if so, the strip is that colour, filled.
  static bool OneOpaqueColour(const std::vector<uchar>& row, Strip& strip) {
    const auto* colours = reinterpret_cast<const QRgb*>(row.data());
    const std::size_t width = row.size() / 4;
    if (width == 0 || qAlpha(colours[0]) != 255) return false;
    if (!std::all_of(colours, colours + width, [&](QRgb c) { return c == colours[0]; })) {
      return false;
    }
    strip.filled = true;
    strip.colour = colours[0];
    return true;
  }

  void EndRun() {
    if (run_ == 0) return;
    if (run_ >= kMinStretch) {
      part_.stretches.push_back({top_, run_, 0, StripOf(run_row_, run_)});
    } else {
      if (!part_.stretches.empty() && part_.stretches.back().strip < 0) {
        part_.stretches.back().height += run_;
      } else {
        part_.stretches.push_back({top_, run_, kept_rows_, -1});
      }
      for (int row = 0; row < run_; ++row, ++kept_rows_) {
        std::memcpy(kept_.get() + static_cast<std::size_t>(kept_rows_) * bytes_, run_row_.data(),
                    bytes_);
      }
    }
    top_ += run_;
    run_ = 0;
  }

  int StripOf(const std::vector<uchar>& row, int height) {
    for (std::size_t i = 0; i < strip_rows_.size(); ++i) {
      if (strip_rows_[i] == row) {
        strip_heights_[i] = std::max(strip_heights_[i], height);
        return static_cast<int>(i);
      }
    }
    strip_rows_.push_back(row);
    strip_heights_.push_back(height);
    return static_cast<int>(strip_rows_.size()) - 1;
  }

  LayerPart& part_;
  std::size_t bytes_;
  std::vector<uchar> run_row_;  // the row the current run repeats
  int run_ = 0;
  int top_ = 0;  // the current run's first row
  struct Free {
    void operator()(uchar* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uchar, Free> kept_;  // the rows kept as they are, room for all of the part's
  int kept_rows_ = 0;
  std::vector<std::vector<uchar>> strip_rows_;
  std::vector<int> strip_heights_;
};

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
      cache_(cache != nullptr ? *cache : own_cache_),
      keeps_layers_(cache != nullptr) {}

QFont QtCanvas::ToQFont(const FontSpec& font) {
  QFont qfont(QString::fromStdString(font.name));
  qfont.setPixelSize(std::max(1, font.pixel_size));
  qfont.setBold(font.bold);
  return qfont;
}

QRectF QtCanvas::PaintedArea() const {
  const QPaintEngine* engine = painter_.paintEngine();
  if (engine == nullptr) return {};
  const QRect device = engine->systemClip().boundingRect();
  if (device.isEmpty()) return {};
  return painter_.deviceTransform().inverted().mapRect(QRectF(device));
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

void QtCanvas::FillDeviceArea(const RectF& area, const RectF& rect, Rgb colour) {
  if (area.IsEmpty()) return;
  SetAntialiasing(false);
  const qreal ratio = DeviceRatio();
  const DevicePixels device(painter_, ratio);
  if (!device.Applies()) {  // no device grid to keep to
    painter_.fillRect(ToQRectF(rect), ToQColor(colour));
    return;
  }
  const int left = DevicePixel(area.left);
  const int top = DevicePixel(area.top);
  painter_.fillRect(
      QRect(left, top, DevicePixel(area.right) - left, DevicePixel(area.bottom) - top),
      ToQColor(colour));
}

void QtCanvas::FillRect(const RectF& rect, Rgb colour) {
  if (rect.IsEmpty()) return;
  FillDeviceArea(DeviceFillArea(rect, DeviceRatio()), rect, colour);
}

double QtCanvas::PenWidth(double width) const {
  const qreal ratio = DeviceRatio();
  return DeviceLineWidth(width, ratio) / ratio;
}

void QtCanvas::DrawLine(PointF from, PointF to, Rgb colour, double width) {
  if (!(width > 0.0)) return;
  if (const std::optional<RectF> area = DeviceLineArea(from, to, width, DeviceRatio())) {
    const double half = width / 2.0;
    FillDeviceArea(*area,
                   {std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                    std::max(from.x, to.x) + half, std::max(from.y, to.y) + half},
                   colour);
    return;
  }
  SetAntialiasing(true);
  painter_.setPen(QPen(ToQColor(colour), PenWidth(width), Qt::SolidLine, Qt::SquareCap));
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
  painter_.setPen(
      QPen(ToQColor(colour), PenWidth(width), Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(buffer.constData(), static_cast<int>(buffer.size()));
}

void QtCanvas::DrawSegments(std::span<const PointF> points, Rgb colour, double width) {
  if (points.size() < 2) return;
  // A line no wider than a device pixel takes Qt's cosmetic path either way, and
  // there the polyline, joins and all, is the faster.
  if (DeviceLineWidth(width, DeviceRatio()) <= 1.0) {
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
  painter_.setPen(QPen(ToQColor(colour), PenWidth(width), Qt::SolidLine, Qt::FlatCap));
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

void QtCanvas::DrawLayer(std::string_view key, std::span<const RectF> parts, CanvasDrawing draw) {
  if (!keeps_layers_ || painter_.worldTransform().type() > QTransform::TxTranslate) {
    draw(*this);
    return;
  }
  const qreal ratio = DeviceRatio();
  const auto same_parts = [parts](const auto& kept, auto rect_of) {
    return std::equal(parts.begin(), parts.end(), kept.begin(), kept.end(),
                      [&](const RectF& part, const auto& other) { return part == rect_of(other); });
  };
  const bool kept = cache_.has_layer_ && cache_.layer_ratio_ == ratio && cache_.layer_key_ == key &&
                    same_parts(cache_.layer_parts_,
                               [](const QtPaintCache::LayerPart& part) { return part.rect; });
  if (!kept) {
    const bool asked_before =
        cache_.asked_ratio_ == ratio && cache_.asked_key_ == key &&
        same_parts(cache_.asked_parts_, [](const RectF& part) { return part; });
    if (!asked_before) {
      cache_.has_layer_ = false;
      cache_.layer_parts_.clear();
      cache_.asked_key_.assign(key);
      cache_.asked_ratio_ = ratio;
      cache_.asked_parts_.assign(parts.begin(), parts.end());
      draw(*this);
      return;
    }
    RenderLayer(key, parts, draw, ratio);
  }
  // A part outside the area being painted (a repaint of part of a window) would be clipped
  // away whole: it is not shown at all.
  const QRectF painted = PaintedArea();
  const DevicePixels device(painter_, ratio);
  const QPainter::CompositionMode mode = painter_.compositionMode();
  const bool fills = mode == QPainter::CompositionMode_SourceOver;
  if (fills) SetAntialiasing(false);
  for (QtPaintCache::LayerPart& part : cache_.layer_parts_) {
    if (!painted.isNull() && !painted.intersects(ToQRectF(part.rect))) continue;
    // An opaque part is copied: the same pixels as blending it, in less time.
    const bool copy = part.opaque && mode == QPainter::CompositionMode_SourceOver;
    painter_.setCompositionMode(copy ? QPainter::CompositionMode_Source : mode);
    for (const QtPaintCache::Stretch& stretch : part.stretches) {
      const int top = part.origin.y() + stretch.top;
      if (stretch.strip < 0) {
        painter_.drawImage(QPoint(part.origin.x(), top), part.rows,
                           QRect(0, stretch.source, part.width, stretch.height));
        continue;
      }
      QtPaintCache::Strip& source = part.strips[static_cast<std::size_t>(stretch.strip)];
      if (source.filled && fills) {
        // An opaque colour filled over what is under it is its rows copied.
        painter_.fillRect(QRect(part.origin.x(), top, part.width, stretch.height),
                          QColor::fromRgb(source.colour));
        continue;
      }
      if (source.image.isNull()) QtPaintCache::PartKeeper::MakeStripImage(source, part.width);
      const QImage& strip = source.image;
      for (int done = 0; done < stretch.height; done += strip.height()) {
        painter_.drawImage(
            QPoint(part.origin.x(), top + done), strip,
            QRect(0, 0, part.width, std::min(strip.height(), stretch.height - done)));
      }
    }
  }
  painter_.setCompositionMode(mode);
}

void QtCanvas::RenderLayer(std::string_view key, std::span<const RectF> parts, CanvasDrawing draw,
                           qreal ratio) {
  cache_.has_layer_ = false;
  cache_.layer_parts_.resize(parts.size());
  QRect bounds;
  std::vector<QRect> regions(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    QtPaintCache::LayerPart& part = cache_.layer_parts_[i];
    regions[i] = DeviceRect(parts[i], ratio);
    part.rect = parts[i];
    part.origin = regions[i].topLeft();
    part.width = regions[i].width();
    bounds |= regions[i];
  }
  std::vector<QtPaintCache::PartKeeper> keepers;
  keepers.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    keepers.emplace_back(cache_.layer_parts_[i], regions[i].width(), regions[i].height());
  }
  if (!bounds.isEmpty()) {
    // Drawn a band at a time, at the device's ratio and resolution so that text and
    // dots come out as they do on it.
    const QPaintDevice* target = painter_.device();
    const auto row_bytes = static_cast<std::size_t>(bounds.width()) * 4;
    const int band_rows =
        std::min(bounds.height(), std::max(16, static_cast<int>(kBandBytes / row_bytes)));
    QImage band(bounds.width(), band_rows, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    band.setDotsPerMeterX(static_cast<int>(std::lround(target->logicalDpiX() / 0.0254)));
    band.setDotsPerMeterY(static_cast<int>(std::lround(target->logicalDpiY() / 0.0254)));
    const int end = bounds.top() + bounds.height();
    for (int top = bounds.top(); top < end; top += band_rows) {
      band.fill(Qt::transparent);
      {
        QPainter painter(&band);
        painter.translate(-bounds.left() / ratio, -top / ratio);
        QtCanvas canvas(painter, &cache_);
        canvas.keeps_layers_ = false;
        draw(canvas);
      }
      const int band_bottom = top + band_rows;  // exclusive
      for (std::size_t i = 0; i < parts.size(); ++i) {
        const QRect& region = regions[i];
        const int first = std::max(top, region.top());
        const int last = std::min(band_bottom, region.top() + region.height());
        const auto left = static_cast<std::size_t>(region.left() - bounds.left()) * 4;
        for (int y = first; y < last; ++y) keepers[i].AddRow(band.constScanLine(y - top) + left);
      }
    }
  }
  for (QtPaintCache::PartKeeper& keeper : keepers) keeper.Finish();
  cache_.layer_key_.assign(key);
  cache_.layer_ratio_ = ratio;
  cache_.has_layer_ = true;
  ++cache_.layers_kept_;
}

}  // namespace loopchart::qt

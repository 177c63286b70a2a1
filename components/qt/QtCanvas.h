#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/Canvas.h"

namespace loopchart::qt {

// What QtCanvas keeps from one frame to the next for one picture that is drawn
// again and again (a widget, an image renderer): the pixels of its one layer
// (Canvas::DrawLayer; a layer with another key replaces it), the dot images and
// the point buffer. Whoever paints that picture owns one and hands it to each
// frame's QtCanvas; once the picture's layer is kept, a frame allocates nothing here.
//
// A layer is drawn a band of rows at a time and its parts' pixels are kept row
// by row: a stretch of alike rows is kept once, as its row, and the other rows
// are kept as they are. A stretch of rows of one opaque colour is kept as that
// colour and shown by a fill, which writes pixels without reading any; another
// is kept as a strip of its row repeated, copied down the stretch. Showing a layer thus
// writes each pixel about once, reading a few small images, and keeping one
// needs no image of the whole layer.
class QtPaintCache {
 public:
  QtPaintCache() = default;
  QtPaintCache(const QtPaintCache&) = delete;
  QtPaintCache& operator=(const QtPaintCache&) = delete;

  // How many layers have been drawn and kept so far: one for each layer kept in turn, however
  // many frames then show it.
  long LayersKept() const { return layers_kept_; }

 private:
  friend class QtCanvas;

  // Rows [top, top + height) of a part: from `source` on in the part's kept
  // rows, or, with strip >= 0, all alike, from that strip.
  struct Stretch {
    int top = 0;
    int height = 0;
    int source = 0;
    int strip = -1;
  };
  // A stretch of alike rows is shown from one strip.
  struct Strip {
    bool filled = false;  // shown by a fill of `colour`; then `image` is made only if needed
    QRgb colour = 0;
    int height = 0;  // the image's, in rows
    QImage image;    // the row repeated; device pixels, ratio 1
  };
  struct LayerPart {
    RectF rect;           // logical pixels, as DrawLayer was given it
    QPoint origin;        // where the part goes, in device pixels
    int width = 0;        // in device pixels
    bool opaque = false;  // every pixel: then showing it replaces what is under it
    QImage rows;          // the rows kept as they are, one under the other; device pixels, ratio 1
    std::vector<Strip> strips;
    std::vector<Stretch> stretches;
  };
  struct Dot {
    double diameter = 0.0;
    Rgb colour;
    qreal ratio = 0.0;
    QImage image;  // an antialiased disc centred in the image, device pixels, ratio 1
  };

  class PartKeeper;  // keeps a part's rows while its layer is drawn

  const QImage& DotImage(double diameter, Rgb colour, qreal ratio);

  // The layer kept, shown instead of drawn while it is asked for again.
  bool has_layer_ = false;
  std::string layer_key_;
  qreal layer_ratio_ = 0.0;
  std::vector<LayerPart> layer_parts_;
  long layers_kept_ = 0;
  // The layer last asked for and drawn but not kept: it is kept when asked for
  // a second time in a row, so a layer that changes every frame (the zoom being
  // dragged) is only ever drawn, and a window's first frame is drawn at once.
  std::string asked_key_;
  qreal asked_ratio_ = 0.0;
  std::vector<RectF> asked_parts_;
  std::vector<Dot> dots_;    // the most recently used last
  QVector<QPointF> points_;  // DrawPolyline's, reused from call to call
  QVector<QLineF> lines_;    // DrawSegments', reused from call to call
  // Text advances already measured, by TextAdvanceKey: a chart asks for the
  // same labels' extents again and again, and each measurement shapes the text.
  // Emptied when it grows past a bound, so changing labels cannot grow it for ever.
  std::unordered_map<std::string, double> advances_;
  std::string advance_key_;  // the key being looked up, kept for its capacity
};

// Canvas over a QPainter that is already active on its device. Given a cache,
// it keeps layers in it from frame to frame; without one it keeps nothing.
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
  void DrawLayer(std::string_view key, std::span<const RectF> parts, CanvasDrawing draw) override;
  std::uint64_t MeasureKey() const override;

  static QColor ToQColor(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
  }
  static QRectF ToQRectF(const RectF& rect) {
    return QRectF(rect.left, rect.top, rect.Width(), rect.Height());
  }
  static QFont ToQFont(const FontSpec& font);

 private:
  qreal DeviceRatio() const;
  // The part of the painter's logical area being painted, when the paint is limited to part of
  // the device (its system clip: a window repainting part of itself); null when it is not.
  QRectF PaintedArea() const;
  // The advance of `text` in the current font, measured once per font, text and MeasureKey().
  double Advance(std::string_view text, const QString* string = nullptr);
  void SetAntialiasing(bool on);
  // Fills `area`, in device pixels, where the painter keeps to the device's grid; fills `rect`,
  // in logical pixels, where it does not (a world transform that scales or turns).
  void FillDeviceArea(const RectF& area, const RectF& rect, Rgb colour);
  // The pen width, in logical pixels, of a line `width` wide: DeviceLineWidth device pixels.
  double PenWidth(double width) const;
  void RenderLayer(std::string_view key, std::span<const RectF> parts, CanvasDrawing draw,
                   qreal ratio);

  QPainter& painter_;
  QFont font_;
  FontSpec font_spec_;  // what font_ was made from, once font_set_
  bool font_set_ = false;
  QFontMetricsF metrics_;
  std::uint64_t measure_key_;
  QtPaintCache own_cache_;  // for a canvas given none: holds this frame's dots and points
  QtPaintCache& cache_;
  bool keeps_layers_;
};

}  // namespace loopchart::qt

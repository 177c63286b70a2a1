#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "chart/AxisMath.h"
#include "components/Graphics.h"

namespace loopchart::chart {

// One series as the chart draws it: values in point order, resolved colour.
struct SceneSeries {
  std::string title;
  Rgb colour;
  std::span<const double> x;
  std::span<const double> y;
  bool pointer_visible = true;
  double pointer_diameter = 3.0;  // a small dot on every point
  bool inflate_margins = true;    // keep dots at the plot's edges whole
};

// Everything a frame needs, with automatic ranges already resolved.
struct ChartScene {
  std::vector<std::string> title_lines;
  FontSpec font;
  Rgb background;  // the chart's own area
  Rgb plot_background;
  Rgb text;
  Rgb axis;
  Rgb grid;
  AxisRange bottom;  // the X range shown
  AxisRange left;    // the Y range shown
  std::vector<SceneSeries> series;
  bool legend_visible = true;
};

// Where the frame's parts fall for a given size; derived from the scene and the
// canvas's text metrics alone. The plot's frame depends on the size, the font, the
// title, the legend and the left axis's labels, never on the bottom axis's range.
struct ChartGeometry {
  SizeF size;
  RectF plot;          // the framed plot area
  AxisMapping bottom;  // X value <-> horizontal pixel, inset inside `plot`
  AxisMapping left;    // Y value <-> vertical pixel (up is larger), inset inside `plot`
  std::vector<double> bottom_ticks;
  // Where each bottom tick's label is centred: under its tick, or moved inward at an end.
  std::vector<double> bottom_label_centres;
  std::vector<double> left_ticks;
  double bottom_step = 0.0;
  double left_step = 0.0;
  RectF legend;              // empty when there is no legend
  RectF title;               // the title lines' band, empty without a title
  double line_height = 0.0;  // the font's line height the layout measured

  PointF ToPixel(double x, double y) const { return {bottom.ToPixel(x), left.ToPixel(y)}; }
};

// Lays a frame out. Never fails: any size, down to 0 x 0, gives a usable geometry.
ChartGeometry LayoutChart(const ChartScene& scene, Canvas& metrics, SizeF size);

// Everything but the series: background, title, frame, grid, ticks, labels, legend.
void DrawChartBackdrop(const ChartScene& scene, const ChartGeometry& geometry, Canvas& canvas);

// The series alone, clipped to the plot: an antialiased line with a dot on every point.
void DrawChartSeries(const ChartScene& scene, const ChartGeometry& geometry, Canvas& canvas);

inline void DrawChart(const ChartScene& scene, Canvas& canvas, SizeF size) {
  const ChartGeometry geometry = LayoutChart(scene, canvas, size);
  DrawChartBackdrop(scene, geometry, canvas);
  DrawChartSeries(scene, geometry, canvas);
}

// --- Frame after frame ---------------------------------------------------------

// The backdrop's area cut into rectangles that do not overlap: none for a frame
// of no area, the whole frame when the plot is empty, else the plot and the bands
// above and below it and the columns beside it that are not empty. Inside each,
// rows repeat for long stretches (the grid's, the margins'): a canvas keeping
// the backdrop's pixels may keep each part's alike rows once. Returns their count.
std::size_t BackdropParts(const ChartGeometry& geometry, std::span<RectF, 5> parts);

// Appends to `key` the frame's size and everything of `scene` that the layout and
// the backdrop read: all but the series' values. Scenes whose keys are equal lay
// out and draw their backdrops alike at that size. A field added to ChartScene
// or SceneSeries that the layout or the backdrop reads goes into the key too.
void AppendBackdropKey(const ChartScene& scene, SizeF size, std::string& key);

// Draws frames one after another, each showing what DrawChart shows, while doing
// again only what changed. The layout and the backdrop are kept for as long as
// the backdrop key and the canvas's MeasureKey() stay the same: the backdrop as
// a layer (Canvas::DrawLayer, in BackdropParts) that the canvas may keep; only
// the series are drawn every frame. Once the layout is kept a frame allocates
// nothing.
class ChartFrames {
 public:
  void Draw(const ChartScene& scene, Canvas& canvas, SizeF size);
  // The layout of the last frame drawn.
  const ChartGeometry& Geometry() const { return geometry_; }
  // Whether a frame of `scene` at the last frame's size, on the same canvas, would keep the
  // last frame's layout and backdrop: then it differs from the last frame only inside the
  // plot, where the series are drawn. False before the first frame.
  bool KeepsBackdrop(const ChartScene& scene) const;

 private:
  std::string key_;                   // the backdrop key geometry_ was laid out for
  std::size_t scene_key_length_ = 0;  // how much of key_ the scene and size make
  SizeF size_;                        // the last frame's
  std::string next_key_;              // this frame's, kept for its capacity
  mutable std::string probe_key_;     // KeepsBackdrop's, kept for its capacity
  ChartGeometry geometry_;
  bool laid_out_ = false;
};

}  // namespace loopchart::chart

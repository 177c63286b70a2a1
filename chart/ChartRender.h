#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chart/AxisMath.h"
#include "components/Canvas.h"

namespace loopchart::chart {

// How one series looks, apart from its values: its colour and dots, the legend's entry for it
// and the room the layout keeps at the plot's edges for its dots.
struct SeriesStyle {
  std::string title;
  Rgb colour;
  bool pointer_visible = true;
  double pointer_diameter = 3.0;  // a small dot on every point
  bool inflate_margins = true;    // keep dots at the plot's edges whole
  friend bool operator==(const SeriesStyle&, const SeriesStyle&) = default;
};

// What a frame's layout and backdrop are made from, with automatic ranges already resolved:
// everything of a frame but the series' values. LayoutChart and DrawChartBackdrop are given
// this and nothing else of the frame, so two backdrops that compare equal lay out and draw
// alike at one size on canvases that measure text alike. A field either of them needs can
// only be added here, and then the comparison covers it.
struct ChartBackdrop {
  std::vector<std::string> title_lines;
  FontSpec font;
  Rgb background;  // the chart's own area
  Rgb plot_background;
  Rgb text;
  Rgb axis;
  Rgb grid;
  AxisRange bottom;                 // the X range shown
  AxisRange left;                   // the Y range shown
  std::vector<SeriesStyle> series;  // in drawing and legend order
  bool legend_visible = true;
  friend bool operator==(const ChartBackdrop&, const ChartBackdrop&) = default;
};

// One series' values in point order; the points are the pairs both lists have.
struct SeriesValues {
  std::span<const double> x;
  std::span<const double> y;
};

// Everything a frame needs: the backdrop, and the values of each of its series
// (values[i] are backdrop.series[i]'s; a series with no entry here has no points).
struct ChartScene {
  ChartBackdrop backdrop;
  std::vector<SeriesValues> values;
};

// Where the frame's parts fall for a given size; derived from the backdrop and the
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
ChartGeometry LayoutChart(const ChartBackdrop& backdrop, Canvas& metrics, SizeF size);

// Everything but the series: background, title, frame, grid, ticks, labels, legend.
void DrawChartBackdrop(const ChartBackdrop& backdrop, const ChartGeometry& geometry,
                       Canvas& canvas);

// The series alone, clipped to the plot: an antialiased line with a dot on every point.
void DrawChartSeries(const ChartScene& scene, const ChartGeometry& geometry, Canvas& canvas);

inline void DrawChart(const ChartScene& scene, Canvas& canvas, SizeF size) {
  const ChartGeometry geometry = LayoutChart(scene.backdrop, canvas, size);
  DrawChartBackdrop(scene.backdrop, geometry, canvas);
  DrawChartSeries(scene, geometry, canvas);
}

// --- Frame after frame ---------------------------------------------------------

// The backdrop's area cut into rectangles that do not overlap: none for a frame
// of no area, the whole frame when the plot is empty, else the plot and the bands
// above and below it and the columns beside it that are not empty. Inside each,
// rows repeat for long stretches (the grid's, the margins'): a canvas keeping
// the backdrop's pixels may keep each part's alike rows once. Returns their count.
std::size_t BackdropParts(const ChartGeometry& geometry, std::span<RectF, 5> parts);

// Draws frames one after another, each showing what DrawChart shows, while doing
// again only what changed. The layout and the backdrop are kept for as long as the
// frame's size, its ChartBackdrop and the canvas's MeasureKey() stay the same: the
// backdrop as a layer (Canvas::DrawLayer, in BackdropParts) that the canvas may keep;
// only the series are drawn every frame. Once the layout is kept a frame allocates
// nothing.
class ChartFrames {
 public:
  void Draw(const ChartScene& scene, Canvas& canvas, SizeF size);
  // The layout of the last frame drawn.
  const ChartGeometry& Geometry() const { return geometry_; }
  // Whether a frame with `backdrop` at the last frame's size, on the same canvas, would keep the
  // last frame's layout and backdrop: then it differs from the last frame only inside the
  // plot, where the series are drawn. False before the first frame.
  bool KeepsBackdrop(const ChartBackdrop& backdrop) const {
    return laid_out_ && backdrop == backdrop_;
  }

 private:
  ChartBackdrop backdrop_;  // what geometry_ and the layer were made from
  SizeF size_;
  std::uint64_t measure_key_ = 0;
  // The layer's key for the canvas: a number that no other layout of any ChartFrames of the
  // process has had, so equal keys are one layout's backdrop.
  std::uint64_t layer_ = 0;
  ChartGeometry geometry_;
  bool laid_out_ = false;
};

}  // namespace loopchart::chart

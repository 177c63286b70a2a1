#pragma once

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
  Rgb background;   // the chart's own area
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
// canvas's text metrics alone.
struct ChartGeometry {
  SizeF size;
  RectF plot;                      // the framed plot area
  AxisMapping bottom;              // X value <-> horizontal pixel, inset inside `plot`
  AxisMapping left;                // Y value <-> vertical pixel (up is larger), inset inside `plot`
  std::vector<double> bottom_ticks;
  std::vector<double> left_ticks;
  double bottom_step = 0.0;
  double left_step = 0.0;
  RectF legend;                    // empty when there is no legend
  RectF title;                     // the title lines' band, empty without a title
  double line_height = 0.0;        // the font's line height the layout measured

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

}  // namespace loopchart::chart

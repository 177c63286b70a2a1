#pragma once

// Reading the chart's lines back from a picture of it, on any backend: the runs of a colour
// along a row or a column of device pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "chart/ChartRender.h"
#include "components/Canvas.h"

namespace loopchart::chart::testing_support {

using Colour = std::uint32_t;  // 0xRRGGBB

inline Colour ColourOf(Rgb colour) {
  return (Colour{colour.red} << 16) | (Colour{colour.green} << 8) | Colour{colour.blue};
}

// A picture in device pixels: its size, and each pixel's colour as 0xRRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::function<Colour(int x, int y)> pixel;
};

inline int Device(double logical, double ratio) {
  return static_cast<int>(DeviceEdge(logical, ratio));
}

struct PixelRun {
  int start = 0;
  int length = 0;
};

// The runs of `colour` among pixels [first, last) of a row or column (pixel(i) reads the i-th),
// each with the colour `beside` on both of its sides: a line crossing a clean stretch of the
// plot, not one the series or another line runs into.
inline std::vector<PixelRun> CleanRuns(const std::function<Colour(int)>& pixel, int first, int last,
                                       Colour colour, Colour beside) {
  std::vector<PixelRun> runs;
  for (int i = first + 1; i < last - 1; ++i) {
    if (pixel(i) != colour || pixel(i - 1) != beside) continue;
    int end = i;
    while (end < last && pixel(end) == colour) ++end;
    if (end < last && pixel(end) == beside) runs.push_back({i, end - i});
    i = end;
  }
  return runs;
}

// All runs of `colour` among pixels [first, last).
inline std::vector<PixelRun> Runs(const std::function<Colour(int)>& pixel, int first, int last,
                                  Colour colour) {
  std::vector<PixelRun> runs;
  for (int i = first; i < last; ++i) {
    if (pixel(i) != colour) continue;
    int end = i;
    while (end < last && pixel(end) == colour) ++end;
    runs.push_back({i, end - i});
    i = end;
  }
  return runs;
}

// Checks a picture of the chart drawn at `ratio` with `backdrop` and `geometry`: every line of
// one logical pixel (grid, frame, tick marks, legend line) is DeviceLineWidth device pixels wide
// wherever it falls, and the dots at the ranges' ends (the first and last points, the highest
// and the lowest) leave every pixel of the frame as the frame drew it: each is whole inside the
// frame's inner edge.
inline void ExpectCrispLines(const Picture& image, const ChartBackdrop& backdrop,
                             const ChartGeometry& geometry, double ratio) {
  const int width = static_cast<int>(DeviceLineWidth(1.0, ratio));
  const RectF& plot = geometry.plot;
  const Colour grid = ColourOf(backdrop.grid);
  const Colour axis = ColourOf(backdrop.axis);
  const Colour inside = ColourOf(backdrop.plot_background);
  const int left = Device(plot.left, ratio), right = Device(plot.right, ratio);
  const int top = Device(plot.top, ratio), bottom = Device(plot.bottom, ratio);
  ASSERT_GE(image.width, right + 1);
  ASSERT_GE(image.height, bottom + 1);
  const auto row = [&](int y) { return [&image, y](int x) { return image.pixel(x, y); }; };
  const auto column = [&](int x) { return [&image, x](int y) { return image.pixel(x, y); }; };

  // The grid, crossed along many rows and columns: every clean crossing is one width wide, and
  // every grid line is crossed cleanly somewhere.
  const auto check_grid = [&](const char* which, std::size_t lines, int from, int to,
                              const auto& line_at, int first, int last) {
    SCOPED_TRACE(which);
    std::set<int> starts;
    for (int across = from; across < to; across += std::max(1, (to - from) / 40)) {
      for (const PixelRun& run : CleanRuns(line_at(across), first, last, grid, inside)) {
        EXPECT_EQ(run.length, width) << "at " << run.start << ", crossed at " << across;
        starts.insert(run.start);
      }
    }
    EXPECT_EQ(starts.size(), lines);
  };
  check_grid("vertical grid lines", geometry.bottom_ticks.size(), top + 2 * width,
             bottom - 2 * width, row, left, right);
  check_grid("horizontal grid lines", geometry.left_ticks.size(), left + 2 * width,
             right - 2 * width, column, top, bottom);

  // The frame's four edges, crossed midway between two grid lines (away from tick marks).
  ASSERT_GE(geometry.left_ticks.size(), 2u);
  ASSERT_GE(geometry.bottom_ticks.size(), 2u);
  const int mid_y = Device((geometry.left.ToPixel(geometry.left_ticks[0]) +
                            geometry.left.ToPixel(geometry.left_ticks[1])) /
                               2.0,
                           ratio);
  const int mid_x = Device((geometry.bottom.ToPixel(geometry.bottom_ticks[0]) +
                            geometry.bottom.ToPixel(geometry.bottom_ticks[1])) /
                               2.0,
                           ratio);
  const std::vector<PixelRun> across = Runs(row(mid_y), left - 2, right + 2, axis);
  const std::vector<PixelRun> down = Runs(column(mid_x), top - 2, bottom + 2, axis);
  ASSERT_EQ(across.size(), 2u) << "the left and right frame edges";
  ASSERT_EQ(down.size(), 2u) << "the top and bottom frame edges";
  for (const PixelRun& edge : {across[0], across[1], down[0], down[1]}) {
    EXPECT_EQ(edge.length, width) << "frame edge at " << edge.start;
  }

  // The tick marks below the frame, and those left of it.
  const std::vector<PixelRun> below =
      Runs(row(Device(plot.bottom + 2.0, ratio)), left, right, axis);
  EXPECT_EQ(below.size(), geometry.bottom_ticks.size());
  for (const PixelRun& tick : below) EXPECT_EQ(tick.length, width) << "tick at " << tick.start;
  const std::vector<PixelRun> beside =
      Runs(column(Device(plot.left - 2.0, ratio)), top, bottom, axis);
  EXPECT_EQ(beside.size(), geometry.left_ticks.size());
  for (const PixelRun& tick : beside) EXPECT_EQ(tick.length, width) << "tick at " << tick.start;

  // The legend's line, beside its dot.
  if (!geometry.legend.IsEmpty() && !backdrop.series.empty()) {
    const std::vector<PixelRun> swatch =
        Runs(column(Device(geometry.legend.left + 2.0, ratio)), Device(geometry.legend.top, ratio),
             Device(geometry.legend.bottom, ratio), ColourOf(backdrop.series[0].colour));
    ASSERT_EQ(swatch.size(), 1u);
    EXPECT_EQ(swatch[0].length, width) << "the legend's line";
  }

  // The dots at the ranges' ends (the first and last points, the highest and the lowest) leave
  // every pixel of the frame as the frame drew it: each is whole inside the frame's inner edge.
  const double l = plot.left + 0.5, r = plot.right - 0.5, t = plot.top + 0.5, b = plot.bottom - 0.5;
  int covered = 0;
  for (const auto& [from, to] : {std::pair{PointF{l, t}, PointF{r, t}},
                                 {PointF{l, b}, PointF{r, b}},
                                 {PointF{l, t}, PointF{l, b}},
                                 {PointF{r, t}, PointF{r, b}}}) {
    const RectF edge = *DeviceLineArea(from, to, 1.0, ratio);
    for (int y = static_cast<int>(edge.top); y < static_cast<int>(edge.bottom); ++y) {
      for (int x = static_cast<int>(edge.left); x < static_cast<int>(edge.right); ++x) {
        covered += image.pixel(x, y) != axis ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(covered, 0) << "frame pixels drawn over";
}

}  // namespace loopchart::chart::testing_support

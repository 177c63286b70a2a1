// The chart's lines of one logical pixel at fractional scales, read back as pixels: every grid
// line, frame edge, tick mark and legend line is max(1, round(ratio)) device pixels wide, and
// the dots at the ranges' ends stay whole inside the frame.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart/ChartRender.h"
#include "chart/qt/ChartImage.h"
#include "components/Graphics.h"
#include "tests/WindowFixture.h"

namespace {

using loopchart::chart::ChartBackdrop;
using loopchart::chart::ChartGeometry;

QRgb ToQRgb(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }

int Device(double logical, double ratio) { return static_cast<int>(DeviceEdge(logical, ratio)); }

struct Run {
  int start = 0;
  int length = 0;
};

// The runs of `colour` among pixels [first, last) of a row or column (pixel(i) reads the i-th),
// each with the colour `beside` on both of its sides: a line crossing a clean stretch of the
// plot, not one the series or another line runs into.
std::vector<Run> CleanRuns(const std::function<QRgb(int)>& pixel, int first, int last, QRgb colour,
                           QRgb beside) {
  std::vector<Run> runs;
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
std::vector<Run> Runs(const std::function<QRgb(int)>& pixel, int first, int last, QRgb colour) {
  std::vector<Run> runs;
  for (int i = first; i < last; ++i) {
    if (pixel(i) != colour) continue;
    int end = i;
    while (end < last && pixel(end) == colour) ++end;
    runs.push_back({i, end - i});
    i = end;
  }
  return runs;
}

// Checks the picture of the chart, `image` (device pixels, RGB32), drawn at `ratio` with
// `backdrop` and `geometry`.
void ExpectCrispLines(const QImage& image, const ChartBackdrop& backdrop,
                      const ChartGeometry& geometry, double ratio) {
  const int width = static_cast<int>(DeviceLineWidth(1.0, ratio));
  const RectF& plot = geometry.plot;
  const QRgb grid = ToQRgb(backdrop.grid);
  const QRgb axis = ToQRgb(backdrop.axis);
  const QRgb inside = ToQRgb(backdrop.plot_background);
  const int left = Device(plot.left, ratio), right = Device(plot.right, ratio);
  const int top = Device(plot.top, ratio), bottom = Device(plot.bottom, ratio);
  ASSERT_GE(image.width(), right + 1);
  ASSERT_GE(image.height(), bottom + 1);
  const auto row = [&](int y) { return [&image, y](int x) { return image.pixel(x, y); }; };
  const auto column = [&](int x) { return [&image, x](int y) { return image.pixel(x, y); }; };

  // The grid, crossed along many rows and columns: every clean crossing is one width wide, and
  // every grid line is crossed cleanly somewhere.
  const auto check_grid = [&](const char* which, std::size_t lines, int from, int to,
                              const auto& line_at, int first, int last) {
    SCOPED_TRACE(which);
    std::set<int> starts;
    for (int across = from; across < to; across += std::max(1, (to - from) / 40)) {
      for (const Run& run : CleanRuns(line_at(across), first, last, grid, inside)) {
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
  const std::vector<Run> across = Runs(row(mid_y), left - 2, right + 2, axis);
  const std::vector<Run> down = Runs(column(mid_x), top - 2, bottom + 2, axis);
  ASSERT_EQ(across.size(), 2u) << "the left and right frame edges";
  ASSERT_EQ(down.size(), 2u) << "the top and bottom frame edges";
  for (const Run& edge : {across[0], across[1], down[0], down[1]}) {
    EXPECT_EQ(edge.length, width) << "frame edge at " << edge.start;
  }

  // The tick marks below the frame, and those left of it.
  const std::vector<Run> below = Runs(row(Device(plot.bottom + 2.0, ratio)), left, right, axis);
  EXPECT_EQ(below.size(), geometry.bottom_ticks.size());
  for (const Run& tick : below) EXPECT_EQ(tick.length, width) << "tick at " << tick.start;
  const std::vector<Run> beside = Runs(column(Device(plot.left - 2.0, ratio)), top, bottom, axis);
  EXPECT_EQ(beside.size(), geometry.left_ticks.size());
  for (const Run& tick : beside) EXPECT_EQ(tick.length, width) << "tick at " << tick.start;

  // The legend's line, beside its dot.
  if (!geometry.legend.IsEmpty() && !backdrop.series.empty()) {
    const std::vector<Run> swatch =
        Runs(column(Device(geometry.legend.left + 2.0, ratio)), Device(geometry.legend.top, ratio),
             Device(geometry.legend.bottom, ratio), ToQRgb(backdrop.series[0].colour));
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

// The chart's layout as the widget lays it out: text measured at the widget's logical dpi.
ChartGeometry GeometryOn(const QWidget& widget, TChart& chart) {
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  scratch.setDotsPerMeterX(static_cast<int>(std::lround(widget.logicalDpiX() / 0.0254)));
  scratch.setDotsPerMeterY(static_cast<int>(std::lround(widget.logicalDpiY() / 0.0254)));
  QPainter painter(&scratch);
  loopchart::qt::QtCanvas metrics(painter);
  return loopchart::chart::LayoutChart(
      chart.Scene().backdrop, metrics,
      {static_cast<double>(widget.width()), static_cast<double>(widget.height())});
}

const double kRatios[] = {1.0, 1.25, 1.5, 1.75, 2.0};

TEST_F(WindowTest, EveryLineOfOneLogicalPixelHasOneDeviceWidthAtEachPixelRatio) {
  form->Timer1->SetEnabled(false);
  const ChartBackdrop backdrop = form->Chart1->Scene().backdrop;
  const ChartGeometry geometry = Geometry();
  for (const double ratio : kRatios) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const QImage image = loopchart::qt::RenderChartImage(*form->Chart1, QSize(737, 393), ratio)
                             .convertToFormat(QImage::Format_RGB32);
    ExpectCrispLines(image, backdrop, geometry, ratio);
  }
}

// On a real screen at the scale the process was started with (QT_SCALE_FACTOR): the chart's
// pixels as the window system holds them.
TEST_F(WindowTest, TheScreenShowsEveryLineOfTheChartAtOneWidth) {
  form->Timer1->SetEnabled(false);
  QWidget& chart = *Widget(*form->Chart1);
  ASSERT_EQ(chart.size(), QSize(737, 393));
  Settle();
  QWidget& window = *chart.window();
  const QPoint at = chart.mapTo(&window, QPoint(0, 0));
  const double ratio = chart.devicePixelRatioF();
  if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
    ASSERT_EQ(ratio, std::stod(scale)) << "the scale the process was started with";
  }
  const ChartGeometry geometry = GeometryOn(chart, *form->Chart1);
  const ChartBackdrop backdrop = form->Chart1->Scene().backdrop;
  QImage shown;
  // Polled: the window system shows the first frame a moment after the window is exposed.
  const bool painted = WaitUntil([&] {
    shown = window.screen()
                ->grabWindow(window.winId(), at.x(), at.y(), chart.width(), chart.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
    const RectF& plot = geometry.plot;
    const RectF frame_left =
        *DeviceLineArea({plot.left + 0.5, plot.top}, {plot.left + 0.5, plot.bottom}, 1.0, ratio);
    const int x = static_cast<int>(frame_left.left);
    const int y = Device(plot.top + 100.0, ratio);
    return shown.valid(x, y) && shown.pixel(x, y) == ToQRgb(backdrop.axis);
  });
  ASSERT_TRUE(painted) << "no frame on the screen";
  ExpectCrispLines(shown, backdrop, geometry, ratio);
}

}  // namespace

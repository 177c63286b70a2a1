// The chart's lines of one logical pixel at fractional scales, read back as pixels: every grid
// line, frame edge, tick mark and legend line is max(1, round(ratio)) device pixels wide, and
// the dots at the ranges' ends stay whole inside the frame.
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "chart/ChartRender.h"
#include "chart/qt/ChartImage.h"
#include "chart/tests/CrispLines.h"
#include "components/Canvas.h"
#include "tests/WindowFixture.h"

namespace {

using loopchart::chart::ChartBackdrop;
using loopchart::chart::ChartGeometry;

using loopchart::chart::testing_support::Colour;
using loopchart::chart::testing_support::ColourOf;
using loopchart::chart::testing_support::Device;
using loopchart::chart::testing_support::ExpectCrispLines;
using loopchart::chart::testing_support::Picture;
using loopchart::chart::testing_support::PixelRun;
using loopchart::chart::testing_support::Runs;

// `image`, RGB32, as a picture to read lines from; it must outlive the picture.
Picture PictureOf(const QImage& image) {
  return {image.width(), image.height(),
          [&image](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }};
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
    ExpectCrispLines(PictureOf(image), backdrop, geometry, ratio);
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
    return shown.valid(x, y) && (shown.pixel(x, y) & 0xFFFFFFu) == ColourOf(backdrop.axis);
  });
  ASSERT_TRUE(painted) << "no frame on the screen";
  ExpectCrispLines(PictureOf(shown), backdrop, geometry, ratio);

  // The slider's tick marks, on the row that crosses the most of them: one device width each.
  QWidget& slider = *Widget(*form->TrackBar1);
  const QPoint slider_at = slider.mapTo(&window, QPoint(0, 0));
  const QImage marks = window.screen()
                           ->grabWindow(window.winId(), slider_at.x(), slider_at.y(),
                                        slider.width(), slider.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const Colour text =
      ColourOf({static_cast<std::uint8_t>(slider.palette().color(QPalette::WindowText).red()),
                static_cast<std::uint8_t>(slider.palette().color(QPalette::WindowText).green()),
                static_cast<std::uint8_t>(slider.palette().color(QPalette::WindowText).blue())});
  std::vector<PixelRun> most;
  for (int y = 0; y < marks.height(); ++y) {
    std::vector<PixelRun> runs =
        Runs([&](int x) { return marks.pixel(x, y) & 0xFFFFFFu; }, 0, marks.width(), text);
    if (runs.size() > most.size()) most = std::move(runs);
  }
  EXPECT_EQ(most.size(), 21u) << "a mark at 1, every 10 after it, and at 200";
  for (const PixelRun& mark : most) {
    EXPECT_EQ(mark.length, DeviceLineWidth(1.0, ratio)) << "mark at " << mark.start;
  }
}

}  // namespace

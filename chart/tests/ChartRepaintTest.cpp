// What a chart asks its window to repaint: after new values that leave the axes' ranges as they
// were, only the plot, where the series are drawn; after any other change, everything.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartRender.h"
#include "chart/Series.h"
#include "chart/tests/RecordingCanvas.h"
#include "components/Form.h"
#include "components/null/NullBackend.h"
#include "signal/ScrollStep.h"

namespace {

using loopchart::backend::NullBackend;
using loopchart::chart::testing_support::RecordingCanvas;

constexpr SizeF kSize{737.0, 393.0};

class ChartRepaintTest : public testing::Test {
 protected:
  void SetUp() override {
    chart->SetParent(&form);
    series->SetParentChart(chart);
    for (int i = 0; i < 250; ++i) series->AddY(i % 10 - 4.5);
    form.Show();
    Asked().clear();
  }
  void TearDown() override { Asked().clear(); }
  // A window's repaint of the whole chart, after which the chart has asked for nothing yet.
  void Paint() {
    RecordingCanvas canvas;
    chart->PeerPaint(canvas, kSize);
    Asked().clear();
  }
  RectF Plot() {
    RecordingCanvas canvas;
    return loopchart::chart::LayoutChart(chart->Scene().backdrop, canvas, kSize).plot;
  }
  static std::vector<std::optional<RectF>>& Asked() {
    return NullBackend::Instance().repaints_asked;
  }

  TForm form{nullptr};
  TChart* chart = new TChart(&form);
  TLineSeries* series = new TLineSeries(&form);
};

TEST_F(ChartRepaintTest, ATickAsksForThePlotAloneOnceAFrameIsShown) {
  loopchart::signal::ScrollOneSample(*series);
  ASSERT_FALSE(Asked().empty());
  EXPECT_EQ(Asked().back(), std::nullopt) << "nothing shown yet: everything is asked for";

  Paint();
  for (int tick = 0; tick < 3; ++tick) loopchart::signal::ScrollOneSample(*series);
  EXPECT_EQ(Asked(), std::vector<std::optional<RectF>>(3, Plot()));

  chart->BottomAxis().SetMinMax(0.0, 498.0);
  Paint();
  loopchart::signal::ScrollOneSample(*series);
  EXPECT_EQ(Asked(), std::vector<std::optional<RectF>>{Plot()}) << "also while the axis is fixed";
}

struct Change {
  const char* name;
  void (*apply)(TChart& chart, TLineSeries& series);
};

class EveryOtherChange : public ChartRepaintTest, public testing::WithParamInterface<Change> {};

TEST_P(EveryOtherChange, AsksForEverything) {
  Paint();
  GetParam().apply(*chart, *series);
  ASSERT_FALSE(Asked().empty());
  EXPECT_EQ(Asked().back(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EveryOtherChange,
    testing::Values(
        Change{"AxisZoomed",
               [](TChart& chart, TLineSeries&) { chart.BottomAxis().SetMinMax(0.0, 100.0); }},
        // The automatic axes follow the data's extent: their labels change.
        Change{"ValuesBeyondTheExtent", [](TChart&, TLineSeries& series) { series.AddY(100.0); }},
        Change{"PointsRemoved", [](TChart&, TLineSeries& series) { series.Delete(200, 50, true); }},
        Change{"PaletteChanged",
               [](TChart& chart, TLineSeries&) { chart.SetColorPaletteIndex(2); }},
        // The legend shows the series' colour too.
        Change{"SeriesRecoloured",
               [](TChart&, TLineSeries& series) { series.SetSeriesColor(RGBColor(255, 0, 0)); }},
        // A tick after a change not yet shown: the frame still to come repaints everything.
        Change{"TickAfterAZoom",
               [](TChart& chart, TLineSeries& series) {
                 chart.BottomAxis().SetMinMax(0.0, 100.0);
                 loopchart::signal::ScrollOneSample(series);
               }}),
    [](const testing::TestParamInfo<Change>& change) { return change.param.name; });

}  // namespace

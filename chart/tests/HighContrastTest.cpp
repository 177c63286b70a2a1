// The chart in a high-contrast scheme: the system's colours, legible texts and series, a grid
// dimmer than the data; outside high contrast the chart's own colours.
#include "chart/HighContrast.h"

#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "components/Colors.h"
#include "components/null/NullBackend.h"

namespace {

using loopchart::chart::ChartBackdrop;
using loopchart::chart::kGridContrast;
using loopchart::chart::kLegibleContrast;
using loopchart::chart::SeriesStyle;
using loopchart::chart::SystemScheme;
using loopchart::chart::UseHighContrastScheme;

constexpr Rgb kBlack{0, 0, 0, 255};
constexpr Rgb kWhite{255, 255, 255, 255};
constexpr Rgb kCalmBlue{68, 102, 163, 255};  // palette 13's first colour

// Two series in the chart's own colours, a light grey grid, a grey axis, on a white window.
ChartBackdrop OwnColours() {
  ChartBackdrop backdrop;
  backdrop.background = kWhite;
  backdrop.plot_background = kWhite;
  backdrop.text = kBlack;
  backdrop.axis = {128, 128, 128, 255};
  backdrop.grid = {224, 224, 224, 255};
  backdrop.series = {SeriesStyle{"one", kCalmBlue}, SeriesStyle{"two", {221, 132, 82, 255}}};
  return backdrop;
}

TEST(HighContrastScheme, DrawsInTheSystemsColoursWithLegibleDataAndADimmerGrid) {
  struct Case {
    const char* name;
    SystemScheme scheme;
    Rgb text;          // what texts, frame and axes are drawn in
    Rgb first_series;  // the first series' colour
  };
  const Case cases[] = {
      // Windows' "High Contrast Black" and "High Contrast White".
      {"WhiteOnBlack", {kBlack, kWhite, {26, 235, 255, 255}}, kWhite, {26, 235, 255, 255}},
      {"BlackOnWhite", {kWhite, kBlack, {55, 0, 110, 255}}, kBlack, {55, 0, 110, 255}},
      {"YellowOnDarkBlue",
       {{0, 0, 64, 255}, {255, 255, 0, 255}, {0, 255, 0, 255}},
       {255, 255, 0, 255},
       {0, 255, 0, 255}},
      {"HighlightTooFaint", {kBlack, kWhite, {0, 0, 160, 255}}, kWhite, kWhite},
      {"TextTooFaintOnDark",
       {{20, 20, 20, 255}, {70, 70, 70, 255}, {0, 0, 160, 255}},
       kWhite,
       kWhite},
      {"TextTooFaintOnLight",
       {{230, 230, 230, 255}, {180, 180, 180, 255}, {0, 0, 160, 255}},
       kBlack,
       {0, 0, 160, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartBackdrop backdrop = OwnColours();
    UseHighContrastScheme(backdrop, c.scheme);
    const Rgb window = c.scheme.window;
    EXPECT_EQ(backdrop.background, window);
    EXPECT_EQ(backdrop.plot_background, window);
    EXPECT_EQ(backdrop.text, c.text);
    EXPECT_EQ(backdrop.axis, c.text);
    EXPECT_EQ(backdrop.series[0].colour, c.first_series);
    EXPECT_EQ(backdrop.series[1].colour, c.text) << "the second series in the text colour";
    for (const SeriesStyle& series : backdrop.series) {
      EXPECT_GE(ContrastRatio(series.colour, window), kLegibleContrast) << series.title;
      EXPECT_GT(ContrastRatio(series.colour, window), ContrastRatio(backdrop.grid, window))
          << series.title << " stronger than the grid";
    }
    EXPECT_GE(ContrastRatio(backdrop.text, window), kLegibleContrast);
    EXPECT_NEAR(ContrastRatio(backdrop.grid, window), kGridContrast, 0.1) << "a visible grid";
    EXPECT_EQ(backdrop.series[0].title, "one") << "only the colours change";
  }
}

// Through the chart: the backend's report decides, and the chart's own colours stand outside it.
TEST(HighContrastScheme, TheChartFollowsTheBackendsReport) {
  auto& backend = loopchart::backend::NullBackend::Instance();
  TChart chart(nullptr);
  TLineSeries* series = new TLineSeries(&chart);
  series->SetParentChart(&chart);
  chart.SetColorPaletteIndex(13);
  const ChartBackdrop own = chart.Scene().backdrop;
  ASSERT_EQ(own.series.at(0).colour, kCalmBlue);
  EXPECT_EQ(own.grid, (Rgb{224, 224, 224, 255}));

  backend.high_contrast = true;
  const ChartBackdrop contrasted = chart.Scene().backdrop;
  backend.high_contrast = false;
  EXPECT_EQ(contrasted.background, backend.SystemColour(SystemColorIndex::Window));
  EXPECT_EQ(contrasted.text, backend.SystemColour(SystemColorIndex::WindowText));
  // The window-free backend's highlight, #0078D7, has 4.49:1 on its white window: too faint.
  EXPECT_EQ(contrasted.series.at(0).colour, backend.SystemColour(SystemColorIndex::WindowText));
  EXPECT_NE(contrasted.grid, own.grid);

  EXPECT_EQ(chart.Scene().backdrop, own) << "and back";
}

}  // namespace

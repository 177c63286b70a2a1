#pragma once

#include "chart/ChartRender.h"
#include "components/Canvas.h"

namespace loopchart::chart {

// The system's colours a chart is drawn in while the system is in a high-contrast mode.
struct SystemScheme {
  Rgb window;
  Rgb window_text;
  Rgb highlight;
};

// The contrast against the background below which text and series are not legible (the
// guidelines' 4.5:1), and the grid's, which stays below it so the data stand out.
inline constexpr double kLegibleContrast = 4.5;
inline constexpr double kGridContrast = 3.0;

// Redraws `backdrop` in the system's high-contrast scheme, whatever the stored layout and the
// palette give it:
// - background and plot: the window colour;
// - texts, frame, axes and ticks: the window-text colour, or black or white (whichever stands
//   out more) when the scheme's text has less than kLegibleContrast against its window;
// - the series, in turn: the highlight colour and the text colour, each only where it has
//   kLegibleContrast, so one series is always in the highlight colour where that is legible;
// - the grid: the window colour mixed towards the text colour until it has kGridContrast
//   against the window, visible but dimmer than every series.
void UseHighContrastScheme(ChartBackdrop& backdrop, const SystemScheme& scheme);

}  // namespace loopchart::chart

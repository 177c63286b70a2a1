#include "chart/HighContrast.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "components/Colors.h"

namespace loopchart::chart {
namespace {

Rgb Mix(Rgb from, Rgb to, double share) {
  const auto channel = [share](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * share));
  };
  return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
          255};
}

// The colour between `background` and `ink` with `contrast` against the background; the ink
// itself when it has no more than that. Contrast grows from 1 at the background to the ink's
// own, so halving the interval finds it.
Rgb TowardsContrast(Rgb background, Rgb ink, double contrast) {
  if (ContrastRatio(background, ink) <= contrast) return ink;
  double low = 0.0;   // too faint
  double high = 1.0;  // at least `contrast`
  for (int step = 0; step < 16; ++step) {
    const double middle = (low + high) / 2.0;
    (ContrastRatio(background, Mix(background, ink, middle)) < contrast ? low : high) = middle;
  }
  return Mix(background, ink, high);
}

Rgb LegibleText(const SystemScheme& scheme) {
  if (ContrastRatio(scheme.window, scheme.window_text) >= kLegibleContrast) {
    return scheme.window_text;
  }
  constexpr Rgb kBlack{0, 0, 0, 255};
  constexpr Rgb kWhite{255, 255, 255, 255};
  return ContrastRatio(scheme.window, kBlack) >= ContrastRatio(scheme.window, kWhite) ? kBlack
                                                                                      : kWhite;
}

}  // namespace

void UseHighContrastScheme(ChartBackdrop& backdrop, const SystemScheme& scheme) {
  const Rgb text = LegibleText(scheme);
  backdrop.background = scheme.window;
  backdrop.plot_background = scheme.window;
  backdrop.text = text;
  backdrop.axis = text;
  backdrop.grid = TowardsContrast(scheme.window, text, kGridContrast);
  const bool highlight_legible = ContrastRatio(scheme.window, scheme.highlight) >= kLegibleContrast;
  for (std::size_t i = 0; i < backdrop.series.size(); ++i) {
    const bool highlighted = highlight_legible && i % 2 == 0;
    backdrop.series[i].colour = highlighted ? scheme.highlight : text;
  }
}

}  // namespace loopchart::chart

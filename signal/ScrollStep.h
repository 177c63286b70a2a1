#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "signal/SeriesModel.h"

namespace loopchart::signal {

// What one scroll step needs of a series.
template <class S>
concept ScrollableSeries = requires(S& series, const S& view) {
  { view.YValue(0) } -> std::convertible_to<double>;
  series.BeginUpdate();
  series.AddY(0.0, std::string_view{}, std::int32_t{});
  series.Delete(0, 1, true);
  series.EndUpdate();
};

// One tick of the endless loop: the first sample moves to the end and X is
// renumbered, all inside one update bracket, so the series announces one change
// and its 251-point middle state is never seen. The bracket is closed even
// when a step throws, so a failed tick cannot leave the series silent forever.
template <ScrollableSeries S>
void ScrollOneSample(S& series) {
  const double first = series.YValue(0);
  series.BeginUpdate();
  try {
    series.AddY(first, std::string_view{}, kSeriesOwnColour);
    series.Delete(0, 1, true);
  } catch (...) {
    series.EndUpdate();
    throw;
  }
  series.EndUpdate();
}

}  // namespace loopchart::signal

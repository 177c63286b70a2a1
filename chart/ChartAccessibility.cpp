// What a chart tells assistive technology about itself.
#include <charconv>
#include <cmath>
#include <string>

#include "chart/Chart.h"
#include "chart/Series.h"

namespace {

// A value as it is read out: at most two decimals, no trailing zeros, never "-0"; beyond
// 10^15 in six significant digits.
std::string Spoken(double value) {
  double rounded = std::round(value * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;
  char text[32];
  const bool fixed = std::fabs(rounded) < 1e15;
  const auto [end, error] =
      fixed ? std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 2)
            : std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  std::string result(text, error == std::errc() ? end : text);
  if (fixed && result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result;
}

std::string Range(double low, double high) { return Spoken(low) + " to " + Spoken(high); }

}  // namespace

std::string TChart::DefaultAccessibleName() const {
  std::string name;
  if (Title.Visible) {
    for (const std::string& line : Title.Text) {
      if (line.empty()) continue;
      if (!name.empty()) name += ' ';
      name += line;
    }
  }
  return name.empty() ? Name() : name;
}

// "Series1, 250 points. Horizontal axis shown: 0 to 249. Values: -1 to 1."
std::string TChart::AccessibleDescription() const {
  if (series_.empty()) return "No series.";
  std::string text;
  bool any_points = false;
  for (const TChartSeries* series : series_) {
    if (!text.empty()) text += "; ";
    const int count = series->Count();
    text += series->Title() + ", " +
            (count == 0   ? std::string("no points")
             : count == 1 ? std::string("1 point")
                          : std::to_string(count) + " points");
    any_points = any_points || count > 0;
  }
  const loopchart::chart::AxisRange shown = bottom_axis_.Range();
  text += ". Horizontal axis shown: " + Range(shown.minimum, shown.maximum) + ".";
  if (any_points) {
    const loopchart::chart::AxisRange values = DataExtent(false);
    text += " Values: " + Range(values.minimum, values.maximum) + ".";
  }
  return text;
}

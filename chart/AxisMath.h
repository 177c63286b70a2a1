#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace loopchart::chart {

struct AxisRange {
  double minimum = 0.0;
  double maximum = 0.0;
  friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// Maps axis values linearly onto a pixel interval and back. `pixel_at_minimum`
// may be larger than `pixel_at_maximum` (a vertical axis grows upwards). An
// empty value range (minimum == maximum) maps every value to the middle of the
// pixel interval instead of dividing by zero.
class AxisMapping {
 public:
  AxisMapping() = default;
  AxisMapping(AxisRange range, double pixel_at_minimum, double pixel_at_maximum);

  // Inline, and from terms worked out once: a frame maps every point of every series.
  double ToPixel(double value) const {
    if (degenerate_ || std::isnan(value)) return middle_;
    // Both halved: exact for normal numbers, and no overflow across the whole double range.
    const double fraction = (0.5 * value - half_minimum_) / half_span_;
    const double pixel = pixel_at_minimum_ + fraction * pixel_span_;
    if (std::isnan(pixel)) return middle_;  // an infinite fraction times an empty pixel interval
    constexpr double kLimit = std::numeric_limits<double>::max();
    return std::clamp(pixel, -kLimit, kLimit);
  }
  double ToValue(double pixel) const;
  AxisRange Range() const { return range_; }

 private:
  AxisRange range_{0.0, 1.0};
  double pixel_at_minimum_ = 0.0;
  double pixel_at_maximum_ = 1.0;
  // Worked out from the above by the constructor.
  double half_minimum_ = 0.0;  // 0.5 x range_.minimum
  double half_span_ = 0.5;     // half the value range, without overflow
  double pixel_span_ = 1.0;    // pixel_at_maximum_ - pixel_at_minimum_
  double middle_ = 0.5;        // of the pixel interval
  bool degenerate_ = false;    // an empty or unbounded value range: every value maps to middle_
};

// The label step for `range` on an axis `pixel_length` long whose labels need
// `min_label_spacing` pixels each: 1, 2 or 5 times a power of ten, the
// smallest such step that fits. Always positive and finite.
double NiceStep(AxisRange range, double pixel_length, double min_label_spacing);

// The multiples of `step` inside `range` (ends included), ascending; at most
// a few hundred values whatever the input.
std::vector<double> TickValues(AxisRange range, double step);

// A tick label: as few decimals as `step` needs ("800", "2.5", "0.25"), never "-0".
std::string FormatTickLabel(double value, double step);

}  // namespace loopchart::chart

#pragma once

#include <functional>
#include <utility>

#include "chart/AxisMath.h"

// One axis of a chart: its limits and its automatic switches, and nothing of the chart.
//
// An automatic end is the extent of the chart's data along the axis. The chart gives the axis
// that extent (SetDataExtent) on every announced change of its data, so Minimum and Maximum are
// current whenever they are read, also before the first draw; inside a series' update bracket
// they are those of the points before it, until it closes. SetMinMax fixes both limits
// (swapping them when given reversed), switches Automatic, AutomaticMinimum and
// AutomaticMaximum off for good, and calls `changed` (the chart redraws) only when a limit really
// changed; a change of a switch always calls it.
class TChartAxis {
 public:
  TChartAxis(bool horizontal, std::function<void()> changed)
      : horizontal_(horizontal), changed_(std::move(changed)) {}
  TChartAxis(const TChartAxis&) = delete;
  TChartAxis& operator=(const TChartAxis&) = delete;

  bool Horizontal() const { return horizontal_; }
  bool Automatic() const { return automatic_; }
  bool AutomaticMinimum() const { return automatic_minimum_; }
  bool AutomaticMaximum() const { return automatic_maximum_; }
  void SetAutomatic(bool automatic);
  void SetAutomaticMinimum(bool automatic);
  void SetAutomaticMaximum(bool automatic);

  double Minimum() const { return MinimumIsAutomatic() ? data_extent_.minimum : minimum_; }
  double Maximum() const { return MaximumIsAutomatic() ? data_extent_.maximum : maximum_; }
  void SetMinMax(double minimum, double maximum);

  // Both limits.
  loopchart::chart::AxisRange Range() const { return RangeFor(data_extent_); }
  // Both limits were the data's extent `extent`: the automatic ends take it.
  loopchart::chart::AxisRange RangeFor(loopchart::chart::AxisRange extent) const {
    return {MinimumIsAutomatic() ? extent.minimum : minimum_,
            MaximumIsAutomatic() ? extent.maximum : maximum_};
  }

  // For the chart: the extent of its data along this axis. Calls no `changed`: the chart that
  // gives it redraws as the data's change needs.
  void SetDataExtent(loopchart::chart::AxisRange extent) { data_extent_ = extent; }

 private:
  bool MinimumIsAutomatic() const { return automatic_ || automatic_minimum_; }
  bool MaximumIsAutomatic() const { return automatic_ || automatic_maximum_; }
  void Changed() const {
    if (changed_) changed_();
  }

  bool horizontal_;
  std::function<void()> changed_;
  bool automatic_ = true;
  bool automatic_minimum_ = true;
  bool automatic_maximum_ = true;
  double minimum_ = 0.0;
  double maximum_ = 0.0;
  loopchart::chart::AxisRange data_extent_;
};

#pragma once

#include "chart/AxisMath.h"

class TChart;

// One axis of a chart.
//
// While automatic, Minimum and Maximum are the extent of the chart's data
// along the axis, current whenever they are read (also before the first
// draw). SetMinMax fixes both limits (swapping them when given reversed),
// switches Automatic, AutomaticMinimum and AutomaticMaximum off for good, and
// has the chart redrawn only when a limit really changed.
class TChartAxis {
 public:
  TChartAxis(TChart& chart, bool horizontal) : chart_(chart), horizontal_(horizontal) {}
  TChartAxis(const TChartAxis&) = delete;
  TChartAxis& operator=(const TChartAxis&) = delete;

  bool Horizontal() const { return horizontal_; }
  bool Automatic() const { return automatic_; }
  bool AutomaticMinimum() const { return automatic_minimum_; }
  bool AutomaticMaximum() const { return automatic_maximum_; }
  void SetAutomatic(bool automatic);
  void SetAutomaticMinimum(bool automatic);
  void SetAutomaticMaximum(bool automatic);

  double Minimum() const;
  double Maximum() const;
  void SetMinMax(double minimum, double maximum);

  // Both limits, reading the data's extent at most once.
  loopchart::chart::AxisRange Range() const;

 private:
  bool MinimumIsAutomatic() const { return automatic_ || automatic_minimum_; }
  bool MaximumIsAutomatic() const { return automatic_ || automatic_maximum_; }

  TChart& chart_;
  bool horizontal_;
  bool automatic_ = true;
  bool automatic_minimum_ = true;
  bool automatic_maximum_ = true;
  double minimum_ = 0.0;
  double maximum_ = 0.0;
};

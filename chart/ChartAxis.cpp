#include "chart/ChartAxis.h"

#include <utility>

#include "chart/Chart.h"

using loopchart::chart::AxisRange;

void TChartAxis::SetAutomatic(bool automatic) {
  automatic_ = automatic;
  chart_.AxisChanged();
}

void TChartAxis::SetAutomaticMinimum(bool automatic) {
  automatic_minimum_ = automatic;
  chart_.AxisChanged();
}

void TChartAxis::SetAutomaticMaximum(bool automatic) {
  automatic_maximum_ = automatic;
  chart_.AxisChanged();
}

double TChartAxis::Minimum() const {
  return MinimumIsAutomatic() ? chart_.DataExtent(horizontal_).minimum : minimum_;
}

double TChartAxis::Maximum() const {
  return MaximumIsAutomatic() ? chart_.DataExtent(horizontal_).maximum : maximum_;
}

AxisRange TChartAxis::Range() const {
  if (!MinimumIsAutomatic() && !MaximumIsAutomatic()) return {minimum_, maximum_};
  const AxisRange extent = chart_.DataExtent(horizontal_);
  return {MinimumIsAutomatic() ? extent.minimum : minimum_,
          MaximumIsAutomatic() ? extent.maximum : maximum_};
}

void TChartAxis::SetMinMax(double minimum, double maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  const bool changed = minimum != Minimum() || maximum != Maximum();
  automatic_ = false;
  automatic_minimum_ = false;
  automatic_maximum_ = false;
  minimum_ = minimum;
  maximum_ = maximum;
  if (changed) chart_.AxisChanged();
}

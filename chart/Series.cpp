#include "chart/Series.h"

#include <stdexcept>

#include "chart/Chart.h"
#include "chart/Palette.h"
#include "components/Exception.h"

namespace {

template <class Operation>
auto Checked(Operation&& operation) {
  try {
    return operation();
  } catch (const std::out_of_range& e) {
    throw Exception(e.what());
  }
}

}  // namespace

TChartSeries::TChartSeries(TComponent* owner) : TComponent(owner) {}

TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TChart* chart) {
  if (chart == parent_chart_) return;
  if (parent_chart_ != nullptr) parent_chart_->RemoveSeries(this);
  parent_chart_ = chart;
  if (parent_chart_ != nullptr) parent_chart_->AddSeries(this);
}

void TChartSeries::SetParentComponent(TComponent* parent) {
  auto* chart = dynamic_cast<TChart*>(parent);
  if (chart == nullptr) TComponent::SetParentComponent(parent);
  SetParentChart(chart);
}

void TChartSeries::SetSeriesColor(TColor colour) {
  series_color_ = colour;
  // The colour shows in the legend as well as in the plot.
  if (parent_chart_ != nullptr) parent_chart_->Invalidate();
}

TColor TChartSeries::Color() const {
  if (series_color_ != clDefault) return series_color_;
  const int palette = parent_chart_ != nullptr ? parent_chart_->ColorPaletteIndex() : 0;
  const int index = parent_chart_ != nullptr ? parent_chart_->SeriesIndex(this) : 0;
  return PaletteColor(palette, index);
}

double TChartSeries::YValue(int index) const {
  return Checked([&] { return SeriesModel::YValue(index); });
}

double TChartSeries::XValue(int index) const {
  return Checked([&] { return SeriesModel::XValue(index); });
}

void TChartSeries::Delete(int start, int quantity, bool remove_gap) {
  Checked([&] { SeriesModel::Delete(start, quantity, remove_gap); });
}

void TChartSeries::LoadPointData(std::span<const std::uint8_t> bytes) {
  try {
    AssignPoints(loopchart::signal::DecodePointData(bytes));
  } catch (const loopchart::signal::PointDataError& e) {
    throw Exception(e.what());
  }
}

void TChartSeries::DataChanged() {
  if (parent_chart_ != nullptr) parent_chart_->SeriesChanged(*this);
}

double TSeriesPointer::MarkDiameter() const {
  if (!Visible || Style == TSeriesPointerStyle::psNothing) return 0.0;
  if (Style == TSeriesPointerStyle::psSmallDot) return 3.0;
  return 2.0 * HorizSize + 1.0;
}

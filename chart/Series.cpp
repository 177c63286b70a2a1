#include "chart/Series.h"

#include <stdexcept>

#include "chart/Chart.h"
#include "chart/Palette.h"
#include "components/Exception.h"
#include "components/LayoutBinding.h"
#include "components/LayoutValueReaders.h"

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

// ---- The stored layout's settings ----

namespace {

ValueOrder OrderFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<ValueOrder>(value, {{"loNone", ValueOrder::None},
                                                     {"loAscending", ValueOrder::Ascending},
                                                     {"loDescending", ValueOrder::Descending}});
}

TSeriesPointerStyle PointerStyleFrom(const LayoutValue& value) {
  using P = TSeriesPointerStyle;
  return loopchart::layout::Enum<P>(value, {{"psRectangle", P::psRectangle},
                                            {"psCircle", P::psCircle},
                                            {"psTriangle", P::psTriangle},
                                            {"psDownTriangle", P::psDownTriangle},
                                            {"psCross", P::psCross},
                                            {"psDiagCross", P::psDiagCross},
                                            {"psStar", P::psStar},
                                            {"psDiamond", P::psDiamond},
                                            {"psSmallDot", P::psSmallDot},
                                            {"psNothing", P::psNothing}});
}

}  // namespace

const LayoutPropertyTable& TChartSeries::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    using S = TChartSeries;
    LayoutPropertyTable t;
    t.Add<S>("SeriesColor", Setting<&S::SetSeriesColor, loopchart::layout::Color>{})
        .Add<S>("Title", Setting<&S::SetTitle, String>{})
        .Add<S>("Marks.Visible", [](S& s, const LayoutValue& v) { s.Marks.Visible = Boolean(v); })
        .Add<S>("Marks.Arrow.Visible",
                [](S& s, const LayoutValue& v) { s.Marks.Arrow.Visible = Boolean(v); })
        .Add<S>("Marks.Callout.Brush.Color",
                [](S& s, const LayoutValue& v) {
                  s.Marks.Callout.Brush.Color = loopchart::layout::Color(v);
                })
        .Add<S>("Marks.Callout.Arrow.Visible",
                [](S& s, const LayoutValue& v) { s.Marks.Callout.Arrow.Visible = Boolean(v); })
        .Add<S>("Marks.DrawEvery",
                [](S& s, const LayoutValue& v) { s.Marks.DrawEvery = IntegerAtLeast(v, 0); })
        .Add<S>("XValues.Name", [](S& s, const LayoutValue& v) { s.XValues().Name = String(v); })
        .Add<S>("XValues.Order",
                [](S& s, const LayoutValue& v) { s.XValues().Order = OrderFrom(v); })
        .Add<S>("YValues.Name", [](S& s, const LayoutValue& v) { s.YValues().Name = String(v); })
        .Add<S>("YValues.Order",
                [](S& s, const LayoutValue& v) { s.YValues().Order = OrderFrom(v); })
        .Add<S>("Data", Setting<&S::LoadPointData, Bytes>{});
    return t;
  }();
  return table;
}

const LayoutPropertyTable& TLineSeries::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    using S = TLineSeries;
    LayoutPropertyTable t(&TChartSeries::LayoutProperties());
    t.Add<S>("Pointer.Visible", [](S& s, const LayoutValue& v) { s.Pointer.Visible = Boolean(v); })
        .Add<S>("Pointer.Style",
                [](S& s, const LayoutValue& v) { s.Pointer.Style = PointerStyleFrom(v); })
        .Add<S>("Pointer.InflateMargins",
                [](S& s, const LayoutValue& v) { s.Pointer.InflateMargins = Boolean(v); })
        .Add<S>("Pointer.HorizSize",
                [](S& s, const LayoutValue& v) { s.Pointer.HorizSize = Integer(v); })
        .Add<S>("Pointer.VertSize",
                [](S& s, const LayoutValue& v) { s.Pointer.VertSize = Integer(v); })
        .Add<S>("Pointer.Brush.Gradient.EndColor",
                [](S& s, const LayoutValue& v) {
                  s.Pointer.Brush.Gradient.EndColor = loopchart::layout::Color(v);
                })
        .Add<S>("Pointer.Gradient.EndColor", [](S& s, const LayoutValue& v) {
          s.Pointer.Gradient.EndColor = loopchart::layout::Color(v);
        });
    return t;
  }();
  return table;
}

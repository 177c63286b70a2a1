#include "chart/Chart.h"

#include <algorithm>

#include "chart/Series.h"
#include "components/Backend.h"
#include "components/Exception.h"

using loopchart::backend::PlatformColour;
using loopchart::chart::AxisRange;
using loopchart::chart::ChartBackdrop;
using loopchart::chart::ChartGeometry;
using loopchart::chart::ChartScene;
using loopchart::chart::SeriesStyle;

// ---- TChartAxis ----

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

// ---- TChart ----

TChart::TChart(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 400, 250); }

TChart::~TChart() {
  while (!series_.empty()) series_.back()->SetParentChart(nullptr);
}

void TChart::SetColorPaletteIndex(int index) {
  color_palette_index_ = index;
  Invalidate();
}

TChartSeries* TChart::Series(int index) const {
  if (index < 0 || index >= SeriesCount()) {
    throw Exception("Series index " + std::to_string(index) + " is out of range; the chart has " +
                    std::to_string(SeriesCount()) + " series");
  }
  return series_[static_cast<std::size_t>(index)];
}

int TChart::SeriesIndex(const TChartSeries* series) const {
  const auto it = std::find(series_.begin(), series_.end(), series);
  return it == series_.end() ? -1 : static_cast<int>(it - series_.begin());
}

void TChart::AddSeries(TChartSeries* series) {
  if (SeriesIndex(series) < 0) series_.push_back(series);
  Invalidate();
  AccessibleTextChanged();
}

void TChart::RemoveSeries(TChartSeries* series) {
  series_.erase(std::remove(series_.begin(), series_.end(), series), series_.end());
  Invalidate();
  AccessibleTextChanged();
}

void TChart::SeriesChanged(const TChartSeries&) {
  // New values change only the plot, where the series are drawn clipped to it, as long as the
  // axes' ranges stay as the last frame showed them: the layout and all else are theirs.
  if (!shown_plot_.IsEmpty() && bottom_axis_.Range() == shown_bottom_ &&
      left_axis_.Range() == shown_left_) {
    Invalidate(shown_plot_);
  } else {
    Invalidate();
  }
  AccessibleTextChanged();
}

void TChart::AxisChanged() {
  Invalidate();
  AccessibleTextChanged();
}

AxisRange TChart::DataExtent(bool horizontal) const {
  bool any = false;
  AxisRange extent;
  for (const TChartSeries* series : series_) {
    if (series->Count() == 0) continue;
    const auto [low, high] = horizontal ? series->XExtent() : series->YExtent();
    extent.minimum = any ? std::min(extent.minimum, low) : low;
    extent.maximum = any ? std::max(extent.maximum, high) : high;
    any = true;
  }
  return extent;
}

ChartScene TChart::Scene() const {
  ChartScene scene;
  FillScene(scene);
  return scene;
}

void TChart::FillScene(ChartScene& scene) const {
  ChartBackdrop& backdrop = scene.backdrop;
  if (Title.Visible) {
    backdrop.title_lines = Title.Text;
  } else {
    backdrop.title_lines.clear();
  }
  backdrop.font = {"Tahoma", 11, false};
  backdrop.background = PlatformColour(clWindow);
  backdrop.plot_background = PlatformColour(clWindow);
  backdrop.text = PlatformColour(clWindowText);
  backdrop.axis = PlatformColour(clGray);
  backdrop.grid = Rgb{224, 224, 224, 255};
  backdrop.bottom = bottom_axis_.Range();
  backdrop.left = left_axis_.Range();
  backdrop.legend_visible = Legend.Visible;
  backdrop.series.resize(series_.size());
  scene.values.resize(series_.size());
  for (std::size_t i = 0; i < series_.size(); ++i) {
    const TChartSeries* series = series_[i];
    SeriesStyle& style = backdrop.series[i];
    style.title = series->Title();
    style.colour = PlatformColour(series->Color());
    if (const auto* line = dynamic_cast<const TLineSeries*>(series)) {
      style.pointer_diameter = line->Pointer.MarkDiameter();
      style.pointer_visible = style.pointer_diameter > 0.0;
      style.inflate_margins = line->Pointer.InflateMargins;
    } else {
      style.pointer_visible = false;
      style.pointer_diameter = SeriesStyle{}.pointer_diameter;
      style.inflate_margins = SeriesStyle{}.inflate_margins;
    }
    scene.values[i] = {series->XValues().Values, series->YValues().Values};
  }
}

// The scene is refilled in place: a frame reuses the last one's storage.
void TChart::Paint(Canvas& canvas, SizeF size, const RectF& area) {
  ++frames_painted_;
  FillScene(frame_scene_);
  const ChartGeometry geometry = LayoutChart(frame_scene_.backdrop, canvas, size);
  loopchart::chart::DrawChart(frame_scene_, geometry, canvas, area);
  shown_bottom_ = frame_scene_.backdrop.bottom;
  shown_left_ = frame_scene_.backdrop.left;
  shown_plot_ = geometry.plot;
}

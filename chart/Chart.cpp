#include "chart/Chart.h"

#include <algorithm>

#include "chart/HighContrast.h"
#include "chart/Palette.h"
#include "chart/Series.h"
#include "components/Backend.h"
#include "components/Exception.h"
#include "components/LayoutBinding.h"
#include "components/LayoutValueReaders.h"

using loopchart::backend::PlatformColour;
using loopchart::chart::AxisRange;
using loopchart::chart::ChartBackdrop;
using loopchart::chart::ChartGeometry;
using loopchart::chart::ChartScene;
using loopchart::chart::SeriesStyle;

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
  GiveAxesDataExtent();
  Invalidate();
  AccessibleTextChanged();
}

void TChart::RemoveSeries(TChartSeries* series) {
  series_.erase(std::remove(series_.begin(), series_.end(), series), series_.end());
  GiveAxesDataExtent();
  Invalidate();
  AccessibleTextChanged();
}

void TChart::SeriesChanged(const TChartSeries&) {
  GiveAxesDataExtent();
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

void TChart::GiveAxesDataExtent() {
  bottom_axis_.SetDataExtent(DataExtent(true));
  left_axis_.SetDataExtent(DataExtent(false));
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
  if (loopchart::backend::PlatformBackend().HighContrast()) {
    loopchart::chart::UseHighContrastScheme(
        backdrop,
        {PlatformColour(clWindow), PlatformColour(clWindowText), PlatformColour(clHighlight)});
  }
}

// The scene is refilled in place: a frame reuses the last one's storage.
void TChart::Paint(Canvas& canvas, SizeF size, const RectF& area) {
  ++frames_painted_;
  FillScene(frame_scene_);
  const ChartGeometry& geometry = layout_.For(frame_scene_.backdrop, canvas, size);
  loopchart::chart::DrawChart(frame_scene_, geometry, canvas, area);
  shown_bottom_ = frame_scene_.backdrop.bottom;
  shown_left_ = frame_scene_.backdrop.left;
  shown_plot_ = geometry.plot;
}

// ---- The stored layout's settings ----

namespace {

TTeeZoomDirection ZoomDirectionFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TTeeZoomDirection>(
      value, {{"tzdHorizontal", TTeeZoomDirection::tzdHorizontal},
              {"tzdVertical", TTeeZoomDirection::tzdVertical},
              {"tzdBoth", TTeeZoomDirection::tzdBoth}});
}

TPanningMode PanningFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TPanningMode>(value, {{"pmNone", TPanningMode::pmNone},
                                                       {"pmHorizontal", TPanningMode::pmHorizontal},
                                                       {"pmVertical", TPanningMode::pmVertical},
                                                       {"pmBoth", TPanningMode::pmBoth}});
}

int PaletteIndexFrom(const LayoutValue& value) {
  return loopchart::layout::IntegerOneOf(value, PaletteIndices());
}

}  // namespace

const LayoutPropertyTable& TChart::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t(&TControl::LayoutProperties());
    t.Add<TChart>("Title.Text", [](TChart& c, const LayoutValue& v) { c.Title.Text = Strings(v); })
        .Add<TChart>("Title.Visible",
                     [](TChart& c, const LayoutValue& v) { c.Title.Visible = Boolean(v); })
        .Add<TChart>("View3D", [](TChart& c, const LayoutValue& v) { c.View3D = Boolean(v); })
        .Add<TChart>(
            "View3DOptions.Orthogonal",
            [](TChart& c, const LayoutValue& v) { c.View3DOptions.Orthogonal = Boolean(v); })
        .Add<TChart>("Zoom.Allow",
                     [](TChart& c, const LayoutValue& v) { c.Zoom.Allow = Boolean(v); })
        .Add<TChart>(
            "Zoom.Direction",
            [](TChart& c, const LayoutValue& v) { c.Zoom.Direction = ZoomDirectionFrom(v); })
        .Add<TChart>("AllowPanning",
                     [](TChart& c, const LayoutValue& v) { c.AllowPanning = PanningFrom(v); })
        .Add<TChart>("Panning.InsideBounds",
                     [](TChart& c, const LayoutValue& v) { c.Panning.InsideBounds = Boolean(v); })
        .Add<TChart>("Legend.Visible",
                     [](TChart& c, const LayoutValue& v) { c.Legend.Visible = Boolean(v); })
        .Add<TChart>("ColorPaletteIndex",
                     Setting<&TChart::SetColorPaletteIndex, PaletteIndexFrom>{});
    return t;
  }();
  return table;
}

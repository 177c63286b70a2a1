#pragma once

#include <string>
#include <utility>
#include <vector>

#include "chart/ChartAxis.h"
#include "chart/ChartRender.h"
#include "components/Control.h"

class TChartSeries;

struct TChartTitle {
  std::vector<std::string> Text;  // one entry a line
  bool Visible = true;
};

enum class TTeeZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };
enum class TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };

// A chart of series against a bottom and a left axis, drawn flat.
//
// Drawing happens only from the event loop (Paint); a change to a series or
// to an axis range asks for one redraw (Invalidate), and changes before that
// redraw merge into it. Mouse zooming and panning are switches kept for the
// layout: this chart offers neither.
class TChart : public TCustomControl {
 public:
  static constexpr std::string_view kClassName = "TChart";
  std::string_view ClassName() const override { return kClassName; }
  static const LayoutPropertyTable& LayoutProperties();

  explicit TChart(TComponent* owner);
  ~TChart() override;

  TChartTitle Title;
  bool View3D = true;
  struct {
    bool Orthogonal = true;
  } View3DOptions;
  struct {
    bool Allow = true;
    TTeeZoomDirection Direction = TTeeZoomDirection::tzdBoth;
  } Zoom;
  TPanningMode AllowPanning = TPanningMode::pmBoth;
  struct {
    bool InsideBounds = false;
  } Panning;
  struct {
    bool Visible = true;
  } Legend;

  int ColorPaletteIndex() const { return color_palette_index_; }
  void SetColorPaletteIndex(int index);

  TChartAxis& BottomAxis() { return bottom_axis_; }
  const TChartAxis& BottomAxis() const { return bottom_axis_; }
  TChartAxis& LeftAxis() { return left_axis_; }
  const TChartAxis& LeftAxis() const { return left_axis_; }

  int SeriesCount() const { return static_cast<int>(series_.size()); }
  TChartSeries* Series(int index) const;
  int SeriesIndex(const TChartSeries* series) const;

  // The smallest and largest value of all series along one axis; {0, 0} without points.
  loopchart::chart::AxisRange DataExtent(bool horizontal) const;

  // Everything a frame of `size` needs, with the axes' current ranges.
  loopchart::chart::ChartScene Scene() const;

  // A chart, named by its title (by its component name when it has none), described by what it
  // shows: each series' name and number of points, the range of the bottom axis, and the range
  // of the data's values. The description follows every change of those, and only those.
  loopchart::backend::AccessibleRole AccessibleRole() const override {
    return loopchart::backend::AccessibleRole::Chart;
  }
  std::string AccessibleDescription() const override;

  // Counts the frames drawn so far.
  long FramesPainted() const { return frames_painted_; }

  // For TChartSeries.
  void AddSeries(TChartSeries* series);
  void RemoveSeries(TChartSeries* series);
  void SeriesChanged(const TChartSeries& series);

 protected:
  void Paint(Canvas& canvas, SizeF size, const RectF& area) override;
  std::string DefaultAccessibleName() const override;
  bool AccessibleDescriptionPartsChanged() override;

 private:
  // An axis's limit or switch changed.
  void AxisChanged();
  // Resolves the axes' automatic ends: gives each the data's extent along it. Called on every
  // announced change of the data (a series added or removed, a change of a series' points or the
  // close of its update bracket) and only then: drawing reads the extent the axes hold.
  void GiveAxesDataExtent();
  // Brings `scene` up to date in place, reusing its storage (Scene makes a new one).
  void FillScene(loopchart::chart::ChartScene& scene) const;

  int color_palette_index_ = 0;
  TChartAxis bottom_axis_{true, [this] { AxisChanged(); }};
  TChartAxis left_axis_{false, [this] { AxisChanged(); }};
  std::vector<TChartSeries*> series_;
  long frames_painted_ = 0;
  // The scene of the last frame, refilled in place by each frame for its storage.
  loopchart::chart::ChartScene frame_scene_;
  // The frames' layout, with every text's measured size: laid out again only when the scene's
  // backdrop, the size or the canvas's measuring changed.
  loopchart::chart::KeptChartLayout layout_;
  // What the last frame showed that new values can change: the axes' ranges (an automatic one
  // follows the data), and where the plot was. Until a frame has been drawn, no plot.
  loopchart::chart::AxisRange shown_bottom_;
  loopchart::chart::AxisRange shown_left_;
  RectF shown_plot_;
  // What the accessible description was made of at the last change check: each series' title
  // and number of points, the bottom axis's range and the data's values' range.
  struct DescriptionParts {
    std::vector<std::pair<std::string, int>> series;
    loopchart::chart::AxisRange shown;
    loopchart::chart::AxisRange values;
  };
  DescriptionParts described_;
};

#pragma once

#include <string>
#include <string_view>

#include "components/Colors.h"
#include "components/Component.h"
#include "signal/SeriesModel.h"

class LayoutPropertyTable;
class TChart;

// A series' value labels ("marks"). Hidden marks keep their settings.
struct TSeriesMarks {
  bool Visible = true;
  struct {
    bool Visible = true;
  } Arrow;
  struct {
    struct {
      TColor Color = clBlack;
    } Brush;
    struct {
      bool Visible = true;
    } Arrow;
  } Callout;
  int DrawEvery = 1;  // a mark on every DrawEvery-th point
};

using TChartValueList = loopchart::signal::ValueList;
using loopchart::signal::ValueOrder;

// The points of a chart series and how they look.
//
// The data operations are those of the toolkit-free series model; here an
// index out of range is an Exception. Every change, or the whole of an
// update bracket, has the parent chart redrawn once, later, from the loop.
class TChartSeries : public TComponent, public loopchart::signal::SeriesModel {
 public:
  explicit TChartSeries(TComponent* owner);
  ~TChartSeries() override;
  static const LayoutPropertyTable& LayoutProperties();

  TChart* ParentChart() const { return parent_chart_; }
  void SetParentChart(TChart* chart);
  void SetParentComponent(TComponent* parent) override;

  // clDefault: the chart palette's colour for this series.
  TColor SeriesColor() const { return series_color_; }
  void SetSeriesColor(TColor colour);
  // The colour it is drawn in.
  TColor Color() const;
  const std::string& Title() const { return title_.empty() ? Name() : title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  TSeriesMarks Marks;

  double YValue(int index) const;
  double XValue(int index) const;
  void Delete(int start, int quantity = 1, bool remove_gap = false);

  // Replaces the points by the stored point data; throws Exception when it is malformed.
  void LoadPointData(std::span<const std::uint8_t> bytes);

 protected:
  void DataChanged() override;

 private:
  TChart* parent_chart_ = nullptr;
  TColor series_color_ = clDefault;
  std::string title_;
};

enum class TSeriesPointerStyle {
  psRectangle,
  psCircle,
  psTriangle,
  psDownTriangle,
  psCross,
  psDiagCross,
  psStar,
  psDiamond,
  psSmallDot,
  psNothing
};

struct TSeriesPointer {
  bool Visible = false;
  TSeriesPointerStyle Style = TSeriesPointerStyle::psRectangle;
  // Widen the axis margins so the marks at the ends are drawn whole.
  bool InflateMargins = true;
  int HorizSize = 4;
  int VertSize = 4;
  struct {
    struct {
      TColor EndColor = clWhite;
    } Gradient;
  } Brush;
  struct {
    TColor EndColor = clWhite;
  } Gradient;

  // The diameter of the mark drawn on each point, in pixels (0: none).
  double MarkDiameter() const;
};

// A series drawn as a line through its points, with an optional mark on each.
class TLineSeries : public TChartSeries {
 public:
  static constexpr std::string_view kClassName = "TLineSeries";
  std::string_view ClassName() const override { return kClassName; }
  static const LayoutPropertyTable& LayoutProperties();

  using TChartSeries::TChartSeries;

  TSeriesPointer Pointer;
};

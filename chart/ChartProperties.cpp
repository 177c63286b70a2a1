// The settings the stored layout may give the chart classes.
#include "chart/Chart.h"
#include "chart/Palette.h"
#include "chart/Series.h"
#include "components/Layout.h"

using namespace layout;

namespace {

ValueOrder OrderFrom(const LayoutValue& value) {
  return Enum<ValueOrder>(value, {{"loNone", ValueOrder::None},
                                  {"loAscending", ValueOrder::Ascending},
                                  {"loDescending", ValueOrder::Descending}});
}

}  // namespace

const LayoutPropertyTable& TChart::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t(&TControl::LayoutProperties());
    t.Add<TChart>("Title.Text", Stored<TChart>(
                                    [](TChart & c) -> auto& { return c.Title.Text; }, Strings))
        .Add<TChart>("Title.Visible",
                     Stored<TChart>(
                         [](TChart & c) -> auto& { return c.Title.Visible; }, Boolean))
        .Add<TChart>("View3D", Stored<TChart>(
                                   [](TChart & c) -> auto& { return c.View3D; }, Boolean))
        .Add<TChart>("View3DOptions.Orthogonal",
                     Stored<TChart>(
                         [](TChart & c) -> auto& { return c.View3DOptions.Orthogonal; }, Boolean))
        .Add<TChart>("Zoom.Allow", Stored<TChart>(
                                       [](TChart & c) -> auto& { return c.Zoom.Allow; }, Boolean))
        .Add<TChart>("Zoom.Direction",
                     Stored<TChart>(
                         [](TChart & c) -> auto& { return c.Zoom.Direction; },
                         [](const LayoutValue& v) {
                           return Enum<TTeeZoomDirection>(
                               v, {{"tzdHorizontal", TTeeZoomDirection::tzdHorizontal},
                                   {"tzdVertical", TTeeZoomDirection::tzdVertical},
                                   {"tzdBoth", TTeeZoomDirection::tzdBoth}});
                         }))
        .Add<TChart>("AllowPanning", Stored<TChart>(
                                         [](TChart & c) -> auto& { return c.AllowPanning; },
                                         [](const LayoutValue& v) {
                                           return Enum<TPanningMode>(
                                               v, {{"pmNone", TPanningMode::pmNone},
                                                   {"pmHorizontal", TPanningMode::pmHorizontal},
                                                   {"pmVertical", TPanningMode::pmVertical},
                                                   {"pmBoth", TPanningMode::pmBoth}});
                                         }))
        .Add<TChart>("Panning.InsideBounds",
                     Stored<TChart>(
                         [](TChart & c) -> auto& { return c.Panning.InsideBounds; }, Boolean))
        .Add<TChart>("Legend.Visible",
                     Stored<TChart>(
                         [](TChart & c) -> auto& { return c.Legend.Visible; }, Boolean))
        .Add<TChart>("ColorPaletteIndex",
                     Setting(&TChart::SetColorPaletteIndex, [](const LayoutValue& v) {
                       return IntegerOneOf(v, PaletteIndices());
                     }));
    return t;
  }();
  return table;
}

const LayoutPropertyTable& TChartSeries::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    using S = TChartSeries;
    LayoutPropertyTable t;
    t.Add<S>("SeriesColor", Setting(&S::SetSeriesColor, layout::Color))
        .Add<S>("Title", Setting(&S::SetTitle, String))
        .Add<S>("Marks.Visible", Stored<S>(
                                     [](S & s) -> auto& { return s.Marks.Visible; }, Boolean))
        .Add<S>("Marks.Arrow.Visible",
                Stored<S>(
                    [](S & s) -> auto& { return s.Marks.Arrow.Visible; }, Boolean))
        .Add<S>("Marks.Callout.Brush.Color",
                Stored<S>(
                    [](S & s) -> auto& { return s.Marks.Callout.Brush.Color; }, layout::Color))
        .Add<S>("Marks.Callout.Arrow.Visible",
                Stored<S>(
                    [](S & s) -> auto& { return s.Marks.Callout.Arrow.Visible; }, Boolean))
        .Add<S>("Marks.DrawEvery",
                Stored<S>(
                    [](S & s) -> auto& { return s.Marks.DrawEvery; }, AtLeast(0)))
        .Add<S>("XValues.Name", Stored<S>(
                                    [](S & s) -> auto& { return s.XValues().Name; }, String))
        .Add<S>("XValues.Order", Stored<S>(
                                     [](S & s) -> auto& { return s.XValues().Order; }, OrderFrom))
        .Add<S>("YValues.Name", Stored<S>(
                                    [](S & s) -> auto& { return s.YValues().Name; }, String))
        .Add<S>("YValues.Order", Stored<S>(
                                     [](S & s) -> auto& { return s.YValues().Order; }, OrderFrom))
        .Add<S>("Data", Setting(&S::LoadPointData, Bytes));
    return t;
  }();
  return table;
}

const LayoutPropertyTable& TLineSeries::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    using S = TLineSeries;
    LayoutPropertyTable t(&TChartSeries::LayoutProperties());
    t.Add<S>("Pointer.Visible", Stored<S>(
                                    [](S & s) -> auto& { return s.Pointer.Visible; }, Boolean))
        .Add<S>("Pointer.Style", Stored<S>(
                                     [](S & s) -> auto& { return s.Pointer.Style; },
                                     [](const LayoutValue& v) {
                                       using P = TSeriesPointerStyle;
                                       return Enum<P>(v, {{"psRectangle", P::psRectangle},
                                                          {"psCircle", P::psCircle},
                                                          {"psTriangle", P::psTriangle},
                                                          {"psDownTriangle", P::psDownTriangle},
                                                          {"psCross", P::psCross},
                                                          {"psDiagCross", P::psDiagCross},
                                                          {"psStar", P::psStar},
                                                          {"psDiamond", P::psDiamond},
                                                          {"psSmallDot", P::psSmallDot},
                                                          {"psNothing", P::psNothing}});
                                     }))
        .Add<S>("Pointer.InflateMargins",
                Stored<S>(
                    [](S & s) -> auto& { return s.Pointer.InflateMargins; }, Boolean))
        .Add<S>("Pointer.HorizSize",
                Stored<S>(
                    [](S & s) -> auto& { return s.Pointer.HorizSize; }, Integer))
        .Add<S>("Pointer.VertSize", Stored<S>(
                                        [](S & s) -> auto& { return s.Pointer.VertSize; }, Integer))
        .Add<S>(
            "Pointer.Brush.Gradient.EndColor",
            Stored<S>(
                [](S & s) -> auto& { return s.Pointer.Brush.Gradient.EndColor; }, layout::Color))
        .Add<S>("Pointer.Gradient.EndColor",
                Stored<S>(
                    [](S & s) -> auto& { return s.Pointer.Gradient.EndColor; }, layout::Color));
    return t;
  }();
  return table;
}

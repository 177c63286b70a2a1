/*
 * Checks that a form loaded from its layout text ends up with the stored settings, and that a
 * damaged layout is refused with a message a person can act on. The first tests each load a fresh
 * form through LoadedForm and compare the form, slider, chart, series and timer with literal
 * values. The rest start from the good layout text, make an edit, feed the result to a form
 * through TForm1WithLayout and inspect the ELayoutError that comes out. A layout is read only when
 * LoadStoredLayout is called, so a form must be constructed first and loaded second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/LayoutText.h"
#include "ui/MainForm.h"

namespace {

// Returns a form of its own to each caller, so a test can't see state left by another. The
// unique_ptr keeps the form alive while the test holds references to its slider, chart or series.
std::unique_ptr<TForm1> LoadedForm() {
  auto form = std::make_unique<TForm1>(nullptr);
  form->LoadStoredLayout();
  return form;
}

TEST(MainFormLayout, TheFormCarriesItsSettings) {
  const auto form = LoadedForm();
  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->Caption(), "Form1");
  EXPECT_EQ(form->ClientWidth(), 852);
  EXPECT_EQ(form->ClientHeight(), 524);
  EXPECT_EQ(form->Left(), 0);
  EXPECT_EQ(form->Top(), 0);
  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(form->Font().Name, "Tahoma");
  // A negative height is a character height in pixels and a positive one a cell height, so the
  // sign matters: -11 asks for characters 11 pixels high.
  EXPECT_EQ(form->Font().Height, -11);
  EXPECT_EQ(form->Font().Color, clWindowText);
  EXPECT_EQ(form->Font().Charset, TFontCharset::DEFAULT_CHARSET);
  EXPECT_EQ(form->Font().Style, TFontStyles{});
  EXPECT_EQ(form->PixelsPerInch(), 96);
  EXPECT_EQ(form->TextHeight(), 13);
  EXPECT_FALSE(form->OldCreateOrder());
  // Asserted before the lookups so that an extra or missing component stops the test here. The
  // lookups then compare pointers, which shows that the published members and the named components
  // are the same objects and not equal copies.
  ASSERT_EQ(form->ComponentCount(), 4);
  EXPECT_EQ(form->FindComponent("TrackBar1"), form->TrackBar1);
  EXPECT_EQ(form->FindComponent("Chart1"), form->Chart1);
  EXPECT_EQ(form->FindComponent("Series1"), form->Series1);
  EXPECT_EQ(form->FindComponent("Timer1"), form->Timer1);
}

TEST(MainFormLayout, TheSliderCarriesItsSettings) {
  const auto form = LoadedForm();
  const TTrackBar& slider = *form->TrackBar1;
  EXPECT_EQ(slider.Parent(), form.get());
  EXPECT_EQ(slider.Left(), 16);
  EXPECT_EQ(slider.Top(), 471);
  EXPECT_EQ(slider.Width(), 817);
  EXPECT_EQ(slider.Height(), 45);
  // Left and right together make the slider stretch with the form, and bottom without top keeps it
  // at its distance from the lower edge: 524 - 471 - 45 = 8 pixels.
  EXPECT_EQ(slider.Anchors(), (TAnchors{akLeft, akRight, akBottom}));
  EXPECT_TRUE(slider.AlignWithMargins());
  EXPECT_EQ(slider.Min(), 1);
  EXPECT_EQ(slider.Max(), 200);
  EXPECT_EQ(slider.Position(), 100);
  EXPECT_EQ(slider.PageSize(), 10);
  EXPECT_EQ(slider.LineSize(), 1);
  EXPECT_EQ(slider.Frequency(), 10);
  EXPECT_EQ(slider.TickMarks(), TTickMark::tmBottomRight);
  EXPECT_EQ(slider.PositionToolTip(), TPositionToolTip::ptBottom);
  EXPECT_EQ(slider.TabOrder(), 0);
  EXPECT_TRUE(slider.TabStop());
  // Tests only that a handler is attached; it is not called here.
  EXPECT_TRUE(slider.OnChange);
}

TEST(MainFormLayout, TheChartCarriesItsSettings) {
  const auto form = LoadedForm();
  const TChart& chart = *form->Chart1;
  EXPECT_EQ(chart.Parent(), form.get());
  EXPECT_EQ(chart.Left(), 48);
  EXPECT_EQ(chart.Top(), 32);
  EXPECT_EQ(chart.Width(), 737);
  EXPECT_EQ(chart.Height(), 393);
  // With all four anchors the chart grows in both directions and keeps its margins: 852 - 48 - 737
  // = 67 on the right and 524 - 32 - 393 = 99 at the bottom.
  EXPECT_EQ(chart.Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_EQ(chart.Title.Text, std::vector<std::string>{"TChart"});
  EXPECT_FALSE(chart.View3D);
  EXPECT_FALSE(chart.View3DOptions.Orthogonal);
  EXPECT_FALSE(chart.Zoom.Allow);
  EXPECT_EQ(chart.Zoom.Direction, TTeeZoomDirection::tzdHorizontal);
  EXPECT_EQ(chart.AllowPanning, TPanningMode::pmNone);
  EXPECT_TRUE(chart.Panning.InsideBounds);
  EXPECT_EQ(chart.ColorPaletteIndex(), 13);
  EXPECT_EQ(chart.TabOrder(), 1);
  EXPECT_TRUE(chart.TabStop());
  EXPECT_TRUE(chart.OnEnter);
  // Asserted because Series(0) on the next line needs a series to exist.
  ASSERT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(chart.Series(0), form->Series1);
  EXPECT_TRUE(chart.BottomAxis().Automatic());
  EXPECT_TRUE(chart.LeftAxis().Automatic());
  // The axes are automatic, so these ranges are not settings but follow from the loaded samples:
  // 250 points with X running from 0 to 249 give 0 to 249.
  EXPECT_EQ(chart.BottomAxis().Range(), (loopchart::chart::AxisRange{0.0, 249.0}));
  EXPECT_EQ(chart.LeftAxis().Range(), (loopchart::chart::AxisRange{757.5, 1982.5}));
}

TEST(MainFormLayout, TheSeriesCarriesItsSettingsAndTheStoredSamples) {
  const auto form = LoadedForm();
  const TLineSeries& series = *form->Series1;
  EXPECT_EQ(series.ParentChart(), form->Chart1);
  EXPECT_FALSE(series.Marks.Visible);
  EXPECT_TRUE(series.Marks.Arrow.Visible);
  EXPECT_EQ(series.Marks.Callout.Brush.Color, clBlack);
  EXPECT_TRUE(series.Marks.Callout.Arrow.Visible);
  EXPECT_EQ(series.Marks.DrawEvery, 28);
  EXPECT_TRUE(series.Pointer.Visible);
  EXPECT_EQ(series.Pointer.Style, TSeriesPointerStyle::psSmallDot);
  EXPECT_TRUE(series.Pointer.InflateMargins);
  // The number is a colour with blue in the high byte: 10708548 is 0xA36644, so red 68, green 102
  // and blue 163.
  EXPECT_EQ(series.Pointer.Brush.Gradient.EndColor, 10708548);
  EXPECT_EQ(series.Pointer.Gradient.EndColor, 10708548);
  EXPECT_EQ(series.XValues().Name, "X");
  EXPECT_EQ(series.XValues().Order, ValueOrder::Ascending);
  EXPECT_EQ(series.YValues().Name, "Y");
  EXPECT_EQ(series.YValues().Order, ValueOrder::None);
  // The stored setting stays clDefault, while Color() resolves it to a real colour through the
  // chart's palette. Both are checked so that resolving does not overwrite the setting.
  EXPECT_EQ(series.SeriesColor(), clDefault);
  EXPECT_EQ(series.Color(), 10708548) << "the first colour of palette 13";

  // The stored block is decoded a second time here, apart from the form, and serves as the
  // reference for the Y values. X is compared with the index, since the points are numbered from
  // 0.
  const auto stored = loopchart::signal::DecodePointData(loopchart::signal::StoredSeries1Data());
  // Stops the test before the loop if the count is off, as the loop indexes the decoded points by
  // the series' own count.
  ASSERT_EQ(series.Count(), 250);
  for (int i = 0; i < series.Count(); ++i) {
    EXPECT_EQ(series.XValue(i), i);
    EXPECT_EQ(series.YValue(i), stored[static_cast<std::size_t>(i)].y);
  }
  EXPECT_FALSE(series.HasOwnColour(0));
  EXPECT_EQ(series.Label(0), "");
}

TEST(MainFormLayout, TheTimerCarriesItsSettings) {
  const auto form = LoadedForm();
  EXPECT_EQ(form->Timer1->Interval(), 500);
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_TRUE(form->Timer1->OnTimer());
}

// TForm1 with another layout text.
class TForm1WithLayout : public TForm1 {
 public:
  // The base class is constructed before layout_ exists, and a virtual call made there would not
  // reach the override below. The text therefore takes effect only in the later call to
  // LoadStoredLayout.
  TForm1WithLayout(std::string layout) : TForm1(nullptr), layout_(std::move(layout)) {}

 protected:
  // The view points into layout_, so it is valid only as long as this form lives and its text is
  // unchanged.
  std::string_view StoredLayout() const override { return layout_; }

 private:
  std::string layout_;
};

// Changes the first occurrence only, so `from` must be long enough to pick out the intended place.
// If it does not occur, the test is marked as failed and the text comes back unchanged, which
// keeps a stale pattern from passing unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One damaged layout and the error it must cause. `message` is a fragment to be found anywhere in
// the error text, not the whole of it.
struct MalformedLayout {
  const char* name;
  std::string text;
  const char* message;
  int line = 0;  // the line the message must name; 0 where the case does not pin it
};

// The line of the first `needle` in `text`.
int LineOf(const std::string& text, const std::string& needle) {
  const auto at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// A copy of `good` with `from` replaced by `to`, and the line `to` is on.
MalformedLayout Broken(const char* name, const std::string& good, const std::string& from,
                       const std::string& to, const char* message) {
  std::string text = Replaced(good, from, to);
  // Searched in the changed text, so `to` must not occur earlier in it. Where `to` spans several
  // lines, the line is that of its beginning, such as the line that opens an inserted object.
  const int line = LineOf(text, to);
  return {name, std::move(text), message, line};
}

std::vector<MalformedLayout> MalformedLayouts() {
  const std::string good(MainFormLayoutText());
  // The search for the closing bracket starts at the Data property, so a bracket earlier in the
  // text can't be taken for it.
  const auto data_end = good.find(">", good.find("Data = <"));
  std::string truncated_data = good;
  // Two hexadecimal digits make one byte, so the data stays readable but is one byte short: 2004
  // where 250 points need 2005.
  truncated_data.erase(data_end - 2, 2);
  std::string odd_digits = good;
  // Removing a single digit leaves half a byte, which must be reported as an odd digit count and
  // not as a wrong size.
  odd_digits.erase(data_end - 1, 1);
  // The last closing brace is the form's own, so cutting there leaves the inner objects closed and
  // only Form1 open.
  std::string unclosed = good.substr(0, good.rfind('}'));
  return {
      {"Empty", "", "Layout line 1: the layout is empty"},
      {"Unclosed", unclosed, "the object Form1 is not closed"},
      {"MissingEquals", Replaced(good, "Caption = ", "Caption "), "expected \"=\" after Caption"},
      {"UnclosedString", Replaced(good, "\"Form1\"", "\"Form1"), "the string is not closed"},
      {"OtherFormClass", Replaced(good, "Form1: TForm1", "Form1: TForm2"),
       "object Form1: the layout describes a TForm2, expected TForm1"},
      {"UnknownClass", Replaced(good, "TTimer {", "TClock {"),
       "object Timer1: unknown class TClock"},
      {"UnknownProperty", Replaced(good, "Caption =", "Colour = clRed\n  Caption ="),
       "object Form1: unknown property Colour of TForm1"},
      {"UnknownNestedProperty", Replaced(good, "Marks.DrawEvery", "Marks.DrawOften"),
       "object Series1: unknown property Marks.DrawOften of TLineSeries"},
      {"WrongValueKind", Replaced(good, "Position = 100", "Position = high"),
       "object TrackBar1: Position: expected an integer, found an identifier"},
      {"UnknownEnumValue", Replaced(good, "ptBottom", "ptBelow"),
       "object TrackBar1: PositionToolTip: unknown value ptBelow"},
      {"UnknownColour", Replaced(good, "clBtnFace", "clButtonFace"), "unknown colour clButtonFace"},
      {"NumberTooLarge", Replaced(good, "Interval = 500", "Interval = 99999999999999999999"),
       "the number 99999999999999999999 is too large"},
      {"UnknownHandler", Replaced(good, "OnTimer = Timer1Timer", "OnTimer = Timer1Tick"),
       "object Timer1: OnTimer: unknown handler Timer1Tick of TForm1"},
      {"TruncatedPointData", truncated_data,
       "object Series1: Data: point data size does not match its count of 250 points: expected "
       "2005 bytes, found 2004"},
      {"OddHexDigits", odd_digits, "binary data has an odd number of hexadecimal digits"},
      {"PublishedMemberOfAnotherClass", Replaced(good, "Timer1: TTimer", "Timer1: TTrackBar"),
       "object Timer1: the published member Timer1 is a TTimer, the layout makes it a TTrackBar"},
      {"PublishedMemberMissing", Replaced(good, "Timer1: TTimer", "Clock1: TTimer"),
       "the published member Timer1 (TTimer) has no object in the layout"},
      {"DuplicateName", Replaced(good, "Timer1: TTimer", "TrackBar1: TTimer"),
       "object TrackBar1: A component named TrackBar1 already exists"},
      {"SeriesOutsideAChart",
       Replaced(good, "    OnTimer = Timer1Timer",
                "    OnTimer = Timer1Timer\n    Series2: TLineSeries {\n    }"),
       "object Series2: a TLineSeries cannot be placed inside Timer1 (TTimer)"},
      Broken("ControlInsideAChart", good, "    OnEnter = Chart1Enter\n",
             "    TrackBar2: TTrackBar {\n    }\n",
             "object TrackBar2: a TTrackBar cannot be placed inside Chart1 (TChart)"),
      {"SettingGivenTwice",
       Replaced(good, "    Position = 100", "    Position = 100\n    Position = 120"),
       "object TrackBar1: Position is set twice: first on line ",
       LineOf(good, "    Position = 100") + 1},
      Broken("PaletteThatDoesNotExist", good, "ColorPaletteIndex = 13", "ColorPaletteIndex = 99",
             "object Chart1: ColorPaletteIndex: 99 is out of range: expected one of 0, 13"),
      Broken("NegativePalette", good, "ColorPaletteIndex = 13", "ColorPaletteIndex = -1",
             "object Chart1: ColorPaletteIndex: -1 is out of range: expected one of 0, 13"),
      Broken("NegativeWidth", good, "Width = 817", "Width = -817",
             "object TrackBar1: Width: -817 is out of range: expected 0 or more"),
      Broken("NegativeHeight", good, "    Height = 393", "    Height = -393",
             "object Chart1: Height: -393 is out of range: expected 0 or more"),
      Broken("NegativeClientWidth", good, "ClientWidth = 852", "ClientWidth = -852",
             "object Form1: ClientWidth: -852 is out of range: expected 0 or more"),
      Broken("NegativeDrawEvery", good, "Marks.DrawEvery = 28", "Marks.DrawEvery = -1",
             "object Series1: Marks.DrawEvery: -1 is out of range: expected 0 or more"),
      Broken("FontHeightZero", good, "Font.Height = -11", "Font.Height = 0",
             "object Form1: Font.Height: 0 is out of range: expected a negative character height "
             "or a positive cell height"),
      Broken("PixelsPerInchZero", good, "PixelsPerInch = 96", "PixelsPerInch = 0",
             "object Form1: PixelsPerInch: 0 is out of range: expected 1 or more"),
      Broken("PixelsPerInchNegative", good, "PixelsPerInch = 96", "PixelsPerInch = -96",
             "object Form1: PixelsPerInch: -96 is out of range: expected 1 or more"),
  };
}

TEST(MainFormLayout, EachMalformedLayoutIsAnExceptionNamingLineObjectAndReason) {
  for (const auto& c : MalformedLayouts()) {
    SCOPED_TRACE(c.name);
    // A new form for each case, so that components created before one load failed can't clash with
    // the next.
    TForm1WithLayout form(c.text);
    try {
      form.LoadStoredLayout();
      // Records the failure without leaving the function, unlike FAIL, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const ELayoutError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      // rfind with position 0 can match only at the very start, which makes it a test for a
      // prefix.
      EXPECT_EQ(e.Message().rfind("Layout line ", 0), 0u) << e.Message();
      if (c.line > 0) {
        EXPECT_EQ(e.Message().rfind("Layout line " + std::to_string(c.line) + ", object ", 0), 0u)
            << e.Message();
      }
    }
  }
}

TEST(MainFormLayout, ErrorsNameTheLineTheyAreOn) {
  const std::string good(MainFormLayoutText());
  TForm1WithLayout form(Replaced(good, "    Max = 200", "    Max = \"200\""));
  // Counted in the unedited text, which is valid because the edit adds no newline and so leaves
  // the line number as it was.
  const auto line =
      1 +
      std::count(good.begin(), good.begin() + static_cast<long>(good.find("    Max = 200")), '\n');
  try {
    form.LoadStoredLayout();
    FAIL() << "accepted";
  } catch (const ELayoutError& e) {
    // Compares the whole message, so the order of line, object, property and reason is fixed here,
    // where the table of cases checks fragments.
    EXPECT_EQ(e.Message(), "Layout line " + std::to_string(line) +
                               ", object TrackBar1: Max: expected an integer, found a string");
  }
}

}  // namespace

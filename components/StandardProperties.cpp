// The settings the stored layout may give the component library's classes.
#include "components/Form.h"
#include "components/Layout.h"
#include "components/Timer.h"
#include "components/TrackBar.h"

using namespace layout;

namespace {

TAnchors AnchorsFrom(const LayoutValue& value) {
  TAnchors anchors;
  for (const std::string& name : Set(value)) {
    anchors = anchors.With(EnumNamed<TAnchorKind>(
        name,
        {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
  }
  return anchors;
}

TFontStyles FontStylesFrom(const LayoutValue& value) {
  TFontStyles styles;
  for (const std::string& name : Set(value)) {
    if (name == "fsBold")
      styles.Bold = true;
    else if (name == "fsItalic")
      styles.Italic = true;
    else if (name == "fsUnderline")
      styles.Underline = true;
    else if (name == "fsStrikeOut")
      styles.StrikeOut = true;
    else
      throw ELayoutError("unknown font style " + name);
  }
  return styles;
}

// Negative: the characters' height in pixels; positive: the cell height. Never 0.
int FontHeight(const LayoutValue& value) {
  const int height = Integer(value);
  if (height == 0) {
    throw ELayoutError(
        "0 is out of range: expected a negative character height or a positive cell height");
  }
  return height;
}

// A font part: the form's font with one field changed.
template <class T, class Read>
Apply<TForm> FontPart(T TFont::*field, Read read) {
  return [field, read](TForm& form, const LayoutValue& value, LayoutContext&) {
    TFont font = form.Font();
    font.*field = read(value);
    form.SetFont(font);
  };
}

}  // namespace

const LayoutPropertyTable& TControl::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t;
    t.Add<TControl>("Left", Setting(&TControl::SetLeft, Integer))
        .Add<TControl>("Top", Setting(&TControl::SetTop, Integer))
        .Add<TControl>("Width", Setting(&TControl::SetWidth, AtLeast(0)))
        .Add<TControl>("Height", Setting(&TControl::SetHeight, AtLeast(0)))
        .Add<TControl>("Anchors", Setting(&TControl::SetAnchors, AnchorsFrom))
        .Add<TControl>("AlignWithMargins", Setting(&TControl::SetAlignWithMargins, Boolean))
        .Add<TControl>("TabOrder", Setting(&TControl::SetTabOrder, Integer))
        .Add<TControl>("TabStop", Setting(&TControl::SetTabStop, Boolean))
        .Add<TControl>("Visible", Setting(&TControl::SetVisible, Boolean))
        .Add<TControl>("AccessibleName", Setting(&TControl::SetAccessibleName, String))
        .Add<TControl>("OnEnter", [](TControl& c, const LayoutValue& v, LayoutContext& context) {
          c.OnEnter = context.Handler(Identifier(v));
        });
    return t;
  }();
  return table;
}

const LayoutPropertyTable& TForm::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t(&TControl::LayoutProperties());
    t.Add<TForm>("Caption", Setting(&TForm::SetCaption, String))
        .Add<TForm>("ClientWidth", Setting(&TForm::SetClientWidth, AtLeast(0)))
        .Add<TForm>("ClientHeight", Setting(&TForm::SetClientHeight, AtLeast(0)))
        .Add<TForm>("Color", Setting(&TForm::SetColor, layout::Color))
        .Add<TForm>("Font.Name", FontPart(&TFont::Name, String))
        .Add<TForm>("Font.Height", FontPart(&TFont::Height, FontHeight))
        .Add<TForm>("Font.Color", FontPart(&TFont::Color, layout::Color))
        .Add<TForm>("Font.Charset",
                    FontPart(&TFont::Charset,
                             [](const LayoutValue& v) {
                               return Enum<TFontCharset>(
                                   v, {{"ANSI_CHARSET", TFontCharset::ANSI_CHARSET},
                                       {"DEFAULT_CHARSET", TFontCharset::DEFAULT_CHARSET}});
                             }))
        .Add<TForm>("Font.Style", FontPart(&TFont::Style, FontStylesFrom))
        .Add<TForm>("PixelsPerInch", Setting(&TForm::SetPixelsPerInch, AtLeast(1)))
        .Add<TForm>("TextHeight", Setting(&TForm::SetTextHeight, Integer))
        .Add<TForm>("OldCreateOrder", Setting(&TForm::SetOldCreateOrder, Boolean));
    return t;
  }();
  return table;
}

const LayoutPropertyTable& TTrackBar::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t(&TControl::LayoutProperties());
    t.Add<TTrackBar>("Min", Setting(&TTrackBar::SetMin, Integer))
        .Add<TTrackBar>("Max", Setting(&TTrackBar::SetMax, Integer))
        .Add<TTrackBar>("Position", Setting(&TTrackBar::SetPosition, Integer))
        .Add<TTrackBar>("PageSize", Setting(&TTrackBar::SetPageSize, Integer))
        .Add<TTrackBar>("LineSize", Setting(&TTrackBar::SetLineSize, Integer))
        .Add<TTrackBar>("Frequency", Setting(&TTrackBar::SetFrequency, Integer))
        .Add<TTrackBar>("Orientation",
                        Setting(&TTrackBar::SetOrientation,
                                [](const LayoutValue& v) {
                                  return Enum<TTrackBarOrientation>(
                                      v, {{"trHorizontal", TTrackBarOrientation::trHorizontal},
                                          {"trVertical", TTrackBarOrientation::trVertical}});
                                }))
        .Add<TTrackBar>("TickMarks", Setting(&TTrackBar::SetTickMarks,
                                             [](const LayoutValue& v) {
                                               return Enum<TTickMark>(
                                                   v, {{"tmBottomRight", TTickMark::tmBottomRight},
                                                       {"tmTopLeft", TTickMark::tmTopLeft},
                                                       {"tmBoth", TTickMark::tmBoth}});
                                             }))
        .Add<TTrackBar>("TickStyle", Setting(&TTrackBar::SetTickStyle,
                                             [](const LayoutValue& v) {
                                               return Enum<TTickStyle>(
                                                   v, {{"tsNone", TTickStyle::tsNone},
                                                       {"tsAuto", TTickStyle::tsAuto},
                                                       {"tsManual", TTickStyle::tsManual}});
                                             }))
        .Add<TTrackBar>("PositionToolTip", Setting(&TTrackBar::SetPositionToolTip,
                                                   [](const LayoutValue& v) {
                                                     return Enum<TPositionToolTip>(
                                                         v,
                                                         {{"ptNone", TPositionToolTip::ptNone},
                                                          {"ptTop", TPositionToolTip::ptTop},
                                                          {"ptLeft", TPositionToolTip::ptLeft},
                                                          {"ptBottom", TPositionToolTip::ptBottom},
                                                          {"ptRight", TPositionToolTip::ptRight}});
                                                   }))
        .Add<TTrackBar>("OnChange", [](TTrackBar& c, const LayoutValue& v, LayoutContext& context) {
          c.OnChange = context.Handler(Identifier(v));
        });
    return t;
  }();
  return table;
}

const LayoutPropertyTable& TTimer::LayoutProperties() {
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t;
    t.Add<TTimer>("Interval", Setting(&TTimer::SetInterval, Integer))
        .Add<TTimer>("Enabled", Setting(&TTimer::SetEnabled, Boolean))
        .Add<TTimer>("OnTimer", [](TTimer& c, const LayoutValue& v, LayoutContext& context) {
          c.SetOnTimer(context.Handler(Identifier(v)));
        });
    return t;
  }();
  return table;
}

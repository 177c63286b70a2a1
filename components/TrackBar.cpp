#include "components/TrackBar.h"

#include <algorithm>

#include "components/Exception.h"
#include "components/LayoutBinding.h"
#include "components/LayoutValueReaders.h"

using loopchart::backend::TrackBarPeer;

TTrackBar::TTrackBar(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 150, 45); }

void TTrackBar::SetMin(int min) {
  min_ = min;
  if (IsLoading()) return;
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Sync();
}

void TTrackBar::SetMax(int max) {
  max_ = max;
  if (IsLoading()) return;
  min_ = std::min(min_, max_);
  position_ = std::clamp(position_, min_, max_);
  Sync();
}

void TTrackBar::SetPosition(int position) {
  position_ = IsLoading() ? position : std::clamp(position, min_, max_);
  Sync();
}

void TTrackBar::Loaded() {
  TControl::Loaded();
  max_ = std::max(max_, min_);
  position_ = std::clamp(position_, min_, max_);
  Sync();
}

void TTrackBar::SetPageSize(int page_size) {
  if (page_size < 0) throw EInvalidOperation("PageSize cannot be negative");
  page_size_ = page_size;
  Sync();
}

void TTrackBar::SetLineSize(int line_size) {
  if (line_size < 0) throw EInvalidOperation("LineSize cannot be negative");
  line_size_ = line_size;
  Sync();
}

void TTrackBar::SetFrequency(int frequency) {
  if (frequency < 0) throw EInvalidOperation("Frequency cannot be negative");
  frequency_ = frequency;
  Sync();
}

void TTrackBar::SetOrientation(TTrackBarOrientation orientation) {
  orientation_ = orientation;
  Sync();
}

void TTrackBar::SetTickMarks(TTickMark marks) {
  tick_marks_ = marks;
  Sync();
}

void TTrackBar::SetTickStyle(TTickStyle style) {
  tick_style_ = style;
  Sync();
}

void TTrackBar::SetPositionToolTip(TPositionToolTip where) {
  position_tool_tip_ = where;
  Sync();
}

void TTrackBar::PeerNotified(int position) {
  position_ = std::clamp(position, min_, max_);
  if (OnChange) OnChange(this);
}

void TTrackBar::Sync() {
  if (auto* peer = static_cast<TrackBarPeer*>(Peer())) peer->Sync(*this);
}

std::unique_ptr<loopchart::backend::ControlPeer> TTrackBar::MakePeer(
    loopchart::backend::Backend& backend, loopchart::backend::FormPeer& form_peer) {
  return backend.CreateTrackBarPeer(*this, form_peer);
}

// ---- The stored layout's settings ----

namespace {
// A layout may create a TTrackBar by its class name.
const ComponentClassRegistration kRegistration(ClassInfoOf<TTrackBar>());

TTrackBarOrientation OrientationFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TTrackBarOrientation>(
      value, {{"trHorizontal", TTrackBarOrientation::trHorizontal},
              {"trVertical", TTrackBarOrientation::trVertical}});
}

TTickMark TickMarksFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TTickMark>(value, {{"tmBottomRight", TTickMark::tmBottomRight},
                                                    {"tmTopLeft", TTickMark::tmTopLeft},
                                                    {"tmBoth", TTickMark::tmBoth}});
}

TTickStyle TickStyleFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TTickStyle>(value, {{"tsNone", TTickStyle::tsNone},
                                                     {"tsAuto", TTickStyle::tsAuto},
                                                     {"tsManual", TTickStyle::tsManual}});
}

TPositionToolTip PositionToolTipFrom(const LayoutValue& value) {
  return loopchart::layout::Enum<TPositionToolTip>(value, {{"ptNone", TPositionToolTip::ptNone},
                                                           {"ptTop", TPositionToolTip::ptTop},
                                                           {"ptLeft", TPositionToolTip::ptLeft},
                                                           {"ptBottom", TPositionToolTip::ptBottom},
                                                           {"ptRight", TPositionToolTip::ptRight}});
}
}  // namespace

const LayoutPropertyTable& TTrackBar::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t(&TControl::LayoutProperties());
    t.Add<TTrackBar>("Min", Setting<&TTrackBar::SetMin, Integer>{})
        .Add<TTrackBar>("Max", Setting<&TTrackBar::SetMax, Integer>{})
        .Add<TTrackBar>("Position", Setting<&TTrackBar::SetPosition, Integer>{})
        .Add<TTrackBar>("PageSize", Setting<&TTrackBar::SetPageSize, Integer>{})
        .Add<TTrackBar>("LineSize", Setting<&TTrackBar::SetLineSize, Integer>{})
        .Add<TTrackBar>("Frequency", Setting<&TTrackBar::SetFrequency, Integer>{})
        .Add<TTrackBar>("Orientation", Setting<&TTrackBar::SetOrientation, OrientationFrom>{})
        .Add<TTrackBar>("TickMarks", Setting<&TTrackBar::SetTickMarks, TickMarksFrom>{})
        .Add<TTrackBar>("TickStyle", Setting<&TTrackBar::SetTickStyle, TickStyleFrom>{})
        .Add<TTrackBar>("PositionToolTip",
                        Setting<&TTrackBar::SetPositionToolTip, PositionToolTipFrom>{})
        .Add<TTrackBar>("OnChange", [](TTrackBar& c, const LayoutValue& v, LayoutContext& context) {
          c.OnChange = context.Handler(Identifier(v));
        });
    return t;
  }();
  return table;
}

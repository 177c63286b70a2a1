#pragma once

#include "components/Control.h"

enum class TTrackBarOrientation { trHorizontal, trVertical };
enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum class TTickStyle { tsNone, tsAuto, tsManual };
enum class TPositionToolTip { ptNone, ptTop, ptLeft, ptBottom, ptRight };

// A slider over a range of whole positions.
//
// Rules: Min <= Position <= Max always (setting a bound moves the others
// inside it); setting Position from code fires no event. The backend reports
// every notification of the native slider through PeerNotified: each step
// (arrow keys by LineSize, Page keys and clicks on the track by PageSize,
// Home and End), each move of a drag, and one more when an action ends (drag
// released, key released). Each fires OnChange with the position at that
// moment, so events at an unchanged position are normal. While the layout is
// applied the bounds are taken as they come and put in order at the end.
class TTrackBar : public TControl {
 public:
  static constexpr std::string_view kClassName = "TTrackBar";
  std::string_view ClassName() const override { return kClassName; }

  explicit TTrackBar(TComponent* owner);
  static const LayoutPropertyTable& LayoutProperties();

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  int PageSize() const { return page_size_; }
  void SetPageSize(int page_size);
  int LineSize() const { return line_size_; }
  void SetLineSize(int line_size);
  // A tick mark every Frequency positions.
  int Frequency() const { return frequency_; }
  void SetFrequency(int frequency);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation orientation);
  TTickMark TickMarks() const { return tick_marks_; }
  void SetTickMarks(TTickMark marks);
  TTickStyle TickStyle() const { return tick_style_; }
  void SetTickStyle(TTickStyle style);
  // Where the tooltip showing the position appears while the thumb is dragged.
  TPositionToolTip PositionToolTip() const { return position_tool_tip_; }
  void SetPositionToolTip(TPositionToolTip where);

  TNotifyEvent OnChange;

  // A slider: its value, range and steps are the position, Min, Max, LineSize and PageSize. It
  // has no name of its own kind: the window gives it one that says what it sets.
  loopchart::backend::AccessibleRole AccessibleRole() const override {
    return loopchart::backend::AccessibleRole::Slider;
  }

  // For the backend: the native slider sent a notification; `position` is its position now.
  void PeerNotified(int position);

 protected:
  std::unique_ptr<loopchart::backend::ControlPeer> MakePeer(
      loopchart::backend::Backend& backend, loopchart::backend::FormPeer& form_peer) override;
  void PeerCreated() override { Sync(); }
  void Loaded() override;

 private:
  void Sync();

  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  int page_size_ = 2;
  int line_size_ = 1;
  int frequency_ = 1;
  TTrackBarOrientation orientation_ = TTrackBarOrientation::trHorizontal;
  TTickMark tick_marks_ = TTickMark::tmBottomRight;
  TTickStyle tick_style_ = TTickStyle::tsAuto;
  TPositionToolTip position_tool_tip_ = TPositionToolTip::ptNone;
};

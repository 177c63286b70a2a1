#pragma once

class QEvent;
class QWidget;
class TControl;

namespace loopchart::qt::detail {

// A control's OnEnter, run once the toolkit's focus change is complete: a handler
// that moves the focus on (the chart hands it to the slider) must not race Qt's
// own focus bookkeeping, so the call is posted from the focus-in event. Keyboard
// input that reaches the control while the call is pending (keys typed right
// behind a Tab are already queued) first completes it and then goes, in its
// order, to the widget that has the focus afterwards; so does any key that still
// reaches the control once it has passed the focus on. No key is lost to a
// control that only hands the focus over.
class FocusEntry {
 public:
  FocusEntry(QWidget& widget, TControl& control) : widget_(widget), control_(control) {}

  // From the widget's focus-in event.
  void Entered();

  // From the widget's event(): true when `event` was delivered here, to where the focus went.
  bool Redirect(QEvent* event, bool& result);

 private:
  // Runs a pending OnEnter; false when none was pending.
  bool Complete();

  QWidget& widget_;
  TControl& control_;
  bool pending_ = false;
};

}  // namespace loopchart::qt::detail

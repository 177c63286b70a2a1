#pragma once

#include <memory>

#include "components/Backend.h"
#include "components/Component.h"

// A clock that fires OnTimer every Interval milliseconds on the GUI thread,
// between other events, never during a handler or a paint. It runs while
// Enabled, Interval > 0 and OnTimer is set, once its layout is applied; ticks
// that fall due while the loop is busy do not pile up.
class TTimer : public TComponent {
 public:
  static constexpr std::string_view kClassName = "TTimer";
  std::string_view ClassName() const override { return kClassName; }

  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  static const LayoutPropertyTable& LayoutProperties();

  int Interval() const { return interval_; }
  void SetInterval(int interval_ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TNotifyEvent& OnTimer() const { return on_timer_; }
  void SetOnTimer(TNotifyEvent handler);

  // A timer may be nested inside any component of the layout.
  void SetParentComponent(TComponent*) override {}

  // For the backend: one tick.
  void PeerTick();

 protected:
  void Loaded() override { UpdateTimer(); }

 private:
  void UpdateTimer();

  int interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent on_timer_;
  std::unique_ptr<loopchart::backend::TimerPeer> peer_;
};

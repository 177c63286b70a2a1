#include "components/Timer.h"

#include "components/Exception.h"
#include "components/LayoutBinding.h"
#include "components/LayoutValueReaders.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) { UpdateTimer(); }

TTimer::~TTimer() = default;

void TTimer::SetInterval(int interval_ms) {
  if (interval_ms < 0) throw EInvalidOperation("Interval cannot be negative");
  interval_ = interval_ms;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::PeerTick() {
  if (on_timer_) on_timer_(this);
}

void TTimer::UpdateTimer() {
  if (IsLoading()) return;
  const bool running = enabled_ && interval_ > 0 && on_timer_;
  if (!running) {
    if (peer_) peer_->Stop();
    return;
  }
  if (!peer_) peer_ = loopchart::backend::PlatformBackend().CreateTimerPeer(*this);
  peer_->Start(interval_);
}

// ---- The stored layout's settings ----

namespace {
// A layout may create a TTimer by its class name.
const ComponentClassRegistration kRegistration(ClassInfoOf<TTimer>());
}  // namespace

const LayoutPropertyTable& TTimer::LayoutProperties() {
  using namespace loopchart::layout;
  static const LayoutPropertyTable table = [] {
    LayoutPropertyTable t;
    t.Add<TTimer>("Interval", Setting<&TTimer::SetInterval, Integer>{})
        .Add<TTimer>("Enabled", Setting<&TTimer::SetEnabled, Boolean>{})
        .Add<TTimer>("OnTimer", [](TTimer& c, const LayoutValue& v, LayoutContext& context) {
          c.SetOnTimer(context.Handler(Identifier(v)));
        });
    return t;
  }();
  return table;
}

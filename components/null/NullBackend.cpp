#include "components/null/NullBackend.h"

#include <algorithm>

#include "components/Application.h"
#include "components/Control.h"
#include "components/Form.h"
#include "components/Timer.h"
#include "components/TrackBar.h"

namespace loopchart::backend {

namespace {

ControlPeer* focused = nullptr;

template <class Base>
class NullControlPeer : public Base {
 public:
  // The texts the peer is made with are recorded as the ones it was first told.
  explicit NullControlPeer(const TControl& control) : control_(control) { RecordAccessibleText(); }
  ~NullControlPeer() override {
    if (focused == this) focused = nullptr;
  }
  void SetBounds(int, int, int, int) override {}
  void SetVisible(bool) override {}
  void SetTabStop(bool) override {}
  void SetFocus() override { focused = this; }
  bool HasFocus() const override { return focused == this; }
  void AccessibleTextChanged(bool, bool) override { RecordAccessibleText(); }

 private:
  void RecordAccessibleText() {
    NullBackend::Instance().accessible_texts_told.push_back(control_.AccessibleName() + " | " +
                                                            control_.AccessibleDescription());
  }

  const TControl& control_;
};

class NullFormPeer : public NullControlPeer<FormPeer> {
 public:
  using NullControlPeer::NullControlPeer;
  void SetCaption(std::string_view) override {}
  void SetClientSize(int, int) override {}
  void SetColour(Rgb) override {}
  void SetFont(const FontSpec&) override {}
  void SetTabOrder(std::span<ControlPeer* const>) override {}
  std::optional<ClientSize> LargestClientSize() const override {
    return NullBackend::Instance().largest_client_size;
  }
  void Show() override {}
  void Hide() override {}
};

class NullTrackBarPeer : public NullControlPeer<TrackBarPeer> {
 public:
  using NullControlPeer::NullControlPeer;
  void Sync(const TTrackBar&) override {}
};

class NullPaintPeer : public NullControlPeer<PaintControlPeer> {
 public:
  using NullControlPeer::NullControlPeer;
  void Invalidate() override { NullBackend::Instance().repaints_asked.emplace_back(); }
  void InvalidateArea(const RectF& area) override {
    NullBackend::Instance().repaints_asked.emplace_back(area);
  }
};

}  // namespace

class NullTimerPeer : public TimerPeer {
 public:
  explicit NullTimerPeer(TTimer& timer) : timer_(timer) {
    NullBackend::Instance().timers.push_back(this);
  }
  ~NullTimerPeer() override {
    auto& timers = NullBackend::Instance().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
  void Start(int) override { running_ = true; }
  void Stop() override { running_ = false; }
  void Tick() {
    if (running_) RunHandlersSafely([&] { timer_.PeerTick(); });
  }

 private:
  TTimer& timer_;
  bool running_ = false;
};

NullBackend& NullBackend::Instance() {
  static NullBackend backend;
  return backend;
}

std::unique_ptr<FormPeer> NullBackend::CreateFormPeer(TForm& form) {
  return std::make_unique<NullFormPeer>(form);
}
std::unique_ptr<TrackBarPeer> NullBackend::CreateTrackBarPeer(TTrackBar& trackbar, FormPeer&) {
  return std::make_unique<NullTrackBarPeer>(trackbar);
}
std::unique_ptr<PaintControlPeer> NullBackend::CreatePaintControlPeer(TCustomControl& control,
                                                                      FormPeer&) {
  return std::make_unique<NullPaintPeer>(control);
}
std::unique_ptr<TimerPeer> NullBackend::CreateTimerPeer(TTimer& timer) {
  return std::make_unique<NullTimerPeer>(timer);
}

bool NullBackend::ShowErrorMessage(std::string_view, std::string_view message) {
  messages_shown.emplace_back(message);
  return reports_stay_open;
}

Rgb NullBackend::SystemColour(SystemColorIndex index) const {
  switch (index) {
    case SystemColorIndex::Window: return {255, 255, 255, 255};
    case SystemColorIndex::BtnFace: return {240, 240, 240, 255};
    case SystemColorIndex::Highlight: return {0, 120, 215, 255};
    case SystemColorIndex::GrayText: return {109, 109, 109, 255};
    case SystemColorIndex::WindowText:
    case SystemColorIndex::BtnText: return {0, 0, 0, 255};
  }
  return {0, 0, 0, 255};
}

void NullBackend::ProcessEvents() {
  while (!posted.empty()) {
    auto work = std::move(posted.front());
    posted.erase(posted.begin());
    work();
  }
}

void NullBackend::TickAll() {
  const auto running = timers;
  for (NullTimerPeer* timer : running) timer->Tick();
}

Backend& PlatformBackend() { return NullBackend::Instance(); }

}  // namespace loopchart::backend

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "components/Backend.h"

// The backend of the window-free builds: peers remember what they were told,
// nothing is shown, and timers tick only through TickAll.
namespace loopchart::backend {

class NullBackend : public Backend {
 public:
  static NullBackend& Instance();

  void Initialize(std::string_view, std::string_view, std::string_view,
                  std::span<const IconImage>) override {}
  std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override;
  std::unique_ptr<TrackBarPeer> CreateTrackBarPeer(TTrackBar& trackbar, FormPeer& parent) override;
  std::unique_ptr<PaintControlPeer> CreatePaintControlPeer(TCustomControl& control,
                                                           FormPeer& parent) override;
  std::unique_ptr<TimerPeer> CreateTimerPeer(TTimer& timer) override;
  void Shutdown() override {}
  void RunLoop() override {}
  void Quit() override {}
  void ProcessEvents() override;
  void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  bool ShowErrorMessage(std::string_view title, std::string_view message) override;
  Rgb SystemColour(SystemColorIndex index) const override;
  bool HighContrast() const override { return high_contrast; }

  // Fires every running timer once.
  void TickAll();

  std::vector<std::function<void()>> posted;
  std::vector<std::string> messages_shown;
  // Whether a report stays open after ShowErrorMessage returns, as the browser's does, until the
  // test calls TApplication::PeerReportClosed.
  bool reports_stay_open = false;
  // The accessible name and description of a control as its peer had them when it was made and
  // after each change it was told of, as "name | description".
  std::vector<std::string> accessible_texts_told;
  // Every repaint a control asked its peer for, in order: of an area, or of everything
  // (std::nullopt).
  std::vector<std::optional<RectF>> repaints_asked;
  std::vector<class NullTimerPeer*> timers;
  // What the forms' screen leaves their client areas (no screen when unset), and whether the
  // system is in high contrast: set by a test.
  std::optional<ClientSize> largest_client_size;
  bool high_contrast = false;
};

}  // namespace loopchart::backend

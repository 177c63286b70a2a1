#pragma once

#include <memory>

#include "components/Backend.h"

class QApplication;
class QWidget;

namespace loopchart::qt {

// The component library shown with Qt 6 Widgets.
class QtBackend : public backend::Backend {
 public:
  static QtBackend& Instance();
  ~QtBackend() override;

  void Initialize(std::string_view title, std::string_view version, std::string_view desktop_id,
                  std::span<const IconImage> icon_images) override;
  std::unique_ptr<backend::FormPeer> CreateFormPeer(TForm& form) override;
  std::unique_ptr<backend::TrackBarPeer> CreateTrackBarPeer(TTrackBar& trackbar,
                                                            backend::FormPeer& parent) override;
  std::unique_ptr<backend::PaintControlPeer> CreatePaintControlPeer(
      TCustomControl& control, backend::FormPeer& parent) override;
  std::unique_ptr<backend::TimerPeer> CreateTimerPeer(TTimer& timer) override;
  void Shutdown() override;
  void RunLoop() override;
  void Quit() override;
  void ProcessEvents() override;
  void Post(std::function<void()> work) override;
  void ShowErrorMessage(std::string_view title, std::string_view message) override;
  Rgb SystemColour(SystemColorIndex index) const override;

 private:
  QtBackend() = default;
  QApplication* owned_application_ = nullptr;  // null when a QApplication existed already
};

// The widget that shows a control; null before the control's window exists.
QWidget* WidgetOf(const TControl& control);

}  // namespace loopchart::qt

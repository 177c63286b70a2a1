#pragma once

#include <memory>

#include "components/Backend.h"

class QApplication;
class QWidget;

namespace loopchart::qt {

// The component library shown with Qt 6 Widgets, one file per concern:
// - QtFormPeer: a form's top-level window, its close button, client size, colour and the largest
//   client size its screen holds;
// - QtTrackBarPeer: the trackbar as a QSlider, with its position tip and its tick marks;
// - QtPaintPeer: a control that paints itself through a QtCanvas (QtCanvas.h);
// - QtFocusEntry: the focus hand-off of a control whose OnEnter moves the focus on;
// - QtAccessibility: an interface of the backend's own for the window and the chart, which reads
//   the control's role and texts when a client asks, and QSlider's own interface for the slider;
// - this file: start-up and Qt's message handlers, the loop, posted work, timers (Qt's precise
//   QTimer), the error message box, the system colours and high contrast from the application
//   palette; TerminationSignals: SIGINT and SIGTERM, which ask the program to end.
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
  bool ShowErrorMessage(std::string_view title, std::string_view message) override;
  Rgb SystemColour(SystemColorIndex index) const override;
  // Qt 6.4 has no high-contrast switch of its own: the application palette's window and
  // window-text colours are read as IsHighContrastPair says (Windows' high-contrast schemes and
  // the desktops' high-contrast themes give pure black or white windows).
  bool HighContrast() const override;

 private:
  QtBackend() = default;
  QApplication* owned_application_ = nullptr;  // null when a QApplication existed already
};

// The widget that shows a control; null before the control's window exists.
QWidget* WidgetOf(const TControl& control);

}  // namespace loopchart::qt

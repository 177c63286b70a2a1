#include "components/qt/QtBackend.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "components/Application.h"
#include "components/Form.h"
#include "components/Timer.h"
#include "components/qt/QtAccessibility.h"
#include "components/qt/QtFormPeer.h"
#include "components/qt/QtPaintPeer.h"
#include "components/qt/QtTrackBarPeer.h"
#include "components/qt/QtWidgetPeer.h"
#include "components/qt/TerminationSignals.h"

namespace loopchart::qt {
namespace {

using detail::ToQString;
using detail::WidgetOfPeer;

// The icon image as a pixmap, or a null one when its pixels do not make a side x side image.
QPixmap IconPixmap(const IconImage& image) {
  if (image.side <= 0 || image.rgba.size() != static_cast<std::size_t>(image.side) *
                                                  static_cast<std::size_t>(image.side) * 4) {
    return {};
  }
  // Wraps the pixels without copying them; fromImage converts them into the pixmap's own.
  const QImage pixels(image.rgba.data(), image.side, image.side, image.side * 4,
                      QImage::Format_RGBA8888);
  return QPixmap::fromImage(pixels);
}

class QtTimerPeer : public backend::TimerPeer {
 public:
  explicit QtTimerPeer(TTimer& timer) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout,
                     [&timer] { RunHandlersSafely([&] { timer.PeerTick(); }); });
  }
  void Start(int interval_ms) override { timer_.start(interval_ms); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

QWidget* ParentWidget(backend::FormPeer& parent) { return WidgetOfPeer(&parent); }

std::string startup_program_name;

// While Qt starts: its diagnostics are held back; a fatal one ends the program
// with one line on standard error and the exit code the program always has.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  const bool no_display = message.contains("platform plugin") || message.contains("display");
  std::fprintf(stderr, "%s: %s\n", startup_program_name.c_str(),
               no_display ? "cannot open a window: no display can be reached "
                            "(is DISPLAY or WAYLAND_DISPLAY set?)"
                          : message.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(0);
}

QtMessageHandler toolkit_message_handler = nullptr;  // Qt's own, which prints the message

// While Qt runs: a platform that loses its display connection (the X server or the
// Wayland compositor went away) ends the process at once with exit code 1, from
// inside the loop, and static destruction would then tear the forms down after the
// toolkit under them. The program ends there instead, with its exit code 0 and
// without touching the toolkit again; every message is still printed as Qt prints it.
void RunningMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (toolkit_message_handler != nullptr) toolkit_message_handler(type, context, message);
  const bool display_lost = message.contains("connection broke") ||
                            message.contains("connection experienced a fatal error");
  if (display_lost) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
}

}  // namespace

QtBackend& QtBackend::Instance() {
  // Never destroyed: the application object's destructor still needs it after main returns.
  static QtBackend* const backend = new QtBackend;
  return *backend;
}

QtBackend::~QtBackend() = default;

void QtBackend::Initialize(std::string_view title, std::string_view version,
                           std::string_view desktop_id, std::span<const IconImage> icon_images) {
  if (QApplication::instance() == nullptr) {
    // The program takes no command line: Qt sees the program's name alone.
    static int argc = 1;
    static char name[] = "loopchart";
    static char* argv[] = {name, nullptr};
    // Without a display Qt cannot start and ends the process; say so in one line instead
    // of its diagnostics and abort.
    startup_program_name = title;
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    owned_application_ = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    toolkit_message_handler = qInstallMessageHandler(RunningMessageHandler);
    InstallTerminationSignalHandlers(
        [] { RunHandlersSafely([] { Application->PeerQuitRequested(); }); });
  }
  InstallAccessibility();
  QApplication::setApplicationName(ToQString(title));
  QApplication::setApplicationVersion(ToQString(version));
  if (!desktop_id.empty()) QGuiApplication::setDesktopFileName(ToQString(desktop_id));
  QApplication::setQuitOnLastWindowClosed(false);
  QIcon icon;
  for (const IconImage& image : icon_images) {
    const QPixmap pixmap = IconPixmap(image);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

std::unique_ptr<backend::FormPeer> QtBackend::CreateFormPeer(TForm& form) {
  return std::make_unique<detail::QtFormPeer>(form);
}

std::unique_ptr<backend::TrackBarPeer> QtBackend::CreateTrackBarPeer(TTrackBar& trackbar,
                                                                     backend::FormPeer& parent) {
  return detail::MakeTrackBarPeer(trackbar, ParentWidget(parent));
}

std::unique_ptr<backend::PaintControlPeer> QtBackend::CreatePaintControlPeer(
    TCustomControl& control, backend::FormPeer& parent) {
  return detail::MakePaintPeer(control, ParentWidget(parent));
}

std::unique_ptr<backend::TimerPeer> QtBackend::CreateTimerPeer(TTimer& timer) {
  return std::make_unique<QtTimerPeer>(timer);
}

void QtBackend::Shutdown() {
  delete owned_application_;
  owned_application_ = nullptr;
}

void QtBackend::RunLoop() { QApplication::exec(); }

void QtBackend::Quit() { QCoreApplication::quit(); }

void QtBackend::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtBackend::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

bool QtBackend::ShowErrorMessage(std::string_view title, std::string_view message) {
  // Modal to nothing: the windows stay usable and closable while a report is
  // open, so a handler that fails on every tick cannot hold the program hostage.
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message), QMessageBox::Ok);
  box.setWindowModality(Qt::WindowModal);
  box.exec();
  return false;
}

Rgb QtBackend::SystemColour(SystemColorIndex index) const {
  const QPalette palette = QApplication::palette();
  QColor colour;
  switch (index) {
    case SystemColorIndex::Window: colour = palette.color(QPalette::Base); break;
    case SystemColorIndex::WindowText: colour = palette.color(QPalette::WindowText); break;
    case SystemColorIndex::Highlight: colour = palette.color(QPalette::Highlight); break;
    case SystemColorIndex::BtnFace: colour = palette.color(QPalette::Button); break;
    case SystemColorIndex::GrayText:
      colour = palette.color(QPalette::Disabled, QPalette::Text);
      break;
    case SystemColorIndex::BtnText: colour = palette.color(QPalette::ButtonText); break;
  }
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue()), 255};
}

bool QtBackend::HighContrast() const {
  const QPalette palette = QApplication::palette();
  const auto rgb = [&palette](QPalette::ColorRole role) {
    const QColor colour = palette.color(QPalette::Active, role);
    return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue()), 255};
  };
  return IsHighContrastPair(rgb(QPalette::Window), rgb(QPalette::WindowText));
}

QWidget* WidgetOf(const TControl& control) { return WidgetOfPeer(control.Peer()); }

}  // namespace loopchart::qt

namespace loopchart::backend {
Backend& PlatformBackend() { return qt::QtBackend::Instance(); }
}  // namespace loopchart::backend

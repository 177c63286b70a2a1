// Linked into a test build of the program: once Qt runs, it reports on standard output what
// the real-window tests cannot see from outside the process, one line each:
//   thumb X Y W H             the slider's thumb in global coordinates, once the window shows
//   tip shown TEXT X Y W H    the position tip appeared or moved, its text and global geometry,
//     thumb X Y W H           followed by the thumb's global geometry at that moment
//   tip hidden                the position tip went
//   position N                the slider's position as the loop ends
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <cstdio>

#include "tests/SliderThumb.h"

namespace {

QSlider* TheSlider() {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* slider = qobject_cast<QSlider*>(widget)) return slider;
  }
  return nullptr;
}

QRect GlobalThumb(const QSlider& slider) {
  const QRect thumb = SliderThumb(slider);
  return {slider.mapToGlobal(thumb.topLeft()), thumb.size()};
}

void PrintRect(const char* what, const QRect& rect) {
  std::printf("%s %d %d %d %d", what, rect.x(), rect.y(), rect.width(), rect.height());
}

class Probe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return false;
    if (auto* slider = qobject_cast<QSlider*>(widget); slider && type == QEvent::Show) {
      PrintRect("thumb", GlobalThumb(*slider));
      std::printf("\n");
    } else if (auto* tip = qobject_cast<QLabel*>(widget);
               tip && tip->objectName() == "loopchart-position-tip") {
      if (type == QEvent::Hide) {
        std::printf("tip hidden\n");
      } else if (tip->isVisible() || type == QEvent::Show) {
        std::printf("tip shown %s", tip->text().toUtf8().constData());
        PrintRect("", QRect(tip->pos(), tip->size()));
        if (const QSlider* any = TheSlider()) PrintRect(" thumb", GlobalThumb(*any));
        std::printf("\n");
      }
    }
    std::fflush(stdout);
    return false;
  }
};

void InstallProbe() {
  qApp->installEventFilter(new Probe(qApp));
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
    if (const QSlider* slider = TheSlider()) std::printf("position %d\n", slider->value());
    std::fflush(stdout);
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

// A bare Qt window of the program's size with one slider where the program has
// its own: at the end of the slider's first paint it prints the time, then
// repaints the slider 1,000 times, prints the peak resident memory and quits.
// With the argument "label" the window also shows one line of text, for a
// reference that loads fonts as any window with text must. Run by
// loopchart_startup_bench beside startup_loopchart.
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QWidget>
#include <cstring>
#include <memory>

#include "bench/StartupProbe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(852, 524);
  QSlider slider(Qt::Horizontal, &window);
  slider.setGeometry(16, 471, 817, 45);
  std::unique_ptr<QLabel> label;
  if (argc > 1 && std::strcmp(argv[1], "label") == 0) {
    label = std::make_unique<QLabel>("TChart", &window);
    label->setGeometry(48, 32, 737, 20);
  }
  const loopchart::bench::FirstPaintProbe probe([&] { return &slider; },
                                                [&] {
                                                  int frames = 0;
                                                  for (int repaint = 0; repaint < 1000; ++repaint) {
                                                    slider.update();
                                                    QCoreApplication::sendPostedEvents();
                                                    QCoreApplication::processEvents();
                                                    ++frames;
                                                  }
                                                  loopchart::bench::PrintPeakResident(frames);
                                                  QCoreApplication::quit();
                                                });
  window.show();
  return QApplication::exec();
}

// A bare Qt window of the program's size with one slider where the program has
// its own: at the end of the slider's first paint it prints the time, then
// repaints the slider 1,000 times, prints the peak resident memory and quits.
// With the argument "label" the window also shows one line of text, for a
// reference that loads fonts as any window with text must. Run by
// loopchart_startup_bench beside startup_loopchart; with "first-paint" it ends
// at the end of the first paint.
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QWidget>
#include <memory>
#include <string_view>

#include "bench/StartupProbe.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(852, 524);
  QSlider slider(Qt::Horizontal, &window);
  slider.setGeometry(16, 471, 817, 45);
  std::unique_ptr<QLabel> label;
  if (argc > 1 && std::string_view(argv[1]) == "label") {
    label = std::make_unique<QLabel>("TChart", &window);
    label->setGeometry(48, 32, 737, 20);
  }
  const bool first_paint_only = loopchart::bench::EndsAtFirstPaint(argc, argv);
  const loopchart::bench::FirstPaintProbe probe([&] { return &slider; },
                                                [&] {
                                                  if (first_paint_only) loopchart::bench::EndNow();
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

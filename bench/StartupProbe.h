#pragma once

// For the start-up helpers: the moment of a widget's first paint and the
// process's peak resident memory, printed on standard output for
// loopchart_startup_bench to read.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "bench/MonotonicClock.h"

namespace loopchart::bench {

// VmHWM from /proc/self/status, in KiB; -1 when it cannot be read.
inline long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Watches the application's events; at the end of the first paint of the
// widget `find` returns, prints "first_paint_ns <monotonic>" and runs `after`
// from the loop.
class FirstPaintProbe : public QObject {
 public:
  FirstPaintProbe(std::function<QWidget*()> find, std::function<void()> after)
      : find_(std::move(find)), after_(std::move(after)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_ || event->type() != QEvent::Paint) return false;
    QWidget* widget = find_();
    if (widget == nullptr || watched != widget) return false;
    done_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // Queued: it runs once this paint (and the rest of its update) is over.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this] {
          std::printf("first_paint_ns %lld\n", MonotonicNanoseconds());
          std::fflush(stdout);
          after_();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<QWidget*()> find_;
  std::function<void()> after_;
  bool done_ = false;
};

// With the argument "first-paint" a helper ends at the end of its first paint,
// for an instruction count of start-up alone.
inline bool EndsAtFirstPaint(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "first-paint") return true;
  }
  return false;
}

[[noreturn]] inline void EndNow() {
  std::fflush(stdout);
  std::_Exit(0);
}

inline void PrintPeakResident(int frames) {
  std::printf("frames %d\nvm_hwm_kib %ld\n", frames, PeakResidentKib());
  std::fflush(stdout);
}

}  // namespace loopchart::bench

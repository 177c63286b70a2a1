#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "components/Application.h"
#include "components/qt/QtBackend.h"
#include "ui/MainForm.h"

// Runs the event loop until `condition` holds; false when it did not within `timeout_ms`.
template <class Condition>
bool WaitUntil(Condition condition, int timeout_ms = 5000) {
  QDeadlineTimer deadline(timeout_ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

// Clearly the series' colour (red 68, green 102, blue 163), also where antialiasing blends it
// with the white plot.
inline bool IsSeriesColour(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  return b > r + 40 && b > g + 25 && std::abs(r - 68) < 60 && std::abs(g - 102) < 60;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The program's window, shown, with the zoom's state as at the start of a run.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    MainForm::FirstChange = true;
    MainForm::LastPosition = 100;
    MainForm::SavedMinimum = 0.0;
    MainForm::SavedMaximum = 0.0;
    form = std::make_unique<TForm1>(nullptr);
    form->LoadStoredLayout();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget(*form)));
  }
  void TearDown() override { form.reset(); }

  static QWidget* Widget(const TControl& control) { return loopchart::qt::WidgetOf(control); }

  // One tick, delivered as the timer delivers it, then the events it causes.
  void Tick() {
    RunHandlersSafely([&] { form->Timer1->PeerTick(); });
  }

  // Lets the loop run until nothing is pending.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

  std::unique_ptr<TForm1> form;
};

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "chart/ChartRender.h"
#include "chart/qt/ChartImage.h"
#include "components/Application.h"
#include "components/qt/QtBackend.h"
#include "components/qt/QtCanvas.h"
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
    MainForm::ResetZoomToStart();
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

  // The chart drawn at its size in the window's layout, and where its parts lie at that size.
  QImage RenderChart() const {
    return loopchart::qt::RenderChartImage(*form->Chart1, QSize(737, 393));
  }
  loopchart::chart::ChartGeometry Geometry() const {
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    loopchart::qt::QtCanvas metrics(painter);
    return loopchart::chart::LayoutChart(form->Chart1->Scene().backdrop, metrics, {737.0, 393.0});
  }

  std::unique_ptr<TForm1> form;
};

// The window with its clock stopped (ticks come from the test) and the focus on the slider, which
// the test works as the keyboard does.
class SliderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    form->Timer1->SetEnabled(false);
    slider = static_cast<QSlider*>(Widget(*form->TrackBar1));
    slider->setFocus();
    Settle();
  }

  void PressKey(Qt::Key key) {
    QTest::keyClick(slider, key);
    Settle();
  }

  QSlider* slider = nullptr;
};

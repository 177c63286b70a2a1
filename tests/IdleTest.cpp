// Between ticks the program does nothing: no animation, no polling, no repaint.
#include <QTimer>

#include "tests/WindowFixture.h"

namespace {

// Counts, for the whole application, the timer events, telling Timer1's clock
// apart from every other.
class TimerWatch : public QObject {
 public:
  TimerWatch() { qApp->installEventFilter(this); }
  ~TimerWatch() override { qApp->removeEventFilter(this); }

  int clock_ticks = 0;   // Timer1's
  int other_timers = 0;  // everything else's

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Timer) return false;
    // Timer1's clock: the one QTimer of the window running at its 500 ms.
    const auto* timer = qobject_cast<const QTimer*>(watched);
    if (timer != nullptr && timer->isActive() && timer->interval() == 500) {
      ++clock_ticks;
    } else {
      ++other_timers;
    }
    return false;
  }
};

// The paints of the window, its chart and its slider.
struct PaintWatch {
  explicit PaintWatch(const TForm1& window)
      : form(loopchart::qt::WidgetOf(window)),
        chart(loopchart::qt::WidgetOf(*window.Chart1)),
        slider(loopchart::qt::WidgetOf(*window.TrackBar1)) {}
  PaintCounter form;
  PaintCounter chart;
  PaintCounter slider;
};

TEST_F(WindowTest, WithTheClockStoppedNothingPaintsAndNoTimerFiresFor2Seconds) {
  form->Timer1->SetEnabled(false);
  Settle();
  TimerWatch watch;
  PaintWatch paints(*form);
  QTest::qWait(2000);  // waits by processing events and sleeping, with no timer of its own
  EXPECT_EQ(paints.form.paints, 0);
  EXPECT_EQ(paints.chart.paints, 0);
  EXPECT_EQ(paints.slider.paints, 0);
  EXPECT_EQ(watch.clock_ticks, 0);
  EXPECT_EQ(watch.other_timers, 0);
}

TEST_F(WindowTest, WithTheClockRunningOnlyItsTicksRunAndEachRepaintsTheChartOnce) {
  Settle();
  TimerWatch watch;
  PaintWatch paints(*form);
  QTest::qWait(2000);
  form->Timer1->SetEnabled(false);
  Settle();  // the last tick's repaint
  EXPECT_GE(watch.clock_ticks, 1);
  EXPECT_EQ(paints.chart.paints, watch.clock_ticks);
  EXPECT_EQ(paints.form.paints, 0);
  EXPECT_EQ(paints.slider.paints, 0);
  EXPECT_EQ(watch.other_timers, 0);
}

}  // namespace

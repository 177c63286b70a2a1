// Between ticks the program does nothing: no animation, no polling, no repaint.
#include <QPointer>
#include <QTimer>

#include "tests/WindowFixture.h"

namespace {

// Counts, for the whole application, the paint events of three widgets and the
// timer events, telling Timer1's clock apart from every other.
class IdleWatch : public QObject {
 public:
  IdleWatch(QWidget* form, QWidget* chart, QWidget* slider)
      : form_(form), chart_(chart), slider_(slider) {
    qApp->installEventFilter(this);
  }
  ~IdleWatch() override { qApp->removeEventFilter(this); }

  int form_paints = 0;
  int chart_paints = 0;
  int slider_paints = 0;
  int clock_ticks = 0;   // Timer1's
  int other_timers = 0;  // everything else's

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (watched == form_) ++form_paints;
      if (watched == chart_) ++chart_paints;
      if (watched == slider_) ++slider_paints;
    } else if (event->type() == QEvent::Timer) {
      // Timer1's clock: the one QTimer of the window running at its 500 ms.
      const auto* timer = qobject_cast<const QTimer*>(watched);
      if (timer != nullptr && timer->isActive() && timer->interval() == 500) {
        ++clock_ticks;
      } else {
        ++other_timers;
      }
    }
    return false;
  }

 private:
  QPointer<QWidget> form_;
  QPointer<QWidget> chart_;
  QPointer<QWidget> slider_;
};

TEST_F(WindowTest, WithTheClockStoppedNothingPaintsAndNoTimerFiresFor2Seconds) {
  form->Timer1->SetEnabled(false);
  Settle();
  IdleWatch watch(Widget(*form), Widget(*form->Chart1), Widget(*form->TrackBar1));
  QTest::qWait(2000);  // waits by processing events and sleeping, with no timer of its own
  EXPECT_EQ(watch.form_paints, 0);
  EXPECT_EQ(watch.chart_paints, 0);
  EXPECT_EQ(watch.slider_paints, 0);
  EXPECT_EQ(watch.clock_ticks, 0);
  EXPECT_EQ(watch.other_timers, 0);
}

TEST_F(WindowTest, WithTheClockRunningOnlyItsTicksRunAndEachRepaintsTheChartOnce) {
  Settle();
  IdleWatch watch(Widget(*form), Widget(*form->Chart1), Widget(*form->TrackBar1));
  QTest::qWait(2000);
  form->Timer1->SetEnabled(false);
  Settle();  // the last tick's repaint
  EXPECT_GE(watch.clock_ticks, 1);
  EXPECT_EQ(watch.chart_paints, watch.clock_ticks);
  EXPECT_EQ(watch.form_paints, 0);
  EXPECT_EQ(watch.slider_paints, 0);
  EXPECT_EQ(watch.other_timers, 0);
}

}  // namespace

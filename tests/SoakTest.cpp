// A day of the program in a minute: 172,800 ticks (24 hours at one every 500 ms), each one
// delivered as the clock delivers it and painted by the window's own repaint, with the zoom
// moved every few hundred ticks. The window must come out of it as it went in: one paint for
// each tick and each zoom step, the chart's kept backdrop drawn again only for a zoom step, no
// memory growth, the series back at its start every 250 ticks, and the bottom axis exactly
// where the last slider position puts it.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "signal/ZoomStep.h"
#include "tests/WindowFixture.h"

namespace {

constexpr int kTicksPerDay = 24 * 60 * 60 * 2;
constexpr int kSamples = 250;
constexpr int kZoomEvery = 300;
constexpr int kSettleEvery = 100;
constexpr int kMeasureFromTick = 1000;
constexpr long kMaxGrowthBytes = 1024 * 1024;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Timer1's clock, found by its first tick: the one QTimer of the window at 500 ms.
class ClockFinder : public QObject {
 public:
  ClockFinder() { qApp->installEventFilter(this); }
  ~ClockFinder() override { qApp->removeEventFilter(this); }
  QTimer* clock = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Timer || clock != nullptr) return false;
    auto* timer = qobject_cast<QTimer*>(watched);
    if (timer != nullptr && timer->interval() == 500) clock = timer;
    return false;
  }
};

class SoakTest : public WindowTest {
 protected:
  // One tick as the event loop delivers it: the clock's timer event, through the clock's
  // timeout to the form's handler.
  void ClockTick() {
    QTimerEvent event(clock->timerId());
    QCoreApplication::sendEvent(clock, &event);
  }
  // Lets the window repaint what was asked: the update request the platform would deliver,
  // sent now rather than on its next frame.
  void Repaint() {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(Widget(*form), &request);
  }

  QTimer* clock = nullptr;
};

TEST_F(SoakTest, ADayOfTicksPaintsEachOnceAndLeavesNoTraceButTheZoom) {
  {
    ClockFinder finder;
    ASSERT_TRUE(WaitUntil([&] { return finder.clock != nullptr; })) << "the clock never ticked";
    clock = finder.clock;
  }
  // The clock stays active, so that its timer events are delivered as they come, but it would
  // next fire by itself a day from now: every tick comes from the test.
  form->Timer1->SetInterval(24 * 60 * 60 * 1000);
  ASSERT_TRUE(clock->isActive());
  Settle();
  Repaint();
  const TChartAxis& axis = form->Chart1->BottomAxis();
  const PaintCounter painted(Widget(*form->Chart1));

  const std::vector<double> start = form->Series1->YValues().Values;
  ASSERT_EQ(start.size(), static_cast<std::size_t>(kSamples));
  const long frames_at_start = form->Chart1->FramesPainted();
  int paints = painted.paints;
  const int painted_at_start = paints;
  int zoom_steps = 0;

  std::uint32_t random = 20240501u;
  std::int32_t position = 100;
  long resident_at_start = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int tick = 1; tick <= kTicksPerDay; ++tick) {
    ClockTick();
    Repaint();
    ASSERT_EQ(painted.paints, ++paints) << "tick " << tick << " is painted once";
    if (tick % kZoomEvery == 0 && tick < kTicksPerDay) {
      random = random * 1664525u + 1013904223u;
      position = static_cast<std::int32_t>(1 + (random >> 8) % 200);
      const double maximum = axis.Maximum();
      RunHandlersSafely([&] { form->TrackBar1->PeerNotified(position); });
      Repaint();
      if (axis.Maximum() != maximum) {
        ++zoom_steps;
        ++paints;
      }
      ASSERT_EQ(painted.paints, paints) << "the zoom to " << position << " is painted once";
    }
    if (tick % kSettleEvery == 0) {
      Settle();  // anything else posted
      ASSERT_EQ(painted.paints, paints) << "tick " << tick << ": no paint but the asked ones";
    }
    if (tick % kSamples == 0) {
      ASSERT_EQ(form->Series1->YValues().Values, start) << "tick " << tick;
      for (int i = 0; i < kSamples; ++i) ASSERT_EQ(form->Series1->XValue(i), i) << "tick " << tick;
    }
    if (tick >= kZoomEvery && tick % 50 == 0) {
      ASSERT_EQ(axis.Minimum(), 0.0) << "tick " << tick;
      ASSERT_EQ(axis.Maximum(), loopchart::signal::ScaledUpperLimit(position, 249.0))
          << "tick " << tick << ", position " << position;
    }
    if (tick == kMeasureFromTick) resident_at_start = ResidentBytes();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const long resident_at_end = ResidentBytes();
  const long growth = resident_at_end - resident_at_start;
  std::printf(
      "soak: %d ticks and %d zoom steps in %.1f s; resident %ld KiB at tick %d, %ld KiB at the "
      "end (%+ld KiB)\n",
      kTicksPerDay, zoom_steps, seconds, resident_at_start / 1024, kMeasureFromTick,
      resident_at_end / 1024, growth / 1024);
  EXPECT_GT(zoom_steps, 400) << "the zoom was moved all day";
  EXPECT_EQ(form->Chart1->FramesPainted() - frames_at_start, paints - painted_at_start)
      << "every paint draws one frame";
  EXPECT_LT(growth, kMaxGrowthBytes);
  EXPECT_EQ(Application->ReportsShown(), 0) << "no tick or zoom step may fail";
}

}  // namespace

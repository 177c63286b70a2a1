// A day of the program in a minute: 172,800 ticks (24 hours at one every 500 ms),
// each one drawn in full, with the zoom moved every few hundred ticks. The window must
// come out of it as it went in: no memory growth, the series back at its start every
// 250 ticks, and the bottom axis exactly where the last slider position puts it.
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "chart/qt/ChartImage.h"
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

TEST_F(WindowTest, ADayOfTicksLeavesNoTraceButTheZoom) {
  form->Timer1->SetEnabled(false);  // the ticks come from the test
  Settle();
  const std::vector<double> start = form->Series1->YValues().Values;
  ASSERT_EQ(start.size(), static_cast<std::size_t>(kSamples));
  const QSize size(form->Chart1->Width(), form->Chart1->Height());
  const TChartAxis& axis = form->Chart1->BottomAxis();

  std::uint32_t random = 20240501u;
  std::int32_t position = 100;
  long resident_at_start = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int tick = 1; tick <= kTicksPerDay; ++tick) {
    Tick();
    {
      const QImage frame = loopchart::qt::RenderChartImage(*form->Chart1, size);
      ASSERT_EQ(frame.size(), size);
    }
    if (tick % kZoomEvery == 0) {
      random = random * 1664525u + 1013904223u;
      position = static_cast<std::int32_t>(1 + (random >> 8) % 200);
      RunHandlersSafely([&] { form->TrackBar1->PeerNotified(position); });
    }
    if (tick % kSettleEvery == 0) Settle();  // the window's own repaint, and anything posted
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
      "soak: %d ticks in %.1f s; resident %ld KiB at tick %d, %ld KiB at the end (%+ld KiB)\n",
      kTicksPerDay, seconds, resident_at_start / 1024, kMeasureFromTick, resident_at_end / 1024,
      growth / 1024);
  EXPECT_LT(growth, kMaxGrowthBytes);
  EXPECT_GE(form->Chart1->FramesPainted(), kTicksPerDay) << "every tick drawn";
  EXPECT_EQ(Application->ReportsShown(), 0) << "no tick or zoom step may fail";
}

}  // namespace

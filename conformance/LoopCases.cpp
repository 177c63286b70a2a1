// The loop: what a tick paints, and a failing handler's report.
#include <algorithm>
#include <string>

#include "components/Exception.h"
#include "conformance/ConformanceFixture.h"

namespace loopchart::conformance {
namespace {

// A tick repaints the chart once, from the loop after the handler, and nothing else; without a
// tick nothing paints.
TEST_F(ConformanceTest, EachTickPaintsTheChartOnceAndNothingElse) {
  driver->Settle();
  const int chart_before = driver->PaintsOf(*form->Chart1);
  const int slider_before = driver->PaintsOf(*form->TrackBar1);
  for (int tick = 1; tick <= 3; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    RunHandlersSafely([&] { form->Timer1->PeerTick(); });
    EXPECT_EQ(driver->PaintsOf(*form->Chart1), chart_before + tick - 1)
        << "painted within the handler";
    EXPECT_TRUE(
        driver->WaitUntil([&] { return driver->PaintsOf(*form->Chart1) >= chart_before + tick; }));
    driver->Settle();
    EXPECT_EQ(driver->PaintsOf(*form->Chart1), chart_before + tick);
  }
  driver->Settle();
  EXPECT_EQ(driver->PaintsOf(*form->Chart1), chart_before + 3) << "no tick, no paint";
  EXPECT_EQ(driver->PaintsOf(*form->TrackBar1), slider_before) << "a tick leaves the slider be";
}

// While the report of a failing tick is open, the clock goes on, no second report opens, and
// the main window can be closed as the user closes it, which ends the loop and the report.
TEST_F(ConformanceTest, AFailingHandlerIsReportedOneAtATimeAndTheWindowStaysClosable) {
  int ticks = 0;
  form->Timer1->SetInterval(50);
  form->Timer1->SetOnTimer([&](TObject*) {
    ++ticks;
    throw Exception("tick " + std::to_string(ticks) + " failed");
  });
  form->Timer1->SetEnabled(true);
  std::string first_text;
  std::size_t most_open = 0;
  int ticks_when_open = -1;
  bool asked_to_close = false;
  bool blocked = false;
  const auto watching = driver->RunEvery([&] {
    const auto reports = driver->OpenReports();
    most_open = std::max(most_open, reports.size());
    if (reports.empty()) return;
    if (ticks_when_open < 0) {
      ticks_when_open = ticks;
      first_text = reports.front();
      blocked = driver->InputBlocked(*form);
    } else if (ticks >= ticks_when_open + 3 && !asked_to_close) {
      asked_to_close = true;
      driver->CloseAsTheUserDoes(*form);
    } else if (ticks >= ticks_when_open + 40) {
      // The window did not close: given up on, so that the case fails rather than waits.
      driver->CloseReports();
      Application->Terminate();
    }
  });
  const int reports_before = Application->ReportsShown();
  Application->Run();  // until the window is closed
  EXPECT_EQ(first_text, "tick 1 failed");
  EXPECT_GE(ticks, ticks_when_open + 3) << "the clock goes on behind the report";
  EXPECT_EQ(most_open, 1u) << "one report at a time";
  EXPECT_FALSE(blocked) << "the report keeps the user from the window";
  EXPECT_EQ(Application->ReportsShown() - reports_before, 1);
  EXPECT_FALSE(driver->Shown(*form));
  EXPECT_TRUE(driver->WaitUntil([&] { return driver->OpenReports().empty(); }))
      << "closing the main window ends the report";
}

}  // namespace
}  // namespace loopchart::conformance

// What the toolkit-free layer decides whatever the backend: they hold on a backend without a
// window as well.
#include "components/Exception.h"
#include "conformance/ConformanceFixture.h"

namespace loopchart::conformance {
namespace {

// An abort in a handler ends the handler and is told to nobody.
TEST_F(ConformanceTest, AnAbortIsSilent) {
  // A report that opens all the same is seen and closed, so that the case fails rather than
  // waits for a user.
  std::size_t reports_seen = 0;
  const auto watching = driver->RunEvery([&] {
    const std::size_t open = driver->OpenReports().size();
    reports_seen += open;
    if (open > 0) driver->CloseReports();
  });
  const int reports_before = Application->ReportsShown();
  for (int i = 0; i < 3; ++i) {
    form->Timer1->SetOnTimer([](TObject*) { Abort(); });
    Tick();
  }
  RunHandlersSafely([] { throw EAbort("not shown"); });
  driver->Settle();
  EXPECT_EQ(Application->ReportsShown(), reports_before);
  EXPECT_TRUE(driver->OpenReports().empty());
  EXPECT_EQ(reports_seen, 0u);
}

// A position set from code moves the slider and gives no change event, on any backend.
TEST_F(ConformanceTest, APositionSetFromCodeGivesNoChangeEvent) {
  RecordChanges();
  form->TrackBar1->SetPosition(150);
  driver->Settle();
  form->TrackBar1->SetPosition(150);
  form->TrackBar1->SetPosition(20);
  driver->Settle();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(form->TrackBar1->Position(), 20);
}

}  // namespace
}  // namespace loopchart::conformance

// What the toolkit-free layer decides whatever the backend: they hold on a backend without a
// window as well.
#include "components/Exception.h"
#include "conformance/ConformanceFixture.h"

namespace loopchart::conformance {
namespace {

// An abort in a handler ends the handler and is told to nobody.
TEST_F(ConformanceTest, AnAbortIsSilent) {
  const int reports_before = Application->ReportsShown();
  for (int i = 0; i < 3; ++i) {
    form->Timer1->SetOnTimer([](TObject*) { Abort(); });
    Tick();
  }
  RunHandlersSafely([] { throw EAbort("not shown"); });
  driver->Settle();
  EXPECT_EQ(Application->ReportsShown(), reports_before);
  EXPECT_TRUE(driver->OpenReports().empty());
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

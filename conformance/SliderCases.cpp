// The slider's notifications: each is a change event at the position of that moment.
#include <vector>

#include "conformance/ConformanceFixture.h"
#include "signal/ZoomStep.h"

namespace loopchart::conformance {
namespace {

// A key moves the slider by its step and ends the action: two change events, both at the new
// position. The arrows along the track by the line step, Home and End to the ends. (Which way
// Page Up and the vertical arrows go is each platform's own.)
TEST_F(ConformanceTest, EachKeyIsAChangeEventAtItsNewPositionAndSoIsTheEndOfTheAction) {
  struct Case {
    const char* name;
    Key key;
    int position;
  };
  const Case cases[] = {{"Right", Key::Right, 101}, {"Left", Key::Left, 100},
                        {"End", Key::End, 200},     {"Left at 200", Key::Left, 199},
                        {"Home", Key::Home, 1},     {"Right at 1", Key::Right, 2}};
  form->TrackBar1->SetFocus();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->Focused(*form->TrackBar1); }));
  RecordChanges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changes.clear();
    driver->PressKey(c.key);
    EXPECT_EQ(changes, (std::vector<int>{c.position, c.position}))
        << "the step, then the end of the action at the same position";
    EXPECT_EQ(form->TrackBar1->Position(), c.position);
  }
  EXPECT_EQ(form->Chart1->BottomAxis().Maximum(), signal::ScaledUpperLimit(2, 249.0))
      << "the zoom followed to 2";
}

// A position set from code is shown by the toolkit's slider (and gives no change event, which
// WindowFreeCases shows on every backend).
TEST_F(ConformanceTest, APositionSetFromCodeIsWhatTheToolkitsSliderShows) {
  RecordChanges();
  for (const int position : {150, 1, 200, 37}) {
    form->TrackBar1->SetPosition(position);
    driver->Settle();
    EXPECT_EQ(driver->PositionShown(*form->TrackBar1), position);
  }
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace loopchart::conformance

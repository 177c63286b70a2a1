// The keyboard focus: the tab order, and the chart that never keeps the focus.
#include <array>
#include <cstddef>
#include <string>

#include "components/Form.h"
#include "components/TrackBar.h"
#include "conformance/ConformanceFixture.h"

namespace loopchart::conformance {
namespace {

// Four tab stops, one above the other, made in the order [0] to [3] with the tab orders 0, 2, 1,
// 3: Tab visits them as [0], [2], [1], [3]. No rotation of the creation order, forwards or
// backwards, gives that order, so a backend that walks the creation order (or its reverse) fails,
// and with more than two stops a Shift that is ignored or a direction reversed fails as well.
constexpr std::array kTabOrders{0, 2, 1, 3};
constexpr std::array<std::size_t, 4> kChain{0, 2, 1, 3};  // made[kChain[i]] is the i-th stop

TEST_F(ConformanceTest, TabAndShiftTabFollowTheTabOrderRoundAndRoundInBothDirections) {
  TForm stops(nullptr);
  stops.SetCaption("Four stops");
  stops.SetClientSize(300, 260);
  std::array<TTrackBar*, 4> made{};
  for (std::size_t i = 0; i < made.size(); ++i) {
    made[i] = new TTrackBar(&stops);
    made[i]->SetParent(&stops);
    made[i]->SetBounds(10, 10 + 60 * static_cast<int>(i), 280, 45);
    made[i]->SetTabOrder(kTabOrders[i]);
  }
  stops.Show();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->Shown(stops); }));
  made[kChain[0]]->SetFocus();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->Focused(*made[kChain[0]]); }));

  struct Press {
    Key key;
    std::size_t lands_on;  // in kChain
  };
  const Press presses[] = {{Key::Tab, 1},      {Key::Tab, 2},      {Key::Tab, 3},
                           {Key::Tab, 0},      {Key::ShiftTab, 3}, {Key::ShiftTab, 2},
                           {Key::ShiftTab, 1}, {Key::ShiftTab, 0}, {Key::ShiftTab, 3},
                           {Key::Tab, 0}};
  for (std::size_t i = 0; i < std::size(presses); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1) +
                 (presses[i].key == Key::Tab ? ", Tab" : ", Shift+Tab"));
    driver->PressKey(presses[i].key);
    EXPECT_TRUE(
        driver->WaitUntil([&] { return driver->Focused(*made[kChain[presses[i].lands_on]]); }));
  }
  stops.Close();
}

// However the chart gets the focus (a press, Tab, Shift+Tab, code), it hands it to the slider
// within the focus change, and the next key works the slider.
TEST_F(ConformanceTest, TheChartHandsTheFocusToTheSliderHoweverItGetsIt) {
  int entered = 0;
  form->Chart1->OnEnter = [&](TObject* sender) {
    ++entered;
    form->Chart1Enter(sender);
  };
  form->TrackBar1->SetFocus();
  ASSERT_TRUE(driver->WaitUntil([&] { return driver->Focused(*form->TrackBar1); }));

  const std::pair<const char*, std::function<void()>> ways[] = {
      {"a press", [&] { driver->Click(*form->Chart1, 300, 200); }},
      {"Tab", [&] { driver->PressKey(Key::Tab); }},
      {"Shift+Tab", [&] { driver->PressKey(Key::ShiftTab); }},
      {"code", [&] { form->Chart1->SetFocus(); }},
  };
  int expected_entries = 0;
  for (const auto& [name, give_the_chart_the_focus] : ways) {
    SCOPED_TRACE(name);
    give_the_chart_the_focus();
    ++expected_entries;
    EXPECT_TRUE(driver->WaitUntil([&] { return entered == expected_entries; }))
        << "the chart never got the focus";
    driver->Settle();
    EXPECT_TRUE(driver->Focused(*form->TrackBar1));
    EXPECT_FALSE(driver->Focused(*form->Chart1));
  }
  driver->PressKey(Key::End);
  EXPECT_EQ(form->TrackBar1->Position(), 200);
  EXPECT_EQ(form->Chart1->BottomAxis().Maximum(), 498.0);
}

}  // namespace
}  // namespace loopchart::conformance

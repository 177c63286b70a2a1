#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "components/Form.h"
#include "components/null/NullBackend.h"
#include "signal/ScrollStep.h"

namespace {

// A shown window with a chart of 250 points, on the window-free backend.
class ChartAccessibilityTest : public testing::Test {
 protected:
  void SetUp() override {
    chart->SetParent(&form);
    chart->Title.Text = {"TChart"};
    series->SetName("Series1");
    series->SetParentChart(chart);
    for (int i = 0; i < 250; ++i) series->AddY(i % 10 - 4.5);
    form.Show();
  }
  // What the peers were told since the last call.
  static std::vector<std::string> Told() {
    return std::exchange(loopchart::backend::NullBackend::Instance().accessible_texts_told, {});
  }

  TForm form{nullptr};
  TChart* chart = new TChart(&form);
  TLineSeries* series = new TLineSeries(&form);
};

TEST_F(ChartAccessibilityTest, ThePeerHearsTheDescriptionWhenItChangesAndOnlyThen) {
  const std::vector<std::string> at_start = Told();
  EXPECT_NE(std::find(at_start.begin(), at_start.end(),
                      "TChart | Series1, 250 points. Horizontal axis shown: 0 to 249. "
                      "Values: -4.5 to 4.5."),
            at_start.end());

  for (int i = 0; i < 25; ++i) loopchart::signal::ScrollOneSample(*series);
  EXPECT_TRUE(Told().empty()) << "a tick shows the same: nothing to announce";

  chart->BottomAxis().SetMinMax(0.0, 498.0);
  chart->BottomAxis().SetMinMax(0.0, 498.0);
  EXPECT_EQ(Told(), (std::vector<std::string>{
                        "TChart | Series1, 250 points. Horizontal axis shown: 0 to 498. "
                        "Values: -4.5 to 4.5."}));

  series->AddY(10.0);
  EXPECT_EQ(Told(), (std::vector<std::string>{
                        "TChart | Series1, 251 points. Horizontal axis shown: 0 to 498. "
                        "Values: -4.5 to 10."}))
      << "new data is described as it comes";
}

TEST_F(ChartAccessibilityTest, TheWindowIsNamedByItsCaptionAsItChanges) {
  Told();
  form.SetCaption("Form1");
  form.SetCaption("Form1");
  EXPECT_EQ(Told(), (std::vector<std::string>{"Form1 | "}));
  EXPECT_EQ(form.AccessibleRole(), loopchart::backend::AccessibleRole::Window);
  EXPECT_EQ(chart->AccessibleRole(), loopchart::backend::AccessibleRole::Chart);
}

}  // namespace

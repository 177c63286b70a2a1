#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/PointData.h"
#include "signal/ScrollStep.h"
#include "signal/SeriesModel.h"

namespace loopchart::signal {
namespace {

// The stored signal in a series that records each announcement and what it saw then.
class StoredSeries : public SeriesModel {
 public:
  StoredSeries() {
    AssignPoints(DecodePointData(StoredSeries1Data()));
    announced_counts.clear();
  }
  std::vector<int> announced_counts;

 protected:
  void DataChanged() override { announced_counts.push_back(Count()); }
};

TEST(ScrollStep, OneTickMovesTheFirstSampleToTheEnd) {
  StoredSeries series;
  const auto before = series.YValues().Values;
  ScrollOneSample(series);

  ASSERT_EQ(series.Count(), 250);
  EXPECT_EQ(series.YValue(0), 822.5);
  EXPECT_EQ(series.YValue(249), 762.5);
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(series.XValue(i), i);
    EXPECT_EQ(series.YValue(i), before[static_cast<std::size_t>((i + 1) % 250)]);
  }
  EXPECT_EQ(series.announced_counts, std::vector<int>{250});
}

TEST(ScrollStep, TheLoopIsEndlessAndKeepsBothExtents) {
  StoredSeries series;
  const auto start = series.YValues().Values;
  for (int tick = 1; tick <= 500; ++tick) {
    ScrollOneSample(series);
    ASSERT_EQ(series.XExtent(), std::make_pair(0.0, 249.0)) << "tick " << tick;
    ASSERT_EQ(series.YExtent(), std::make_pair(757.5, 1982.5)) << "tick " << tick;
    if (tick % 250 == 0) {
      EXPECT_EQ(series.YValues().Values, start) << "tick " << tick;
    }
  }
  EXPECT_EQ(series.announced_counts, std::vector<int>(500, 250))
      << "one announcement per tick, never in the 251-point state";
}

// Records the calls, to show the step's exact order and arguments.
struct RecordingSeries {
  std::vector<std::string> calls;
  bool fail_on_delete = false;

  double YValue(int i) const {
    const_cast<RecordingSeries*>(this)->calls.push_back("YValue " + std::to_string(i));
    return 762.5;
  }
  void BeginUpdate() { calls.push_back("BeginUpdate"); }
  void AddY(double y, std::string_view label, std::int32_t colour) {
    std::ostringstream call;
    call << "AddY " << y << " '" << label << "' 0x" << std::hex << colour;
    calls.push_back(call.str());
  }
  void Delete(int start, int quantity, bool remove_gap) {
    calls.push_back("Delete " + std::to_string(start) + " " + std::to_string(quantity) + " " +
                    (remove_gap ? "true" : "false"));
    if (fail_on_delete) throw std::runtime_error("delete failed");
  }
  void EndUpdate() { calls.push_back("EndUpdate"); }
};

TEST(ScrollStep, CallsTheSeriesInItsOrderAndClosesTheBracketOnFailure) {
  const std::vector<std::string> order = {"YValue 0", "BeginUpdate", "AddY 762.5 '' 0x20000000",
                                          "Delete 0 1 true", "EndUpdate"};
  RecordingSeries series;
  ScrollOneSample(series);
  EXPECT_EQ(series.calls, order);

  RecordingSeries failing;
  failing.fail_on_delete = true;
  EXPECT_THROW(ScrollOneSample(failing), std::runtime_error);
  EXPECT_EQ(failing.calls, order);
}

}  // namespace
}  // namespace loopchart::signal

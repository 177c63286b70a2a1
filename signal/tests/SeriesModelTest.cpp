#include <gtest/gtest.h>

#include <stdexcept>

#include "signal/SeriesModel.h"

namespace loopchart::signal {
namespace {

class CountingSeries : public SeriesModel {
 public:
  int announcements = 0;

 protected:
  void DataChanged() override { ++announcements; }
};

TEST(SeriesModel, AddYAppendsWithTheCountAsXAndStoresNoLabelOrOwnColour) {
  CountingSeries series;
  series.AddY(10.0);
  series.AddY(20.0, "", kSeriesOwnColour);
  EXPECT_EQ(series.Count(), 2);
  EXPECT_EQ(series.XValue(1), 1.0);
  EXPECT_EQ(series.YValue(1), 20.0);
  EXPECT_EQ(series.Label(1), "");
  EXPECT_FALSE(series.HasOwnColour(1));

  series.AddY(30.0, "peak", 0x0000FF);
  EXPECT_EQ(series.Label(2), "peak");
  EXPECT_EQ(series.OwnColour(2), 0x0000FF);
  EXPECT_EQ(series.Label(0), "");
  EXPECT_FALSE(series.HasOwnColour(0));
  EXPECT_EQ(series.announcements, 3);
}

TEST(SeriesModel, AddXYKeepsAscendingXOrder) {
  SeriesModel series;
  series.AddXY(2.0, 20.0);
  series.AddXY(0.0, 0.0);
  series.AddXY(1.0, 10.0);
  EXPECT_EQ(series.XValues().Values, (std::vector<double>{0.0, 1.0, 2.0}));
  EXPECT_EQ(series.YValues().Values, (std::vector<double>{0.0, 10.0, 20.0}));
}

TEST(SeriesModel, DeleteRemovesFromEveryListAndRenumbersOnlyWithRemoveGap) {
  SeriesModel series;
  for (int i = 0; i < 5; ++i)
    series.AddY(i * 10.0, i == 3 ? "three" : "", i == 4 ? 7 : kSeriesOwnColour);

  series.Delete(1, 2, false);
  EXPECT_EQ(series.XValues().Values, (std::vector<double>{0.0, 3.0, 4.0}));
  EXPECT_EQ(series.YValues().Values, (std::vector<double>{0.0, 30.0, 40.0}));
  EXPECT_EQ(series.Label(1), "three");
  EXPECT_EQ(series.OwnColour(2), 7);

  series.Delete(0, 1, true);
  EXPECT_EQ(series.XValues().Values, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(series.Label(0), "three");
  EXPECT_EQ(series.OwnColour(1), 7);
}

TEST(SeriesModel, OutOfRangeIndicesThrowAndChangeNothing) {
  CountingSeries series;
  series.AddY(1.0);
  series.AddY(2.0);
  const int before = series.announcements;
  EXPECT_THROW(series.YValue(2), std::out_of_range);
  EXPECT_THROW(series.YValue(-1), std::out_of_range);
  EXPECT_THROW(series.Delete(-1, 1), std::out_of_range);
  EXPECT_THROW(series.Delete(1, 2), std::out_of_range);
  EXPECT_THROW(series.Delete(0, -1), std::out_of_range);
  EXPECT_EQ(series.Count(), 2);
  EXPECT_EQ(series.announcements, before);
  try {
    series.Delete(1, 5, true);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Delete: cannot remove 5 points from index 1; the series has 2 points");
  }
}

TEST(SeriesModel, NestedBracketsAnnounceOnceWhenTheOutermostCloses) {
  CountingSeries series;
  series.BeginUpdate();
  series.AddY(1.0);
  series.BeginUpdate();
  series.AddY(2.0);
  series.EndUpdate();
  EXPECT_EQ(series.announcements, 0);
  EXPECT_TRUE(series.IsUpdating());
  series.EndUpdate();
  EXPECT_EQ(series.announcements, 1);

  series.BeginUpdate();
  series.EndUpdate();
  EXPECT_EQ(series.announcements, 1) << "an empty bracket announces nothing";
  series.EndUpdate();
  EXPECT_FALSE(series.IsUpdating());
}

}  // namespace
}  // namespace loopchart::signal

// The device-pixel rule every canvas places its unantialiased drawing by.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "components/Canvas.h"

namespace {

// Checks the rounding rule of DeviceLineArea, DeviceLineWidth and DeviceFillArea at whole and
// fractional device pixel ratios. The first test fixes the width of a single line, the second the
// way lines and a fill share edges, and the third the inputs that give no rectangle. Ratios such
// as 1.25 and 1.2 matter because logical pixel edges then fall between device pixels.
constexpr double kRatios[] = {1.0, 1.25, 1.5, 1.75, 2.0, 1.2, 2.5, 3.0};

TEST(DevicePixels, AOnePixelLineHasOneDeviceWidthWhereverItFalls) {
  for (const double ratio : kRatios) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const double width = DeviceLineWidth(1.0, ratio);
    // Halves round up and the result is at least 1: a ratio of 1.25 gives 1 device pixel, 1.5
    // gives 2 and 2.5 gives 3.
    EXPECT_EQ(width, std::max(1.0, std::floor(ratio + 0.5)));
    // Starting below zero covers coordinates where truncation and floor differ.
    for (int pixel = -3; pixel < 400; ++pixel) {
      const double centre = pixel + 0.5;
      const std::optional<RectF> vertical =
          DeviceLineArea({centre, 10.0}, {centre, 20.0}, 1.0, ratio);
      // The end points run from right to left here, so the order of the ends must not matter
      // either.
      const std::optional<RectF> horizontal =
          DeviceLineArea({20.0, centre}, {10.0, centre}, 1.0, ratio);
      ASSERT_TRUE(vertical && horizontal);
      ASSERT_EQ(vertical->Width(), width) << pixel;
      ASSERT_EQ(horizontal->Height(), width) << pixel;
      ASSERT_EQ(vertical->left, std::floor(vertical->left)) << "on whole device pixels";
    }
  }
}

// A frame of four lines meeting at their centre lines, a grid line and a tick mark ending on it,
// and the fill between the centre lines: no gap, no overhang, at any ratio and position.
TEST(DevicePixels, LinesThatMeetAtTheirCentreLinesMeetOnTheDeviceGrid) {
  for (const double ratio : kRatios) {
    // At 1.25 the fraction of the device position repeats every 4 steps and at 1.2 every 5, so 40
    // steps cover each case.
    for (int left = 0; left < 40; ++left) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + ", left " + std::to_string(left));
      const double l = left + 0.5, r = left + 60.5, t = 7.5, b = 50.5;
      const RectF left_edge = *DeviceLineArea({l, t}, {l, b}, 1.0, ratio);
      const RectF right_edge = *DeviceLineArea({r, t}, {r, b}, 1.0, ratio);
      const RectF top_edge = *DeviceLineArea({l, t}, {r, t}, 1.0, ratio);
      const RectF bottom_edge = *DeviceLineArea({l, b}, {r, b}, 1.0, ratio);
      // Horizontal lines must reach the outer sides of the vertical ones, or the frame's corners
      // would be notched.
      EXPECT_EQ(top_edge.left, left_edge.left);
      EXPECT_EQ(top_edge.right, right_edge.right);
      EXPECT_EQ(left_edge.top, top_edge.top);
      EXPECT_EQ(left_edge.bottom, bottom_edge.bottom);

      const RectF fill = DeviceFillArea({l, t, r, b}, ratio);
      EXPECT_GE(fill.left, left_edge.left);
      EXPECT_LE(fill.left, left_edge.right) << "no gap between the frame and the fill";
      EXPECT_GE(fill.right, right_edge.left);
      EXPECT_LE(fill.right, right_edge.right);

      const RectF grid = *DeviceLineArea({l + 1.0, t}, {l + 1.0, b}, 1.0, ratio);
      EXPECT_EQ(grid.top, top_edge.top) << "the grid ends under the frame";
      EXPECT_EQ(grid.bottom, bottom_edge.bottom);
      const RectF tick = *DeviceLineArea({l, b}, {l, b + 4.0}, 1.0, ratio);
      EXPECT_EQ(tick.top, bottom_edge.top) << "a tick starts under the frame";
      EXPECT_EQ(tick.left, left_edge.left);
    }
  }
}

TEST(DevicePixels, SlantedLinesAndLinesOfNoWidthHaveNoArea) {
  // An empty result tells the caller to stroke the line as a path instead.
  EXPECT_FALSE(DeviceLineArea({0.0, 0.0}, {3.0, 4.0}, 1.0, 1.5));
  EXPECT_FALSE(DeviceLineArea({0.0, 0.5}, {3.0, 0.5}, 0.0, 1.5));
  EXPECT_FALSE(DeviceLineArea({0.0, 0.5}, {3.0, 0.5}, 1.0, 0.0));
}

}  // namespace

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "signal/ZoomStep.h"

namespace loopchart::signal {
namespace {

// An axis whose automatic extent is that of the stored signal, unless given another.
struct FakeAxis {
  bool automatic = true;
  double minimum = 0.0;
  double maximum = 249.0;
  int set_min_max_calls = 0;

  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  void SetMinMax(double low, double high) {
    ++set_min_max_calls;
    automatic = false;
    minimum = low;
    maximum = high;
  }
};

struct ZoomCase {
  const char* name;
  std::vector<std::int32_t> positions;  // one change event each
  bool automatic;
  double minimum;
  double maximum;
  int set_min_max_calls;
  // The axis's automatic extent, which the first event captures.
  double start_minimum = 0.0;
  double start_maximum = 249.0;
  friend void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.name; }
};

class ZoomStepTable : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomStepTable, GivesTheAxisItsRange) {
  const ZoomCase& c = GetParam();
  bool first_change = true;
  std::int32_t last_position = 100;
  double saved_minimum = 0.0;
  double saved_maximum = 0.0;
  FakeAxis axis{.minimum = c.start_minimum, .maximum = c.start_maximum};
  for (const std::int32_t position : c.positions) {
    ApplyZoomStep({first_change, last_position, saved_minimum, saved_maximum}, position, axis);
  }
  EXPECT_FALSE(first_change);
  EXPECT_EQ(saved_minimum, c.start_minimum);
  EXPECT_EQ(saved_maximum, c.start_maximum);
  EXPECT_EQ(last_position, c.positions.back());
  EXPECT_EQ(axis.automatic, c.automatic);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(axis.minimum), std::bit_cast<std::uint64_t>(c.minimum));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(axis.maximum), std::bit_cast<std::uint64_t>(c.maximum))
      << axis.maximum;
  EXPECT_EQ(axis.set_min_max_calls, c.set_min_max_calls);
}

INSTANTIATE_TEST_SUITE_P(
    EventSequences, ZoomStepTable,
    testing::Values(
        ZoomCase{"FirstEventAt100CapturesAndStaysAutomatic", {100}, true, 0.0, 249.0, 0},
        ZoomCase{"To40", {40}, false, 0.0, std::bit_cast<double>(0x4058E66666666667ULL), 1},
        ZoomCase{"To200", {200}, false, 0.0, 498.0, 1}, ZoomCase{"To1", {1}, false, 0.0, 2.49, 1},
        ZoomCase{
            "SamePositionAgainChangesNothing", {40, 40, 40}, false, 0.0, 99.600000000000009, 1},
        ZoomCase{"BackTo100IsAFixedRange", {100, 200, 100}, false, 0.0, 249.0, 2},
        ZoomCase{"CaptureHappensOnceOnly", {150, 50}, false, 0.0, 124.5, 2},
        // Only the upper limit is scaled, and by the position alone: the minimum stays where
        // the capture found it, the maximum is not a share of the span above it.
        ZoomCase{"ANonZeroMinimumStaysAndTheMaximumAloneIsScaled",
                 {50},
                 false,
                 100.0,
                 150.0,
                 1,
                 100.0,
                 300.0},
        ZoomCase{"ANegativeMinimumStays", {200, 25}, false, -40.0, 62.25, 2, -40.0, 249.0},
        ZoomCase{"AMaximumScaledBelowTheMinimumIsHandedToTheAxisAsItIs",
                 {20},
                 false,
                 100.0,
                 60.0,
                 1,
                 100.0,
                 300.0}),
    testing::PrintToStringParamName());

TEST(ScaledUpperLimit, ScalesByTheHundredthRatherThanDividingByAHundred) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ScaledUpperLimit(40, 249.0)), 0x4058E66666666667ULL);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(40 * 249.0 / 100), 0x4058E66666666666ULL)
      << "the case must tell the two roundings apart";
}

// The product and its scaling are carried with a 64-bit mantissa and rounded to a double once:
// at 3 x 250.7 that differs in the last bit from the same two operations on doubles, which is
// also what long double gives where the processor's x87 unit is set to double precision.
TEST(ScaledUpperLimit, KeepsTheProductInExtendedPrecision) {
  // Read at run time, so that the compiler cannot work the values out itself.
  volatile std::int32_t position = 3;
  volatile double maximum = 250.7;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ScaledUpperLimit(position, maximum)),
            0x401E15810624DD2FULL);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(position * maximum * 0.01), 0x401E15810624DD2EULL)
      << "the case must tell extended precision from double";
}

}  // namespace
}  // namespace loopchart::signal

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "signal/ZoomStep.h"
#include "signal/tests/DoubleBits.h"

namespace loopchart::signal {
namespace {

using testing_support::Bits;
using testing_support::FromBits;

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
  EXPECT_EQ(Bits(axis.minimum), Bits(c.minimum));
  EXPECT_EQ(Bits(axis.maximum), Bits(c.maximum)) << axis.maximum;
  EXPECT_EQ(axis.set_min_max_calls, c.set_min_max_calls);
}

INSTANTIATE_TEST_SUITE_P(
    EventSequences, ZoomStepTable,
    testing::Values(
        ZoomCase{"FirstEventAt100CapturesAndStaysAutomatic", {100}, true, 0.0, 249.0, 0},
        ZoomCase{"To40", {40}, false, 0.0, FromBits(0x4058E66666666667ULL), 1},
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
  EXPECT_EQ(Bits(ScaledUpperLimit(40, 249.0)), 0x4058E66666666667ULL);
  EXPECT_EQ(Bits(40 * 249.0 / 100), 0x4058E66666666666ULL)
      << "the case must tell the two roundings apart";
}

// The product and its scaling are carried with a 64-bit mantissa and rounded to a double once:
// at 3 x 250.7 that differs in the last bit from the same two operations on doubles, which is
// also what long double gives where the processor's x87 unit is set to double precision.
TEST(ScaledUpperLimit, KeepsTheProductInExtendedPrecision) {
  // Read at run time, so that the compiler cannot work the values out itself.
  volatile std::int32_t position = 3;
  volatile double maximum = 250.7;
  EXPECT_EQ(Bits(ScaledUpperLimit(position, maximum)), 0x401E15810624DD2FULL);
  EXPECT_EQ(Bits(position * maximum * 0.01), 0x401E15810624DD2EULL)
      << "the case must tell extended precision from double";
}

// The upper limit at every slider position for the stored signal's extent, 0 to 249, as the
// 32-bit Windows program computes it: the x87 unit's 64-bit mantissa, then rounded to a double.
// Every build must give these bits, whatever its long double (x87's on x86, IEEE binary128 in
// WebAssembly, where the product position x 249 x 0.01 is exact before its one rounding).
TEST(ScaledUpperLimit, GivesTheWindowsProgramsLimitsForTheStoredExtent) {
  constexpr std::uint64_t kLimitBits[200] = {
      0x4003EB851EB851ECULL, 0x4013EB851EB851ECULL, 0x401DE147AE147AE1ULL, 0x4023EB851EB851ECULL,
      0x4028E66666666667ULL, 0x402DE147AE147AE1ULL, 0x40316E147AE147AEULL, 0x4033EB851EB851ECULL,
      0x403668F5C28F5C29ULL, 0x4038E66666666667ULL, 0x403B63D70A3D70A4ULL, 0x403DE147AE147AE1ULL,
      0x40402F5C28F5C28FULL, 0x40416E147AE147AEULL, 0x4042ACCCCCCCCCCDULL, 0x4043EB851EB851ECULL,
      0x40452A3D70A3D70AULL, 0x404668F5C28F5C29ULL, 0x4047A7AE147AE148ULL, 0x4048E66666666667ULL,
      0x404A251EB851EB85ULL, 0x404B63D70A3D70A4ULL, 0x404CA28F5C28F5C3ULL, 0x404DE147AE147AE1ULL,
      0x404F200000000000ULL, 0x40502F5C28F5C28FULL, 0x4050CEB851EB851FULL, 0x40516E147AE147AEULL,
      0x40520D70A3D70A3EULL, 0x4052ACCCCCCCCCCDULL, 0x40534C28F5C28F5CULL, 0x4053EB851EB851ECULL,
      0x40548AE147AE147BULL, 0x40552A3D70A3D70AULL, 0x4055C9999999999AULL, 0x405668F5C28F5C29ULL,
      0x40570851EB851EB8ULL, 0x4057A7AE147AE148ULL, 0x4058470A3D70A3D7ULL, 0x4058E66666666667ULL,
      0x405985C28F5C28F6ULL, 0x405A251EB851EB85ULL, 0x405AC47AE147AE15ULL, 0x405B63D70A3D70A4ULL,
      0x405C033333333333ULL, 0x405CA28F5C28F5C3ULL, 0x405D41EB851EB852ULL, 0x405DE147AE147AE1ULL,
      0x405E80A3D70A3D71ULL, 0x405F200000000000ULL, 0x405FBF5C28F5C290ULL, 0x40602F5C28F5C28FULL,
      0x40607F0A3D70A3D7ULL, 0x4060CEB851EB851FULL, 0x40611E6666666667ULL, 0x40616E147AE147AEULL,
      0x4061BDC28F5C28F6ULL, 0x40620D70A3D70A3EULL, 0x40625D1EB851EB85ULL, 0x4062ACCCCCCCCCCDULL,
      0x4062FC7AE147AE15ULL, 0x40634C28F5C28F5CULL, 0x40639BD70A3D70A4ULL, 0x4063EB851EB851ECULL,
      0x40643B3333333333ULL, 0x40648AE147AE147BULL, 0x4064DA8F5C28F5C3ULL, 0x40652A3D70A3D70AULL,
      0x406579EB851EB852ULL, 0x4065C9999999999AULL, 0x40661947AE147AE1ULL, 0x406668F5C28F5C29ULL,
      0x4066B8A3D70A3D71ULL, 0x40670851EB851EB8ULL, 0x4067580000000000ULL, 0x4067A7AE147AE148ULL,
      0x4067F75C28F5C290ULL, 0x4068470A3D70A3D7ULL, 0x406896B851EB851FULL, 0x4068E66666666667ULL,
      0x406936147AE147AEULL, 0x406985C28F5C28F6ULL, 0x4069D570A3D70A3EULL, 0x406A251EB851EB85ULL,
      0x406A74CCCCCCCCCDULL, 0x406AC47AE147AE15ULL, 0x406B1428F5C28F5CULL, 0x406B63D70A3D70A4ULL,
      0x406BB3851EB851ECULL, 0x406C033333333333ULL, 0x406C52E147AE147BULL, 0x406CA28F5C28F5C3ULL,
      0x406CF23D70A3D70AULL, 0x406D41EB851EB852ULL, 0x406D91999999999AULL, 0x406DE147AE147AE1ULL,
      0x406E30F5C28F5C29ULL, 0x406E80A3D70A3D71ULL, 0x406ED051EB851EB9ULL, 0x406F200000000000ULL,
      0x406F6FAE147AE148ULL, 0x406FBF5C28F5C290ULL, 0x407007851EB851ECULL, 0x40702F5C28F5C28FULL,
      0x4070573333333333ULL, 0x40707F0A3D70A3D7ULL, 0x4070A6E147AE147BULL, 0x4070CEB851EB851FULL,
      0x4070F68F5C28F5C3ULL, 0x40711E6666666667ULL, 0x4071463D70A3D70AULL, 0x40716E147AE147AEULL,
      0x407195EB851EB852ULL, 0x4071BDC28F5C28F6ULL, 0x4071E5999999999AULL, 0x40720D70A3D70A3EULL,
      0x40723547AE147AE1ULL, 0x40725D1EB851EB85ULL, 0x407284F5C28F5C29ULL, 0x4072ACCCCCCCCCCDULL,
      0x4072D4A3D70A3D71ULL, 0x4072FC7AE147AE15ULL, 0x40732451EB851EB8ULL, 0x40734C28F5C28F5CULL,
      0x4073740000000000ULL, 0x40739BD70A3D70A4ULL, 0x4073C3AE147AE148ULL, 0x4073EB851EB851ECULL,
      0x4074135C28F5C28FULL, 0x40743B3333333333ULL, 0x4074630A3D70A3D7ULL, 0x40748AE147AE147BULL,
      0x4074B2B851EB851FULL, 0x4074DA8F5C28F5C3ULL, 0x4075026666666667ULL, 0x40752A3D70A3D70AULL,
      0x407552147AE147AEULL, 0x407579EB851EB852ULL, 0x4075A1C28F5C28F6ULL, 0x4075C9999999999AULL,
      0x4075F170A3D70A3EULL, 0x40761947AE147AE1ULL, 0x4076411EB851EB85ULL, 0x407668F5C28F5C29ULL,
      0x407690CCCCCCCCCDULL, 0x4076B8A3D70A3D71ULL, 0x4076E07AE147AE15ULL, 0x40770851EB851EB8ULL,
      0x40773028F5C28F5CULL, 0x4077580000000000ULL, 0x40777FD70A3D70A4ULL, 0x4077A7AE147AE148ULL,
      0x4077CF851EB851ECULL, 0x4077F75C28F5C290ULL, 0x40781F3333333333ULL, 0x4078470A3D70A3D7ULL,
      0x40786EE147AE147BULL, 0x407896B851EB851FULL, 0x4078BE8F5C28F5C3ULL, 0x4078E66666666667ULL,
      0x40790E3D70A3D70AULL, 0x407936147AE147AEULL, 0x40795DEB851EB852ULL, 0x407985C28F5C28F6ULL,
      0x4079AD999999999AULL, 0x4079D570A3D70A3EULL, 0x4079FD47AE147AE1ULL, 0x407A251EB851EB85ULL,
      0x407A4CF5C28F5C29ULL, 0x407A74CCCCCCCCCDULL, 0x407A9CA3D70A3D71ULL, 0x407AC47AE147AE15ULL,
      0x407AEC51EB851EB8ULL, 0x407B1428F5C28F5CULL, 0x407B3C0000000000ULL, 0x407B63D70A3D70A4ULL,
      0x407B8BAE147AE148ULL, 0x407BB3851EB851ECULL, 0x407BDB5C28F5C290ULL, 0x407C033333333333ULL,
      0x407C2B0A3D70A3D7ULL, 0x407C52E147AE147BULL, 0x407C7AB851EB851FULL, 0x407CA28F5C28F5C3ULL,
      0x407CCA6666666667ULL, 0x407CF23D70A3D70AULL, 0x407D1A147AE147AEULL, 0x407D41EB851EB852ULL,
      0x407D69C28F5C28F6ULL, 0x407D91999999999AULL, 0x407DB970A3D70A3EULL, 0x407DE147AE147AE1ULL,
      0x407E091EB851EB85ULL, 0x407E30F5C28F5C29ULL, 0x407E58CCCCCCCCCDULL, 0x407E80A3D70A3D71ULL,
      0x407EA87AE147AE15ULL, 0x407ED051EB851EB9ULL, 0x407EF828F5C28F5CULL, 0x407F200000000000ULL};
  volatile double maximum = 249.0;
  for (std::int32_t position = 1; position <= 200; ++position) {
    EXPECT_EQ(Bits(ScaledUpperLimit(position, maximum)), kLimitBits[position - 1])
        << "position " << position;
  }
}

}  // namespace
}  // namespace loopchart::signal

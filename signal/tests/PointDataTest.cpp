#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "signal/PointData.h"
#include "signal/tests/StoredTable.h"

namespace loopchart::signal {
namespace {

std::vector<std::uint8_t> StoredCopy() {
  const auto stored = StoredSeries1Data();
  return {stored.begin(), stored.end()};
}

TEST(StoredSamples, AreThe2005BytesOfThePublishedTable) {
  const auto stored = StoredSeries1Data();
  ASSERT_EQ(stored.size(), 2005u);
  EXPECT_EQ(stored[0], 0);
  EXPECT_EQ(EncodePointData(kPublishedSamples), StoredCopy());

  const auto points = DecodePointData(stored);
  ASSERT_EQ(points.size(), 250u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, static_cast<double>(i)) << "point " << i;
    EXPECT_EQ(points[i].y, kPublishedSamples[i]) << "point " << i;
  }
}

TEST(StoredSamples, HaveTheSignalsKnownShape) {
  const auto points = DecodePointData(StoredSeries1Data());
  EXPECT_EQ(points.front().y, 762.5);
  EXPECT_EQ(points.back().y, 1707.5);
  const auto by_y = [](const Point& a, const Point& b) { return a.y < b.y; };
  const auto [low, high] = std::minmax_element(points.begin(), points.end(), by_y);
  EXPECT_EQ(low->y, 757.5);
  EXPECT_EQ(low - points.begin(), 14);
  EXPECT_EQ(high->y, 1982.5);
  EXPECT_EQ(high - points.begin(), 243);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(std::fmod(points[i].y, 2.5), 0.0) << "point " << i;
    if (i > 0) {
      EXPECT_LE(std::abs(points[i].y - points[i - 1].y), 125.0) << "point " << i;
    }
  }
}

struct MalformedCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* message;
};

std::vector<std::uint8_t> WithCount(std::int32_t count) {
  auto bytes = StoredCopy();
  // The count is stored little-endian, as the machines we build for keep it.
  std::memcpy(bytes.data() + 1, &count, sizeof count);
  return bytes;
}

std::vector<MalformedCase> MalformedCases() {
  auto truncated = StoredCopy();
  truncated.pop_back();
  auto extra = StoredCopy();
  extra.push_back(0);
  auto flags = StoredCopy();
  flags[0] = 0x01;
  auto high_flags = StoredCopy();
  high_flags[0] = 0x80;
  auto not_finite = StoredCopy();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(not_finite.data() + 5 + 7 * 8, &nan, sizeof nan);
  return {
      {"Empty", {}, "expected at least 5 bytes (flags and count), found 0"},
      {"HeaderCut", {0, 250, 0, 0}, "expected at least 5 bytes (flags and count), found 4"},
      {"LastByteMissing", truncated,
       "does not match its count of 250 points: expected 2005 bytes, found 2004"},
      {"ExtraByte", extra,
       "does not match its count of 250 points: expected 2005 bytes, found 2006"},
      {"CountTooLarge", WithCount(251),
       "does not match its count of 251 points: expected 2013 bytes, found 2005"},
      {"CountHuge", WithCount(std::numeric_limits<std::int32_t>::max()),
       "expected 17179869181 bytes, found 2005"},
      {"NegativeCount", WithCount(-1), "negative point count: expected 0 or more, found -1"},
      {"XValuesFlag", flags, "content flags 0x01: expected 0x00 (Y values only)"},
      {"UnknownFlag", high_flags, "content flags 0x80: expected 0x00 (Y values only)"},
      {"NotANumber", not_finite, "value 7 is not a finite number"},
  };
}

TEST(PointDataReader, RejectsEachMalformedFormWithWhatItExpectedAndFound) {
  for (const auto& c : MalformedCases()) {
    SCOPED_TRACE(c.name);
    try {
      DecodePointData(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const PointDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(PointDataReader, AcceptsAnEmptySeries) {
  EXPECT_TRUE(DecodePointData(EncodePointData({})).empty());
}

}  // namespace
}  // namespace loopchart::signal

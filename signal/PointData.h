#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace loopchart::signal {

struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The stored point data is rejected as a whole; the message says what was
// expected and what was found.
class PointDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stored form of a series' points, all little-endian:
//   offset 0  1 byte   content flags (bit 0 X values, bit 1 colours, bit 2 labels,
//                      bit 3 mark positions); only 0 is defined: Y values alone
//   offset 1  int32    point count
//   offset 5  count x IEEE-754 double: Y values in point order
// Decoding assigns X = index. The reader is strict: unknown flags, a negative
// count, a size that does not match the count, or a Y value that is not a
// finite number each throw PointDataError. It never reads outside `bytes`.
std::vector<Point> DecodePointData(std::span<const std::uint8_t> bytes);

// The inverse of DecodePointData for Y values alone.
std::vector<std::uint8_t> EncodePointData(std::span<const double> y_values);

// The 250 samples the program shows, in their stored form (2005 bytes).
std::span<const std::uint8_t> StoredSeries1Data();

}  // namespace loopchart::signal

// Fuzz target: the stored point data reader. Any input is either decoded or
// rejected with PointDataError. A decoded input is exactly the encoding of
// what it decoded to (the format has one spelling for each list of values),
// with X = index and finite Y values.
#include <cmath>
#include <span>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "signal/PointData.h"

using loopchart::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::vector<loopchart::signal::Point> points;
  try {
    points = loopchart::signal::DecodePointData(bytes);
  } catch (const loopchart::signal::PointDataError& e) {
    Require(e.what()[0] != '\0', "a PointDataError without a message");
    return 0;
  }
  std::vector<double> y_values;
  y_values.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    Require(points[i].x == static_cast<double>(i), "X is not the point's index");
    Require(std::isfinite(points[i].y), "a decoded Y value is not finite");
    y_values.push_back(points[i].y);
  }
  const std::vector<std::uint8_t> encoded = loopchart::signal::EncodePointData(y_values);
  Require(std::vector<std::uint8_t>(bytes.begin(), bytes.end()) == encoded,
          "accepted point data that is not the encoding of its own values");
  return 0;
}

#include "signal/PointData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace loopchart::signal {
namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kValueSize = sizeof(double);
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

template <class T>
T ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, bytes.data() + offset, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    std::reverse(std::begin(raw), std::end(raw));
  }
  T value;
  std::memcpy(&value, raw, sizeof(T));
  return value;
}

template <class T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    std::reverse(std::begin(raw), std::end(raw));
  }
  out.insert(out.end(), std::begin(raw), std::end(raw));
}

}  // namespace

std::vector<Point> DecodePointData(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) {
    throw PointDataError("point data truncated: expected at least " + std::to_string(kHeaderSize) +
                         " bytes (flags and count), found " + std::to_string(bytes.size()));
  }
  const std::uint8_t flags = bytes[0];
  if (flags != 0) {
    char found[8];
    std::snprintf(found, sizeof found, "0x%02X", flags);
    throw PointDataError(std::string("point data has content flags ") + found +
                         ": expected 0x00 (Y values only)");
  }
  const auto count = ReadLittleEndian<std::int32_t>(bytes, 1);
  if (count < 0) {
    throw PointDataError("point data has a negative point count: expected 0 or more, found " +
                         std::to_string(count));
  }
  // 64-bit arithmetic: on a 32-bit target a forged count must not wrap around to the real size.
  const std::uint64_t expected = kHeaderSize + static_cast<std::uint64_t>(count) * kValueSize;
  if (static_cast<std::uint64_t>(bytes.size()) != expected) {
    throw PointDataError("point data size does not match its count of " + std::to_string(count) +
                         " points: expected " + std::to_string(expected) + " bytes, found " +
                         std::to_string(bytes.size()));
  }
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const auto y = ReadLittleEndian<double>(bytes, kHeaderSize + i * kValueSize);
    if (!std::isfinite(y)) {
      throw PointDataError("point data value " + std::to_string(i) +
                           " is not a finite number: expected a finite Y value");
    }
    points.push_back({static_cast<double>(i), y});
  }
  return points;
}

std::vector<std::uint8_t> EncodePointData(std::span<const double> y_values) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + y_values.size() * kValueSize);
  out.push_back(0);
  AppendLittleEndian(out, static_cast<std::int32_t>(y_values.size()));
  for (const double y : y_values) {
    AppendLittleEndian(out, y);
  }
  return out;
}

}  // namespace loopchart::signal

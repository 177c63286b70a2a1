#pragma once

// A double's IEEE 754 bits and back, for tests that hold results to the bit.
#include <cstdint>
#include <cstring>

namespace loopchart::signal::testing_support {

inline std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace loopchart::signal::testing_support

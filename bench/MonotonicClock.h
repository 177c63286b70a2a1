#pragma once

#include <ctime>

namespace loopchart::bench {

// The system-wide monotonic clock: the start-up benchmark and the helpers it spawns read the
// same one, so a time taken in one process can be compared with a time taken in another.
inline long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

}  // namespace loopchart::bench

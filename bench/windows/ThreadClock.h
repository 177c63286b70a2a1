#pragma once

// The benchmarks' clock on Windows: this thread's CPU time, which does not count what other
// processes of a loaded machine take from it, as precisely as the system tells it.
//
// Wine answers QueryThreadCycleTime with a failure and GetThreadTimes in steps of 10 ms, too
// coarse for blocks of a few milliseconds. Under wine the thread is a Linux thread, and the
// kernel keeps its run time to the nanosecond: the benchmark reads it from /proc through wine's
// drive Z:, for the main thread of the Linux process that LOOPCHART_UNIX_PID names (the script
// that starts the benchmark sets it to the process id it hands to wine). Without it (real
// Windows) the clock counts the thread's cycles, converted at the rate the performance counter
// shows over the first call's half second.
#include "components/win32/WindowsApi.h"

#include <string>

namespace loopchart::bench {

class ThreadClock {
 public:
  // Reads on the thread that constructs it, which must be the process's main thread.
  ThreadClock();
  ~ThreadClock();
  ThreadClock(const ThreadClock&) = delete;
  ThreadClock& operator=(const ThreadClock&) = delete;

  // This thread's CPU time so far, in microseconds; negative when it cannot be read.
  double Microseconds() const;
  // What the clock reads, for the report.
  const char* Source() const;

 private:
  HANDLE kernel_times_ = INVALID_HANDLE_VALUE;  // the Linux thread's schedstat, under wine
  double cycles_per_microsecond_ = 0.0;
};

}  // namespace loopchart::bench

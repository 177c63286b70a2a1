#include "bench/windows/ThreadClock.h"

#include <cstdlib>

namespace loopchart::bench {
namespace {

// The thread's cycle count, or 0 where the system does not count them.
ULONG64 ThreadCycles() {
  ULONG64 cycles = 0;
  return QueryThreadCycleTime(GetCurrentThread(), &cycles) ? cycles : 0;
}

double PerformanceSeconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

ThreadClock::ThreadClock() {
  const char* unix_pid = std::getenv("LOOPCHART_UNIX_PID");
  if (unix_pid != nullptr && *unix_pid != '\0') {
    // A Linux process's main thread has the process's id; schedstat's first field is its run
    // time in nanoseconds.
    const std::string pid(unix_pid);
    const std::string path = "Z:\\proc\\" + pid + "\\task\\" + pid + "\\schedstat";
    kernel_times_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (kernel_times_ != INVALID_HANDLE_VALUE) return;
  }
  // Spins for half a second of wall time: the cycles the thread ran in it over its microseconds.
  const ULONG64 first_cycles = ThreadCycles();
  const double start = PerformanceSeconds();
  while (PerformanceSeconds() - start < 0.5) {
  }
  const double elapsed = PerformanceSeconds() - start;
  const ULONG64 cycles = ThreadCycles() - first_cycles;
  if (cycles > 0) cycles_per_microsecond_ = static_cast<double>(cycles) / (elapsed * 1e6);
}

ThreadClock::~ThreadClock() {
  if (kernel_times_ != INVALID_HANDLE_VALUE) CloseHandle(kernel_times_);
}

double ThreadClock::Microseconds() const {
  if (kernel_times_ != INVALID_HANDLE_VALUE) {
    // /proc files are read from their start each time: seek there, read anew.
    char text[96] = {};
    DWORD got = 0;
    if (SetFilePointer(kernel_times_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(kernel_times_, text, sizeof text - 1, &got, nullptr) || got == 0) {
      return -1.0;
    }
    return std::strtod(text, nullptr) / 1e3;
  }
  if (cycles_per_microsecond_ > 0.0) {
    return static_cast<double>(ThreadCycles()) / cycles_per_microsecond_;
  }
  return -1.0;
}

const char* ThreadClock::Source() const {
  if (kernel_times_ != INVALID_HANDLE_VALUE) return "the Linux thread's run time (schedstat)";
  if (cycles_per_microsecond_ > 0.0) return "the thread's cycles (QueryThreadCycleTime)";
  return "none";
}

}  // namespace loopchart::bench

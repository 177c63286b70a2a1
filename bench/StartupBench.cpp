// Start-up and peak memory of the program beside a bare Qt window, both on the
// offscreen platform, in one run: it starts the helpers startup_loopchart (the
// program's window, built as the program builds it) and startup_bare (a window
// with one QSlider) by turns, and measures from just before each process is
// spawned to the end of its first paint, which the helper reports on the shared
// monotonic clock. Each helper then repaints 1,000 times (the program: 1,000
// ticks) and reports its peak resident memory (VmHWM).
//
//   loopchart_startup_bench [rounds]     (default 15)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/MonotonicClock.h"

extern char** environ;

namespace {

struct Sample {
  double startup_ms = 0.0;
  long peak_kib = -1;
};

std::filesystem::path HelperDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

struct Helper {
  const char* title;
  std::filesystem::path program;
  const char* argument;  // or null
};

// Runs `helper` to its end on the offscreen platform; false when it did not report.
bool RunHelper(const Helper& helper, Sample& sample) {
  std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0) environment.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string path = helper.program.string();
  std::string argument = helper.argument != nullptr ? helper.argument : "";
  char* argv[] = {path.data(), helper.argument != nullptr ? argument.data() : nullptr, nullptr};

  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);

  pid_t child = 0;
  const long long spawned = loopchart::bench::MonotonicNanoseconds();
  const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    return false;
  }
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);

  std::istringstream lines(output);
  std::string name;
  long long first_paint = 0;
  bool painted = false;
  while (lines >> name) {
    if (name == "first_paint_ns" && lines >> first_paint) painted = true;
    if (name == "vm_hwm_kib") lines >> sample.peak_kib;
  }
  sample.startup_ms = static_cast<double>(first_paint - spawned) / 1e6;
  return painted && sample.peak_kib > 0;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::filesystem::path directory = HelperDirectory();
  const Helper helpers[3] = {
      {"loopchart window", directory / "startup_loopchart", nullptr},
      {"bare QSlider window", directory / "startup_bare", nullptr},
      {"bare window + 1 label", directory / "startup_bare", "label"},
  };
  constexpr int kHelpers = 3;
  std::vector<double> startup[kHelpers];
  std::vector<long> peak[kHelpers];
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < kHelpers; ++turn) {
      const int which = (round + turn) % kHelpers;  // by turns, each first in its rounds
      Sample sample;
      if (!RunHelper(helpers[which], sample)) {
        std::fprintf(stderr, "%s did not report its first paint and memory\n",
                     helpers[which].program.c_str());
        return 1;
      }
      startup[which].push_back(sample.startup_ms);
      peak[which].push_back(sample.peak_kib);
    }
  }

  double startup_ms[kHelpers];
  double peak_mib[kHelpers];
  for (int i = 0; i < kHelpers; ++i) {
    startup_ms[i] = Median(startup[i]);
    peak_mib[i] = static_cast<double>(Median(peak[i])) / 1024.0;
  }
  const double startup_ratio = startup_ms[0] / startup_ms[1];
  const double extra_mib = peak_mib[0] - peak_mib[1];
  std::printf(
      "start-up, process spawn to the end of the first paint, median of %d runs (offscreen):\n",
      rounds);
  for (int i = 0; i < kHelpers; ++i) {
    std::printf("  %-24s %7.1f ms  (fastest %.1f ms)  x%.2f of the bare window\n", helpers[i].title,
                startup_ms[i], *std::min_element(startup[i].begin(), startup[i].end()),
                startup_ms[i] / startup_ms[1]);
  }
  std::printf("  start-up ratio %.2f, target <= 1.15: %s\n", startup_ratio,
              startup_ratio <= 1.15 ? "ok" : "MISS");
  std::printf("peak resident memory (VmHWM) after 1,000 ticks (repaints), median:\n");
  for (int i = 0; i < kHelpers; ++i) {
    std::printf("  %-24s %7.2f MiB  %+.2f MiB over the bare window\n", helpers[i].title,
                peak_mib[i], peak_mib[i] - peak_mib[1]);
  }
  std::printf("  memory over the bare window %+.2f MiB, target <= +3 MiB: %s\n", extra_mib,
              extra_mib <= 3.0 ? "ok" : "MISS");
  return 0;
}

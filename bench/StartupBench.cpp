// Start-up and peak memory of the program beside reference windows, all on
// the offscreen platform in one pinned environment, in one run: it starts the
// helpers startup_loopchart (the program's window, built as the program builds
// it), startup_bare (a window with one QSlider), startup_bare label (the
// same with one text label: the label window, which pays for the font database
// as any window with text must) and, where it was built, scrolling_qtcharts (the
// same chart made with Qt Charts) by turns, and measures from just before each
// process is spawned to the end of its first paint, which the helper reports on
// the shared monotonic clock. Each helper then repaints 1,000 times (the
// program: 1,000 ticks) and reports its peak resident memory (VmHWM).
//
// Then, for the program's window, the label window and the Qt Charts peer, it counts the
// instructions from process start to the end of the first paint under
// valgrind's callgrind (the helper ends there): a figure that does not move
// with the machine's load.
//
//   loopchart_startup_bench [rounds] [callgrind rounds]     (defaults 15 and 3; 0: no callgrind)
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/MonotonicClock.h"

namespace {

constexpr double kStartupTarget = 1.10;  // x the label window
constexpr double kMemoryTarget = 1.0;    // MiB over the label window
constexpr double kPeerTarget = 0.75;     // x the Qt Charts peer's start-up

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
  std::vector<std::string> arguments;
};

// Every helper runs in the same environment, made here rather than inherited,
// so that no setting of the caller's (locale, Qt or fontconfig variables, a
// user's font configuration or cache) changes what start-up does: a private
// home and cache, the system's font configuration, a fixed hash seed.
class PinnedEnvironment {
 public:
  explicit PinnedEnvironment(const std::filesystem::path& home) {
    for (const char* sub : {"", "/cache", "/config", "/data", "/runtime"}) {
      std::filesystem::create_directories(home.string() + sub);
    }
    chmod((home / "runtime").c_str(), 0700);
    entries_ = {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + home.string(),
        "XDG_CACHE_HOME=" + (home / "cache").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        "LANG=C.UTF-8",
        "LC_ALL=C.UTF-8",
        "TZ=UTC",
        "QT_QPA_PLATFORM=offscreen:configfile=" LOOPCHART_OFFSCREEN_SCREEN,
        "QT_HASH_SEED=0",
        "FONTCONFIG_FILE=/etc/fonts/fonts.conf",
    };
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char* const* Get() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

// Runs `command` to its end with standard output captured, standard error
// discarded; the output, or nothing when it could not be started or failed.
// `spawned` gets the monotonic time just before the spawn.
std::optional<std::string> Run(const std::vector<std::string>& command,
                               const PinnedEnvironment& environment, long long& spawned) {
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);

  pid_t child = 0;
  spawned = loopchart::bench::MonotonicNanoseconds();
  const int failed =
      posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment.Get());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

std::vector<std::string> CommandOf(const Helper& helper) {
  std::vector<std::string> command{helper.program.string()};
  command.insert(command.end(), helper.arguments.begin(), helper.arguments.end());
  return command;
}

// Runs `helper` to its end; false when it did not report its first paint and memory.
bool RunHelper(const Helper& helper, const PinnedEnvironment& environment, Sample& sample) {
  long long spawned = 0;
  const std::optional<std::string> output = Run(CommandOf(helper), environment, spawned);
  if (!output) return false;
  std::istringstream lines(*output);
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

// The instructions `helper` runs from its start to the end of its first paint,
// counted by callgrind; -1 when valgrind is missing or the run failed.
long long CountInstructions(const Helper& helper, const PinnedEnvironment& environment,
                            const std::filesystem::path& out_file) {
  std::filesystem::remove(out_file);
  std::vector<std::string> command{"valgrind", "--tool=callgrind",
                                   "--callgrind-out-file=" + out_file.string()};
  const std::vector<std::string> helper_command = CommandOf(helper);
  command.insert(command.end(), helper_command.begin(), helper_command.end());
  command.emplace_back("first-paint");
  long long spawned = 0;
  const std::optional<std::string> output = Run(command, environment, spawned);
  if (!output || output->find("first_paint_ns") == std::string::npos) return -1;
  std::ifstream profile(out_file);
  std::string line;
  while (std::getline(profile, line)) {
    if (line.rfind("summary:", 0) == 0) return std::atoll(line.c_str() + 8);
  }
  return -1;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* Verdict(bool met) { return met ? "ok" : "MISS"; }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int callgrind_rounds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
  const std::filesystem::path directory = HelperDirectory();
  const PinnedEnvironment environment(directory / "startup-home");
  constexpr int kProgram = 0;
  constexpr int kLabel = 2;
  constexpr int kPeer = 3;  // where it was built
  std::vector<Helper> helpers = {
      {"loopchart window", directory / "startup_loopchart", {}},
      {"bare window + slider", directory / "startup_bare", {}},
      {"label window", directory / "startup_bare", {"label"}},
  };
  if (std::filesystem::exists(directory / "scrolling_qtcharts")) {
    helpers.push_back({"Qt Charts peer", directory / "scrolling_qtcharts", {}});
  }
  const int kHelpers = static_cast<int>(helpers.size());
  const bool with_peer = kHelpers > kPeer;

  // One unmeasured run each first: fontconfig's cache and the page cache are then warm for all.
  for (const Helper& helper : helpers) {
    Sample ignored;
    if (!RunHelper(helper, environment, ignored)) {
      std::fprintf(stderr, "%s did not report its first paint and memory\n",
                   helper.program.c_str());
      return 1;
    }
  }
  std::vector<std::vector<double>> startup(helpers.size());
  std::vector<std::vector<long>> peak(helpers.size());
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < kHelpers; ++turn) {
      const int which = (round + turn) % kHelpers;  // by turns, each first in its rounds
      Sample sample;
      if (!RunHelper(helpers[which], environment, sample)) {
        std::fprintf(stderr, "%s did not report its first paint and memory\n",
                     helpers[which].program.c_str());
        return 1;
      }
      startup[which].push_back(sample.startup_ms);
      peak[which].push_back(sample.peak_kib);
    }
  }

  std::vector<double> startup_ms(helpers.size());
  std::vector<double> peak_mib(helpers.size());
  for (int i = 0; i < kHelpers; ++i) {
    startup_ms[i] = Median(startup[i]);
    peak_mib[i] = static_cast<double>(Median(peak[i])) / 1024.0;
  }
  const double startup_ratio = startup_ms[kProgram] / startup_ms[kLabel];
  std::printf(
      "start-up, process spawn to the end of the first paint, median of %d interleaved runs "
      "(offscreen, pinned environment):\n",
      rounds);
  for (int i = 0; i < kHelpers; ++i) {
    std::printf("  %-22s %7.1f ms  (fastest %.1f ms)  x%.2f of the label window\n",
                helpers[i].title, startup_ms[i],
                *std::min_element(startup[i].begin(), startup[i].end()),
                startup_ms[i] / startup_ms[kLabel]);
  }
  std::printf("  start-up ratio to the label window %.2f, target <= %.2f: %s\n", startup_ratio,
              kStartupTarget, Verdict(startup_ratio <= kStartupTarget));
  if (with_peer) {
    const double peer_ratio = startup_ms[kProgram] / startup_ms[kPeer];
    std::printf("  start-up ratio to the Qt Charts peer %.2f, target <= %.2f: %s\n", peer_ratio,
                kPeerTarget, Verdict(peer_ratio <= kPeerTarget));
  }

  if (callgrind_rounds > 0) {
    std::vector<int> counted = {kProgram, kLabel};
    if (with_peer) counted.push_back(kPeer);
    std::vector<std::vector<long long>> counts(helpers.size());
    for (int round = 0; round < callgrind_rounds; ++round) {
      for (const int which : counted) {
        const long long count = CountInstructions(helpers[which], environment,
                                                  directory / "startup-home" / "callgrind.out");
        if (count < 0) {
          std::fprintf(stderr, "callgrind did not count %s (is valgrind installed?)\n",
                       helpers[which].title);
          return 1;
        }
        counts[which].push_back(count);
      }
    }
    std::printf(
        "instructions, process start to the end of the first paint (callgrind, fewest of %d "
        "runs, pinned environment):\n",
        callgrind_rounds);
    const auto fewest = [&](int which) {
      return static_cast<double>(*std::min_element(counts[which].begin(), counts[which].end()));
    };
    for (const int which : counted) {
      const auto [low, high] = std::minmax_element(counts[which].begin(), counts[which].end());
      std::printf("  %-22s %7.2f M  (most %.2f M)  x%.3f of the label window\n",
                  helpers[which].title, static_cast<double>(*low) / 1e6,
                  static_cast<double>(*high) / 1e6, fewest(which) / fewest(kLabel));
    }
    const double instruction_ratio = fewest(kProgram) / fewest(kLabel);
    std::printf("  instruction ratio to the label window %.3f, target <= %.2f: %s\n",
                instruction_ratio, kStartupTarget, Verdict(instruction_ratio <= kStartupTarget));
    if (with_peer) {
      const double peer_ratio = fewest(kProgram) / fewest(kPeer);
      std::printf("  instruction ratio to the Qt Charts peer %.3f, target <= %.2f: %s\n",
                  peer_ratio, kPeerTarget, Verdict(peer_ratio <= kPeerTarget));
    }
  }

  std::printf("peak resident memory (VmHWM) after 1,000 ticks (repaints), median:\n");
  for (int i = 0; i < kHelpers; ++i) {
    std::printf("  %-22s %7.2f MiB  %+.2f MiB over the label window\n", helpers[i].title,
                peak_mib[i], peak_mib[i] - peak_mib[kLabel]);
  }
  const double extra_mib = peak_mib[kProgram] - peak_mib[kLabel];
  std::printf("  memory over the label window %+.2f MiB, target <= +%.0f MiB: %s\n", extra_mib,
              kMemoryTarget, Verdict(extra_mib <= kMemoryTarget));
  return 0;
}

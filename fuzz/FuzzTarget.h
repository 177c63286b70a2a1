#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The entry every fuzz target defines: libFuzzer calls it for each input, and
// ReplayMain.cpp calls it for each kept input in the tested builds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace loopchart::fuzz {

// An input broke a rule that no exception covers: report it and stop, so the
// fuzzer keeps the input and the replay fails.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Checked for every point drawn: a message given as a literal costs nothing while the rule holds.
inline void Require(bool holds, std::string_view what) {
  if (!holds) Finding(std::string(what));
}

}  // namespace loopchart::fuzz

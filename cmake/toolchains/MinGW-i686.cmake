# The shipped program: 32-bit Windows (PE32, i386). Its tests run here under wine's 32-bit
# loader (Debian's wine32), which CTest puts in front of every executable; where it cannot run
# (cmake/WineTests.cmake asks at configure time) the tests are registered as skipped.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LOOPCHART_MINGW_TRIPLET i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake")

# Floating point in SSE2 registers, as on x86_64: every double rounds to a double at each step,
# never carrying x87's excess precision, so the chart computes the same pixels as the 64-bit
# build. long double stays x87's 64-bit-mantissa format. Windows guarantees a callback only a
# 4-byte aligned stack; every function that needs more realigns its own.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")

set(LOOPCHART_WIN32_LOADER /usr/lib/wine/wine CACHE FILEPATH
  "The program that runs the i686 tests here (wine's 32-bit loader); empty: none run, all skipped")
if(LOOPCHART_WIN32_LOADER)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${LOOPCHART_WIN32_LOADER}")
endif()

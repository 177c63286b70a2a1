# The 64-bit twin of the shipped program, built from the same sources: its tests
# run here under wine64, which CTest and test discovery put in front of every
# executable.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LOOPCHART_MINGW_TRIPLET x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

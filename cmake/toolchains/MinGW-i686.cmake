# The shipped program: 32-bit Windows (PE32, i386). This machine cannot run it,
# so no emulator is set and its tests are built but not run.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LOOPCHART_MINGW_TRIPLET i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake")

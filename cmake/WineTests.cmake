# How a Windows build's tests run on this machine: under wine (the build's emulator: wine64 for
# the x86_64 build, wine's 32-bit loader for the i686 one), in wine prefixes of the build tree
# that CTest fixtures make, keep warm and end. Every wine setting the tests use is written here,
# and nowhere else: CTest hands them to each test, and the scripts under the tests take them from
# their environment.
#
# Whether the loader runs here is asked once, at configure time. A machine that cannot run it
# (a kernel without 32-bit support, or wine32 not installed) still registers every test, each
# reported as skipped with the reason, so that `ctest` passes there and says what it left out.

set(LOOPCHART_WINE64 /usr/lib/wine/wine64 CACHE FILEPATH
  "wine64: it makes the tests' prefixes, 64-bit ones, which run both builds' programs")
set(LOOPCHART_WINESERVER /usr/lib/wine/wineserver CACHE FILEPATH "wine's server")
# No debug output; no Mono or Gecko installer dialogs when a prefix is made; no menu entries or
# icons of a prefix's shortcuts written into the user's desktop (wine's winemenubuilder).
set(LOOPCHART_WINE_SETTINGS
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
  LOOPCHART_WINE64=${LOOPCHART_WINE64}
  LOOPCHART_WINESERVER=${LOOPCHART_WINESERVER})
# The same settings for what runs wine outside CTest (the Windows benchmarks): a file of exports
# in the build tree, to be sourced.
list(TRANSFORM LOOPCHART_WINE_SETTINGS PREPEND "export " OUTPUT_VARIABLE exports)
list(JOIN exports "\n" exports)
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/wine-settings.sh"
  CONTENT "# The wine settings of this build's tests (cmake/WineTests.cmake).\n${exports}\n")
# A test takes no X display but one it starts itself.
set(LOOPCHART_WINE_NO_DISPLAY DISPLAY=unset: WAYLAND_DISPLAY=unset:)

set(LOOPCHART_SKIP_RETURN_CODE 77)
set(LOOPCHART_WINE_TEST_SCRIPTS "${PROJECT_SOURCE_DIR}/components/win32/tests")

# Sets LOOPCHART_WINE_CANNOT_RUN to why the tests cannot run here, or to nothing. A kernel
# without 32-bit support refuses the 32-bit loader outright ("Exec format error"); any other
# failure of an installed loader is a broken wine, which fails the configure step.
function(loopchart_probe_wine)
  set(reason "")
  foreach(program IN ITEMS "${LOOPCHART_WINE64}" "${CMAKE_CROSSCOMPILING_EMULATOR}")
    if(reason)
      break()
    elseif(NOT program)
      set(reason "this build has no program to run its tests under (no loader given)")
    elseif(NOT EXISTS "${program}")
      set(reason "${program} is missing: run scripts/install-deps.sh test")
    else()
      # Through bash, which reports a refused executable as such (exit code 126): started
      # directly, a refused program is run as a shell script instead and fails in its own words.
      execute_process(COMMAND /bin/bash -c "exec \"$1\" --version" probe "${program}"
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
      if(status EQUAL 126 AND said MATCHES "Exec format error")
        set(reason "this machine's kernel cannot run 32-bit code (${program}: Exec format error)")
      elseif(NOT status EQUAL 0)
        message(FATAL_ERROR "${program} does not start (${status}): ${said}")
      endif()
    endif()
  endforeach()
  set(LOOPCHART_WINE_CANNOT_RUN "${reason}" CACHE INTERNAL "why the tests cannot run here" FORCE)
  if(reason)
    message(STATUS "The tests of this build are registered as skipped: ${reason}")
  endif()
endfunction()
loopchart_probe_wine()

# Where the tests cannot run, every executable's emulator is a command that prints the reason
# and ends with the skip code, so each test that runs one is reported as skipped with it.
if(LOOPCHART_WINE_CANNOT_RUN)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${PROJECT_SOURCE_DIR}/cmake/not-run-here.sh;${LOOPCHART_WINE_CANNOT_RUN}")
endif()

# loopchart_wine_prefix(<fixture> <prefix> [DPI <dpi>] [FONTS wine|none] [FRESH] [SERVER]
# [ENVIRONMENT <var=value>...]):
# CTest fixture <fixture> (tests <fixture>.make and <fixture>.end) that makes the wine prefix <prefix> before the tests that require it
# and ends its wine server after them. A prefix is made once and kept (FRESH: made new for every
# run); one a run left half made is made again. SERVER also keeps a wine server running from
# setup to cleanup, for tests that each start a program in the prefix: a warm start takes a
# tenth of a second, a cold one seconds. ENVIRONMENT is what the prefix is made with as well as
# what its tests run with where it matters to the prefix (a fontconfig: wine keeps in the prefix
# the system's fonts it finds first).
function(loopchart_wine_prefix fixture prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "FRESH;SERVER" "DPI;FONTS" "ENVIRONMENT")
  if(LOOPCHART_WINE_CANNOT_RUN)
    return()
  endif()
  if(NOT arg_DPI)
    set(arg_DPI 96)
  endif()
  if(NOT arg_FONTS)
    set(arg_FONTS wine)
  endif()
  set(options)
  if(arg_FRESH)
    list(APPEND options --fresh)
  endif()
  if(arg_SERVER)
    list(APPEND options --keep-server "${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  add_test(NAME ${fixture}.make
    COMMAND "${LOOPCHART_WINE_TEST_SCRIPTS}/wine-prefix.sh" make "${prefix}" ${options})
  add_test(NAME ${fixture}.end
    COMMAND "${LOOPCHART_WINE_TEST_SCRIPTS}/wine-prefix.sh" end "${prefix}")
  set_tests_properties(${fixture}.make PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300
    ENVIRONMENT "${LOOPCHART_WINE_SETTINGS};LOOPCHART_DPI=${arg_DPI};LOOPCHART_WINE_FONTS=${arg_FONTS};${arg_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "${LOOPCHART_WINE_NO_DISPLAY}")
  set_tests_properties(${fixture}.end PROPERTIES FIXTURES_CLEANUP ${fixture}
    ENVIRONMENT "${LOOPCHART_WINE_SETTINGS}")
endfunction()

# The prefix that the tests of programs without a window share, with a server kept warm.
set(LOOPCHART_WINE_SHARED_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(LOOPCHART_WINE_SHARED_FIXTURE wine.prefix)
loopchart_wine_prefix(${LOOPCHART_WINE_SHARED_FIXTURE} "${LOOPCHART_WINE_SHARED_PREFIX}" SERVER)

# loopchart_wine_test_properties(<test>... [PREFIX <prefix> FIXTURE <fixture>] [ENVIRONMENT
# <var=value>...]): what each test under wine runs with: the wine settings, its prefix (the
# shared one unless given) and the fixture that makes it, the skip code, and no display.
function(loopchart_wine_test_properties)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;FIXTURE" "ENVIRONMENT")
  if(NOT arg_PREFIX)
    set(arg_PREFIX "${LOOPCHART_WINE_SHARED_PREFIX}")
    set(arg_FIXTURE ${LOOPCHART_WINE_SHARED_FIXTURE})
  endif()
  if(NOT arg_UNPARSED_ARGUMENTS)
    return()
  endif()
  set(loader)
  if(NOT LOOPCHART_WINE_CANNOT_RUN)
    set(loader "LOOPCHART_WINE=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  set_tests_properties(${arg_UNPARSED_ARGUMENTS} PROPERTIES
    SKIP_RETURN_CODE ${LOOPCHART_SKIP_RETURN_CODE}
    ENVIRONMENT "${LOOPCHART_WINE_SETTINGS};WINEPREFIX=${arg_PREFIX};${loader};${arg_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "${LOOPCHART_WINE_NO_DISPLAY}")
  if(NOT LOOPCHART_WINE_CANNOT_RUN AND arg_FIXTURE)
    set_tests_properties(${arg_UNPARSED_ARGUMENTS} PROPERTIES FIXTURES_REQUIRED ${arg_FIXTURE})
  endif()
endfunction()

# loopchart_wine_test(NAME <name> COMMAND <script> <arguments>... [PREFIX ... FIXTURE ...]
# [ENVIRONMENT ...]): a test whose command is a script that runs programs under wine
# (LOOPCHART_WINE). Where the tests cannot run here it is registered as skipped, with the reason.
function(loopchart_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;PREFIX;FIXTURE" "COMMAND;ENVIRONMENT")
  if(LOOPCHART_WINE_CANNOT_RUN)
    add_test(NAME ${arg_NAME} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  endif()
  set(prefix_args)
  if(arg_PREFIX)
    set(prefix_args PREFIX "${arg_PREFIX}" FIXTURE ${arg_FIXTURE})
  endif()
  loopchart_wine_test_properties(${arg_NAME} ${prefix_args} ENVIRONMENT ${arg_ENVIRONMENT})
endfunction()

# GoogleTest's line that a run ran no test: an entry whose filter matches nothing (after a
# rename, say) must fail rather than pass.
set(LOOPCHART_GTEST_RAN_NOTHING "\\[  PASSED  \\] 0 tests")

# loopchart_wine_gtests(<target>): each test case of the GoogleTest executable <target>, found in
# its sources (running the executable to list them would need wine before any fixture has run),
# as a test under wine in the shared prefix.
function(loopchart_wine_gtests target)
  gtest_add_tests(TARGET ${target} TEST_LIST cases)
  loopchart_wine_test_properties(${cases})
  set_tests_properties(${cases} PROPERTIES FAIL_REGULAR_EXPRESSION "${LOOPCHART_GTEST_RAN_NOTHING}")
endfunction()

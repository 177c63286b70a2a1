#!/usr/bin/env bash
# Installs what loopchart needs on Debian 12: `build` for the program, `test` for the tests
# too, `bench` for the benchmarks too. Run as root.
set -euo pipefail
what=${1:-build}

build=(cmake ninja-build g++ pkgconf qt6-base-dev libgl-dev fonts-dejavu-core)
# The program in a real window under Xvfb, with a screenshot.
display=(xvfb xauth imagemagick x11-utils xdotool dbus python3-xlib)
# The benchmarks' build configures the tests too; valgrind counts start-up's instructions. The
# Windows benchmarks need the Windows builds and a display as well (the bench case below).
bench=(libbenchmark-dev libgtest-dev valgrind)
# The accessibility test: the desktop's accessibility bus and registry, read from Python.
accessibility=(at-spi2-core python3-pyatspi)
# The program on Wayland, in a headless compositor.
wayland=(weston qt6-wayland)
# The Windows builds: MinGW-w64's posix-thread compilers (the win32 thread variant has no
# std::thread), GoogleTest's sources to build for Windows, wine64 and wine32 (the i386
# architecture's package) to run the 64-bit and the 32-bit tests, program and installer, pefile
# to inspect the executables, NSIS for the installer, wine's fonts for the window.
windows=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest wine64 wine32:i386
         fonts-wine python3-pefile nsis)
test=("${display[@]}" "${accessibility[@]}" "${wayland[@]}" libgtest-dev dbus-x11
      desktop-file-utils appstream dpkg-dev file lintian librsvg2-bin clang libclang-rt-14-dev valgrind
      clang-format "${windows[@]}")

packages=("${build[@]}")
case "$what" in
  build) packages+=("${display[@]}") ;;
  test) packages+=("${test[@]}") ;;
  bench) packages+=("${bench[@]}" "${display[@]}" "${windows[@]}") ;;
  *) echo "usage: $0 [build|test|bench]" >&2; exit 2 ;;
esac

# wine32 comes from the i386 architecture, which apt knows once dpkg has it and apt-get update
# has fetched its lists (wine32:i386 is then missing, so the update below runs).
if [[ $what == test || $what == bench ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

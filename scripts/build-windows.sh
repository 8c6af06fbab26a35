#!/usr/bin/env bash
# Cross-builds tolvek.exe for 64-bit Windows with mingw-w64 and tests it under wine:
#   1. GoogleTest built for mingw (once per build directory);
#   2. a static tolvek.exe and the unit tests, cross-built with cmake/mingw-w64-x86_64.cmake;
#   3. the unit tests run under wine (CMAKE_CROSSCOMPILING_EMULATOR);
#   4. tolvek.exe under wine in an 80x25 tmux pane (introduction, Personal Info, Artist, Quit), and
#      the Linux build in another with the same keys: TOLVEK.APP and every screen must be the same.
# Installs g++-mingw-w64-x86-64 and wine64 when run as root. wine needs no X display here: the
# program is a console program and wine draws its console on the pane.
#
# Usage: scripts/build-windows.sh [BUILD_DIR]     (default: build-windows)
#   TOLVEK_LINUX_BINARY  the Linux tolvek to compare with (default: build/driver/tolvek, built
#                        with the default options when missing)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
. "$here/packages.sh"
need_packages cmake ninja-build tmux libgtest-dev g++-mingw-w64-x86-64 wine64

out=$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)
jobs=$(nproc)
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
# Debian's wine64 keeps its loader in its library folder, off PATH.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEDEBUG=-all WINEPREFIX="$out/wine-prefix"
unset DISPLAY WAYLAND_DISPLAY
stage() { printf '\n=== %s ===\n' "$*"; }

stage "GoogleTest for mingw"
if [ ! -f "$out/gtest/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$out/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$out/gtest" >/dev/null
  cmake --build "$out/gtest-build" -j "$jobs" >/dev/null
  cmake --install "$out/gtest-build" >/dev/null
fi
echo "$out/gtest/lib/libgtest.a"

stage "cross-build tolvek.exe and the tests"
cmake -S . -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DGTest_DIR="$out/gtest/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" >/dev/null
cmake --build "$out/build" -j "$jobs"
exe="$out/build/driver/tolvek.exe"
# Static: nothing but Windows' own DLLs is needed beside it.
if x86_64-w64-mingw32-objdump -p "$exe" | grep -i 'DLL Name' | grep -viE 'kernel32|user32|msvcrt|advapi32|api-ms-win'; then
  echo "tolvek.exe needs a DLL of its own (above)" >&2
  exit 1
fi

stage "tests under wine"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wine"server -w 2>/dev/null || true
fi
ctest --test-dir "$out/build" --output-on-failure -j "$jobs"

stage "tolvek.exe under wine beside the Linux build, in 80x25 tmux panes"
linux=${TOLVEK_LINUX_BINARY:-$PWD/build/driver/tolvek}
if [ ! -x "$linux" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "$jobs" --target tolvek
fi
"$here/tmux-applicant.sh" "$out/e2e-linux" "$linux"
"$here/tmux-applicant.sh" "$out/e2e-windows" "$wine" "$exe"
status=0
for f in "$out"/e2e-linux/*; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$out/e2e-windows/$name"; then
    echo "differs under wine: $name" >&2
    diff "$f" "$out/e2e-windows/$name" >&2 || true
    status=1
  fi
done
[ "$(cat "$out/e2e-windows/STATUS")" = 0 ] || { echo "tolvek.exe ended with $(cat "$out/e2e-windows/STATUS")" >&2; status=1; }
[ "$status" = 0 ] && echo "wine: TOLVEK.APP ($(wc -c < "$out/e2e-windows/TOLVEK.APP") bytes), exit status and $(ls "$out"/e2e-windows/SCREEN-* | wc -l) screens as on Linux"
exit "$status"

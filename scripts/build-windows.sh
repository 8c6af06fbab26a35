#!/usr/bin/env bash
# Cross-builds tolvek.exe for 64-bit Windows with mingw-w64 and tests it under wine:
#   1. GoogleTest built for mingw (once per build directory);
#   2. a static tolvek.exe and the unit tests, cross-built with cmake/mingw-w64-x86_64.cmake;
#   3. the unit tests run under wine (CMAKE_CROSSCOMPILING_EMULATOR);
#   4. tolvek.exe under wine in tmux panes beside the Linux build with the same keys
#      (scripts/tmux-applicant.sh): the introduction, Personal Info, Artist and Quit at 80x25 and
#      80x24, and Ctrl-C in a field; TOLVEK.APP, the exit status and every screen must be the
#      same. And Ctrl-C at the notice of a 60x20 window: exit status 130, no TOLVEK.APP.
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
  "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
fi
ctest --test-dir "$out/build" --output-on-failure -j "$jobs"

stage "tolvek.exe under wine beside the Linux build, in tmux panes"
linux=${TOLVEK_LINUX_BINARY:-$PWD/build/driver/tolvek}
if [ ! -x "$linux" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j "$jobs" --target tolvek
fi
applicant() { "$here/tmux-applicant.sh" "$@"; }
status=0
failed() { echo "wine: $*" >&2; status=1; }
# same LINUX_DIR WINE_DIR [FILE...]: every file of the Linux run alike under wine, but those named.
same() {
  local linux=$1 windows=$2 f name
  shift 2
  for f in "$linux"/*; do
    name=$(basename "$f")
    case " $* " in *" $name "*) continue ;; esac
    cmp -s "$f" "$windows/$name" || { failed "$windows/$name differs from the Linux build's"; diff "$f" "$windows/$name" >&2 || true; }
  done
}
e2e="$out/e2e"
# A whole application at 80x25 and at 80x24; Ctrl-C in a field (a control event under wine):
# *Break*, the report's key, exit status 0, the words after the end.
for run in "full 25" "full 24" "break 25"; do
  set -- $run
  applicant -s "$1" -y "$2" "$e2e/$1-$2-linux" "$linux"
  applicant -s "$1" -y "$2" "$e2e/$1-$2-windows" "$wine" "$exe"
  same "$e2e/$1-$2-linux" "$e2e/$1-$2-windows"
done
# A window too small: the notice, a key dropped, Ctrl-C ends at once with 130 and no file. (The
# grid left behind differs: a terminal wraps its rows, the console cuts them at its edge.)
applicant -s small -x 60 -y 20 "$e2e/small-linux" "$linux"
applicant -s small -x 60 -y 20 "$e2e/small-windows" "$wine" "$exe"
same "$e2e/small-linux" "$e2e/small-windows" SCREEN-end.txt
[ "$(cat "$e2e/small-windows/STATUS")" = 130 ] || failed "Ctrl-C at the notice ended with $(cat "$e2e/small-windows/STATUS")"
[ ! -e "$e2e/small-windows/TOLVEK.APP" ] || failed "the notice's run made a TOLVEK.APP"
[ "$status" = 0 ] && echo "wine: TOLVEK.APP ($(wc -c < "$e2e/full-25-windows/TOLVEK.APP") bytes), exit statuses and screens" \
  "as on Linux at 80x25 and 80x24, after a break, and at the notice of a 60x20 window (130)"
exit "$status"

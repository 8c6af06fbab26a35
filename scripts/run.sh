#!/usr/bin/env bash
# Builds tolvek (installing the compiler and CMake first when run as root on Debian) and runs it
# in the current directory, where it writes TOLVEK.APP. Usage: scripts/run.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

. "$top/scripts/packages.sh"
need_packages cmake ninja-build g++

build=${BUILD_DIR:-$top/build-release}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tolvek >/dev/null
exec "$build/driver/tolvek"

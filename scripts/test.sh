#!/usr/bin/env bash
# Installs what the tests need (Debian packages, when run as root), builds tolvek and its tests,
# and runs every test: the unit and end-to-end tests, an install check, the Windows build with its
# tests under wine (scripts/build-windows.sh), the Debian package and its check
# (scripts/package.sh), the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# each fuzz target for a bounded time.
#
# Usage: scripts/test.sh
#   TOLVEK_QUICK=1      only the plain build and its tests (for quick local runs)
#   TOLVEK_FUZZ_SECONDS  seconds per fuzz target (default 60)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."

# clang-16 (with its libFuzzer runtime) for the fuzz targets: clang 14 cannot compile std::source_location.
. "$here/packages.sh"
need_packages cmake ninja-build g++ clang-16 libclang-rt-16-dev pkg-config libgtest-dev libvterm-dev tmux

jobs=$(nproc)
stage() { printf '\n=== %s ===\n' "$*"; }

stage "build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

[ "${TOLVEK_QUICK:-0}" = 1 ] && exit 0

stage "install"
rm -rf build/install-check
cmake --install build --prefix build/install-check >/dev/null
test -x build/install-check/bin/tolvek
test -f build/install-check/share/man/man1/tolvek.1
echo "installed: bin/tolvek, share/man/man1/tolvek.1"

stage "Windows: tolvek.exe and the tests under wine"
TOLVEK_LINUX_BINARY="$PWD/build/driver/tolvek" scripts/build-windows.sh build-windows

stage "Debian package"
scripts/package.sh build-package

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVEK_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
  stage "fuzzing"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLVEK_BUILD_TESTS=OFF -DTOLVEK_BUILD_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
  seconds=${TOLVEK_FUZZ_SECONDS:-60}
  for fuzzer in build-fuzz/fuzz/*Fuzz; do
    [ -x "$fuzzer" ] || continue
    corpus=$(mktemp -d)
    echo "$(basename "$fuzzer"): ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 2
    rm -rf "$corpus"
  done
fi

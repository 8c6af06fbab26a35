#!/usr/bin/env bash
# Builds tolvek and its benchmark (installing the Debian packages it needs when run as root) and
# runs the benchmark, which prints the table of figures, then the renderer's CPU time per frame
# (Google Benchmark). Arguments go to the table's benchmark, e.g.
#   scripts/bench.sh --idle-seconds 2      (a quick run with short idle phases)
#   scripts/bench.sh --steps steps.tsv     (also write the figures of every step)
# BUILD_DIR overrides the build folder (build-bench).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

. "$top/scripts/packages.sh"
need_packages cmake ninja-build g++ pkg-config libncurses-dev libvterm-dev libbenchmark-dev

build=${BUILD_DIR:-$top/build-bench}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_BENCH=ON -DTOLVEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tolvek_bench tolvek_bench_render >/dev/null
status=0
"$build/bench/tolvek_bench" "$@" || status=$?
echo
echo "The renderer alone, in process (CPU time per frame of the session's grids):"
"$build/bench/tolvek_bench_render" --benchmark_min_time=0.2 2>/dev/null
# Non-zero when a screen, the exit status or TOLVEK.APP did not check out.
exit "$status"

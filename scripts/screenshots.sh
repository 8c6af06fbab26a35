#!/usr/bin/env bash
# Regenerates the screen pictures of the documentation, docs/menu.svg and docs/form.svg, from
# the real program running under the end-to-end tests' terminal emulator (libvterm).
# Usage: scripts/screenshots.sh   (BUILD_DIR overrides the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tolvek tolvek_screenshots >/dev/null
mkdir -p docs
"$build/tests/tolvek_screenshots" "$build/driver/tolvek" docs

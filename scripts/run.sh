#!/usr/bin/env bash
# Builds tolvek (installing the compiler and CMake first when run as root on Debian) and runs it
# in the current directory, where it writes TOLVEK.APP. Usage: scripts/run.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

packages=(cmake ninja-build g++)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${missing[@]}"
  else
    echo "Install first: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

build=${BUILD_DIR:-$top/build-release}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tolvek >/dev/null
exec "$build/driver/tolvek"

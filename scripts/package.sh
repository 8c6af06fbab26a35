#!/usr/bin/env bash
# Builds the Debian package of tolvek: the program in /usr/bin and its man page, the version the
# CMake project's, then checks the package: its fields, its file list, and the packaged program's
# --version.
#
# Usage: scripts/package.sh [BUILD_DIR]      (default: build-package)
#   The package is BUILD_DIR/tolvek_VERSION_ARCH.deb. Install it with: sudo apt install ./FILE.deb
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
. "$here/packages.sh"
need_packages cmake ninja-build g++ binutils

out=$(mkdir -p "${1:-build-package}" && cd "${1:-build-package}" && pwd)
jobs=$(nproc)

cmake -S . -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$out/build" -j "$jobs" --target tolvek
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$out/build/CMakeCache.txt")
[ -n "$version" ] || { echo "package.sh: no project version in the CMake cache" >&2; exit 1; }
arch=$(dpkg --print-architecture)

root="$out/root"
rm -rf "$root"
DESTDIR="$root" cmake --install "$out/build" --strip >/dev/null
# Debian keeps man pages compressed, without a time stamp.
gzip -9n "$root/usr/share/man/man1/tolvek.1"
install -d "$root/usr/share/doc/tolvek"
cat > "$root/usr/share/doc/tolvek/copyright" <<'EOF'
tolvek: a text-mode membership application generator for 80x25 terminals.
EOF

# The C library is the program's only shared library (the C++ runtime is linked in): the package
# needs the newest symbol version the program takes from it.
glibc=$(objdump -T "$root/usr/bin/tolvek" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
libraries=$(objdump -p "$root/usr/bin/tolvek" | awk '/NEEDED/ {print $2}' | grep -vE '^(libc|libm|ld-linux.*)\.so' || true)
if [ -n "$libraries" ]; then
  echo "package.sh: tolvek needs more than the C library: $libraries" >&2
  exit 1
fi

install -d "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<EOF
Package: tolvek
Version: $version
Architecture: $arch
Maintainer: Tolvek developers <tolvek@localhost>
Installed-Size: $(du -ks "$root/usr" | cut -f1)
Depends: libc6 (>= $glibc)
Section: misc
Priority: optional
Description: membership application generator for 80x25 text terminals
 A full-screen questionnaire in the colours of a PC text screen: an
 introduction, a personal information form and eight skill forms. The
 confirmed forms are appended to TOLVEK.APP in the current directory.
EOF

deb="$out/tolvek_${version}_${arch}.deb"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)} \
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "built $deb"

# The check: fields, files, and the packaged program itself.
fail() { echo "package.sh: $*" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = tolvek ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "architecture is not $arch"
listing=$(dpkg-deb -c "$deb")
files=$(awk '{print $6}' <<<"$listing" | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/tolvek ./usr/share/doc/tolvek/copyright ./usr/share/man/man1/tolvek.1.gz | sort)
[ "$files" = "$expected" ] || fail "the package holds:"$'\n'"$files"
grep -qE '^-rwxr-xr-x root/root .* \./usr/bin/tolvek$' <<<"$listing" || fail "tolvek is not an executable of root's"
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
[ "$(zcat "$check/usr/share/man/man1/tolvek.1.gz" | head -n 1 | cut -c1-11)" = ".TH TOLVEK " ] || fail "the man page has no .TH line"
answer=$("$check/usr/bin/tolvek" --version) || fail "tolvek --version failed"
[ "$answer" = "tolvek $version" ] || fail "tolvek --version says \"$answer\", not \"tolvek $version\""
echo "checked: fields, files (bin/tolvek, man1/tolvek.1.gz, doc copyright), \"$answer\""

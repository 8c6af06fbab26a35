#!/usr/bin/env bash
# Checks that the program's layers point one way: driver -> forms/appfile -> console <- terminal.
# Fails (exit 1, naming each offending line) when a file includes a header of a layer it may not
# see, or when code outside terminal/ holds an escape sequence or a tty, Windows console or signal call (main.cpp,
# which wires the backend to the console, may include terminal/ and make such calls).
#
# Usage: scripts/check-layers.sh [SOURCE_DIR]   (default: the checkout this script is in)
set -uo pipefail
top=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$top" || exit 2

# The layers each folder may include, itself included.
declare -A allowed=(
  [console]="console"
  [terminal]="terminal console"
  [appfile]="appfile console"
  [forms]="forms appfile console"
  [driver]="driver forms appfile console"
)
# Files that may reach the backend as well.
declare -A also=([driver/main.cpp]="terminal")

status=0
fail() { printf '%s\n' "$*" >&2; status=1; }

for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r -d '' file; do
    ok=" ${allowed[$layer]} ${also[$file]:-} "
    while IFS=: read -r line included; do
      target=${included%%/*}
      case "$ok" in *" $target "*) ;; *) fail "$file:$line: includes $included: $layer/ may not include $target/" ;; esac
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$file" |
               sed -E 's@^([0-9]+):[^"]*"([^"]+)".*@\1:\2@' || true)
    [ "$layer" = terminal ] && continue
    [ -n "${also[$file]:-}" ] && continue
    while IFS= read -r hit; do
      fail "$file:$hit: an escape sequence or a tty, console or signal call outside terminal/"
    done < <(grep -n -E '\\x1[bB]|\\033|\\e\[|\\u001[bB]|\b(tcsetattr|tcgetattr|cfmakeraw|isatty|ioctl|sigaction|signal|raise|kill|GetStdHandle|(Get|Set|Read|Write|Peek|Flush|Fill)Console[A-Za-z]*)\(' "$file" || true)
  done < <(find "$layer" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done
[ "$status" = 0 ] && echo "layers: every include points one way"
exit "$status"

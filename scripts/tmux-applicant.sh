#!/usr/bin/env bash
# An applicant at a real terminal: runs a tolvek command in a detached tmux pane in an empty
# directory and goes through one of these, waiting for each screen before the next keys:
#   full   the introduction, Personal Info, the Artist form (one answer edited with the cursor
#          keys) and Quit;
#   break  the introduction, then Ctrl-C in Personal Info's first field, and a key at the report;
#   small  Ctrl-C at the notice of a window too small for the grid, after a key that it drops.
# Leaves in the directory TOLVEK.APP (where the program wrote one), the exit status (STATUS) and
# the pane's text at each step (SCREEN-<step>.txt).
#
# Usage: scripts/tmux-applicant.sh [-s SCENARIO] [-x COLUMNS] [-y ROWS] DIRECTORY COMMAND...
#   Default: full in 80x25. The command runs in DIRECTORY (created empty). Exit status 0 when
#   every screen came and the program ended.
set -uo pipefail
scenario=full columns=80 rows=25
while getopts s:x:y: option; do
  case $option in
    s) scenario=$OPTARG ;;
    x) columns=$OPTARG ;;
    y) rows=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
dir=$1
shift
rm -rf "$dir" && mkdir -p "$dir" || exit 2
dir=$(cd "$dir" && pwd)
session="tolvek-applicant-$$"
command=$(printf '%q ' "$@")

cleanup() { tmux kill-session -t "$session" 2>/dev/null; }
trap cleanup EXIT

tmux -f /dev/null new-session -d -s "$session" -x "$columns" -y "$rows" \
  "cd $(printf '%q' "$dir") && $command; echo \$? > STATUS; sleep 60" || exit 2
tmux set-option -t "$session" status off >/dev/null

screen() { tmux capture-pane -p -t "$session"; }
# wait_for STEP TEXT: until the pane shows TEXT and stays the same for a tenth of a second (20 s
# at most); keeps the pane's text.
wait_for() {
  local step=$1 text=$2 tries now before=""
  for ((tries = 0; tries < 200; ++tries)); do
    now=$(screen)
    if grep -qF -- "$text" <<<"$now" && [ "$now" = "$before" ]; then
      printf '%s\n' "$now" > "$dir/SCREEN-$step.txt"
      return 0
    fi
    before=$now
    sleep 0.1
  done
  echo "tmux-applicant: no \"$text\" at step $step; the pane shows:" >&2
  screen >&2
  exit 1
}
keys() { tmux send-keys -t "$session" "$@"; }
typed() { tmux send-keys -t "$session" -l -- "$1"; }
answer() {
  local a
  for a in "$@"; do
    typed "$a"
    keys Enter
  done
}

case $scenario in
full)
  wait_for 1-menu "Available Applications"
  keys Enter
  wait_for 2-introduction "Press any key to continue: "
  keys Space
  wait_for 3-menu-read "Introduction               Yes          Yes"
  keys Down Enter
  wait_for 4-personal "Instructions: Enter your handle or alias."
  answer "Müller" "mueller@example.org" "Österreich" "7" "Ostra and Tomé" "Tolvek" "none" "12-24-2026"
  wait_for 5-personal-done "Are all of the above entries correct (Y/N): "
  answer Y
  wait_for 6-menu-personal "Personal Info              Yes          Yes"
  keys Down Down Down Enter
  wait_for 7-artist "Artists Info"
  answer "ANSI ░▒▓ blocks" "8 years" "yes"
  # The last answer edited with the cursor and editing keys (F1 does nothing in a field). Not Home
  # and End: wine's console takes tmux's CSI 1~ and CSI 4~ for no key.
  typed "drawn xyz"
  keys Left Left BSpace Left Left Left Left Delete C-Right F1 C-Left Right
  typed "by hand "
  keys Enter
  wait_for 8-artist-done "Are all of the above entries correct (Y/N): "
  answer Y
  wait_for 9-menu-artist "Artist                   No          Yes"
  keys Down Down Down Down Down Down Down Enter
  wait_for 10-exit "Thank for for your interest in Tolvek!"
  ;;
break)
  wait_for 1-menu "Available Applications"
  keys Enter
  wait_for 2-introduction "Press any key to continue: "
  keys Space
  wait_for 3-menu-read "Introduction               Yes          Yes"
  keys Down Enter
  wait_for 4-personal "Instructions: Enter your handle or alias."
  typed "Nightjar"
  # Under wine Ctrl-C comes as a control event, apart from the keys: the name is on the screen first.
  wait_for 5-typed "Handle/Alias: Nightjar"
  keys C-c
  wait_for 6-report "Hit any key to return to system"
  sleep 0.5  # keys typed before the report's pause is over are discarded
  keys x
  ;;
small)
  wait_for 1-notice "Please make the window at least 80x"
  typed x
  sleep 0.3
  keys C-c
  ;;
*)
  echo "tmux-applicant: no scenario $scenario" >&2
  exit 2
  ;;
esac
for ((tries = 0; tries < 100; ++tries)); do
  [ -s "$dir/STATUS" ] && break
  sleep 0.1
done
[ -s "$dir/STATUS" ] || { echo "tmux-applicant: the program did not end" >&2; exit 1; }
# What the program left on the pane (the last screen, the words on standard error), without the
# shell's line with the status.
screen | grep -v '^$' > "$dir/SCREEN-end.txt"
exit 0

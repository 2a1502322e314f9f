#!/usr/bin/env bash
# The configure window writes the default preset on exit; the full-screen saver then starts from
# it, fills the screen with the plasma and ends on Esc with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
e2e_start_x 1024x768x24
app="$E2E_BUILD/quillorne"

"$app" /c 2>"$E2E_OUT/configure.stderr" &
pid=$!
E2E_PIDS+=("$pid")
# The first start expands the object sets; the frames begin after that.
e2e_wait 120 "the first frame" e2e_log_has "Entering Run_Quillorne"
# The configure window is 512 x 512 in the middle of a 1024 x 768 screen.
e2e_wait 30 "the plasma in the configure window" e2e_pixel_lit 512 384
e2e_shot configure
xdotool mousemove 512 384 key Escape
e2e_wait 20 "the configure window to close" e2e_process_gone "$pid"
wait "$pid"
test -s "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat"
[ "$(stat -c %s "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat")" = 10136 ]

xdotool mousemove 10 10
rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt"
"$app" /s 2>"$E2E_OUT/saver.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 60 "the saver's first frame" e2e_log_has "Entering Run_Quillorne"
e2e_wait 30 "the plasma on the whole screen" e2e_pixel_lit 40 40
e2e_wait 30 "the plasma at the far corner" e2e_pixel_lit 1000 740
e2e_shot saver
xdotool key Escape
e2e_wait 20 "the saver to end" e2e_process_gone "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "saver exit status $status" >&2; exit 1; }
echo "saver ran full screen and ended on Esc"

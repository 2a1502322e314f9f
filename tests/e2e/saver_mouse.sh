#!/usr/bin/env bash
# The full-screen saver ends when the mouse moves, whichever way: started with the pointer in
# the middle of the screen, one move to the bottom-right corner ends it with exit code 0 (as
# one move to the top-left corner does).
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
e2e_start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
unset QUILLORNE_OPENER QUILLORNE_SCRIPT
data="$QUILLORNE_WINDOWS_DIR/Quillorne"
# The saver starts from the default preset: one of the medium's, else the configure window's.
preset="$(compgen -G "$data/*.DAT" | head -1 || true)"
if [ -n "$preset" ]; then
  cp "$preset" "$data/default.dat"
else
  "$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/configure.stderr" &
  pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait 120 "the first frame" e2e_log_has "Entering Run_Quillorne"
  xdotool mousemove 512 384 key Escape
  e2e_wait 20 "the configure window to close" e2e_process_gone "$pid"
fi

for corner in "1023 767" "0 0"; do
  xdotool mousemove 512 384
  rm -f "$data/error_log.txt"
  "$E2E_BUILD/quillorne" /s 2>"$E2E_OUT/saver.stderr" &
  pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait 60 "the saver's first frame" e2e_log_has "Entering Run_Quillorne"
  e2e_wait 30 "the saver's picture" e2e_pixel_lit 512 384
  # A whole frame with the pointer still: the saver goes on.
  e2e_wait 30 "frames of the saver" e2e_log_has "Exitting Run_Quillorne"
  kill -0 "$pid" || { echo "the saver ended before the mouse moved" >&2; exit 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $corner
  e2e_wait 20 "the saver to end on the move to $corner" e2e_process_gone "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "saver exit status $status" >&2; exit 1; }
  e2e_log_has "Mouse_Has_Moved returns SUCCESS" || { echo "the saver ended, but not on the mouse" >&2; exit 1; }
  echo "the saver ended on the move from the middle to $corner"
done
echo "PASS"

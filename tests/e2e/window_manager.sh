#!/usr/bin/env bash
# The configure window under a real window manager (openbox). Ctrl+M and View > Full Screen
# cover the whole screen from 0, 0, and the picture reaches its top and bottom rows; Ctrl+M and
# Space bring the framed window back. The manager's close button (wmctrl -c sends the same
# WM_DELETE_WINDOW) saves the same settings as Esc: the overlay chosen just before is still on
# in default.dat.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
e2e_start_x 1024x768x24
e2e_start_wm
export SDL_AUDIODRIVER=dummy
unset QUILLORNE_OPENER QUILLORNE_SCRIPT
data="$QUILLORNE_WINDOWS_DIR/Quillorne"
rm -f "$data/default.dat"
fail() { echo "$1" >&2; e2e_shot failure; exit 1; }

SHOT="$E2E_OUT/current.png"
# The brightest channel (0..1) of an area W x H at (x, y) of the screen, from one screenshot.
area_peak() { import -window root -crop "$1x$2+$3+$4" +repage -format '%[fx:maxima]' info: 2>/dev/null; }
lit() { awk -v a="$(area_peak "$@")" 'BEGIN { exit !(a > 0.2) }'; }
# The picture fills the screen: the top rows and the bottom rows are lit at both ends.
picture_fills_screen() {
  lit 200 8 0 0 && lit 200 8 824 0 && lit 200 8 0 760 && lit 200 8 824 760
}
int_at() { od -A n -t d4 -j "$1" -N 4 "$data/default.dat" | tr -d ' '; }

# ---- Ctrl+M, an overlay, and the close button ----
"$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/configure.stderr" &
pid=$!
E2E_PIDS+=("$pid")
# The first frame is presented once its renderer exists; making the renderer may make the
# window again, under a new id, so the window is looked up only after that frame.
e2e_wait 120 "the first frame" e2e_log_has "Exitting Run_Quillorne"
# Mapped, framed and placed by the manager: it lists the window with its caption.
e2e_wait 30 "the managed configure window" e2e_wm_find "Quillorne:"
window="$E2E_WM_ID"
read -r _ _ framed_w framed_h < <(e2e_window_geometry "$window")
echo "configure window $window, ${framed_w}x$framed_h"
e2e_wm_focus "$window"

xdotool key ctrl+m
e2e_wait 20 "Ctrl+M to cover the screen from 0,0" e2e_window_at "$window" 0 0 1024 768
e2e_wait 20 "the picture from the top row to the bottom row" picture_fills_screen
e2e_shot maximised
# Back in its frame: the size it had, anywhere but over the whole screen.
framed() { ! e2e_window_at "$window" 0 0 1024 768 && [ "$(e2e_window_geometry "$window" | cut -d' ' -f3-)" = "$framed_w $framed_h" ]; }
xdotool key ctrl+m
e2e_wait 20 "Ctrl+M to bring the window back" framed
e2e_wm_focus "$window"

# Key 4 puts the ellipse overlay on: the corners of the picture go black.
read -r wx wy ww wh < <(e2e_window_geometry "$window")
corner_black() { ! lit 12 12 "$((wx + 2))" "$((wy + wh - 14))"; }
xdotool key 4
e2e_wait 20 "the overlay" corner_black
e2e_shot overlay
wmctrl -i -c "$window"
e2e_wait 20 "the close button to end the program" e2e_process_gone "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
[ "$(stat -c %s "$data/default.dat")" = 10136 ] || fail "default.dat was not written"
[ "$(int_at 68)" = 1 ] || fail "scope_on is $(int_at 68) in default.dat after the close button"
[ "$(int_at 72)" = 1 ] || fail "scope_shape is $(int_at 72), not the ellipse"
echo "Ctrl+M covered the screen; the close button kept the overlay"

# ---- View > Full Screen (sent as the menu command) and Space ----
# Overlay > Off first, so the picture reaches the screen's corners.
export QUILLORNE_SCRIPT="command:40064;command:40026"
rm -f "$data/error_log.txt"
"$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/full-screen.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 60 "the first frame" e2e_log_has "Exitting Run_Quillorne"
e2e_wait 30 "the managed configure window" e2e_wm_find "Quillorne:"
window="$E2E_WM_ID"
e2e_wait 30 "Full Screen to cover the screen from 0,0" e2e_window_at "$window" 0 0 1024 768
e2e_wait 20 "the full-screen picture from the top row to the bottom row" picture_fills_screen
e2e_shot full-screen
e2e_wm_focus "$window"
xdotool key space
e2e_wait 20 "Space to bring the window back" framed
e2e_wm_focus "$window"
xdotool key Escape
e2e_wait 20 "Esc to end the program" e2e_process_gone "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "PASS"

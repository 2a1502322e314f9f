#!/usr/bin/env bash
# As a screen-saver daemon runs it: quillorne --root draws into the window named by
# XSCREENSAVER_WINDOW, fills it and nothing else, follows it when it is resized, ends with exit
# status 0 within a second of SIGTERM and when the window is destroyed; bad windows and unknown
# options give a message and exit status 1. Started by hand with --window, it fills a window of
# its own to the far corner wherever that window stands, with and without a window manager.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
e2e_start_x 1024x768x24
app="$E2E_BUILD/quillorne"

# A plain grey window of a client of its own (the daemon's part); it goes away with the client.
cat > "$E2E_TMP/window.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 5) return 1;
    XSetWindowAttributes a;
    a.background_pixel = 0x404040;
    a.override_redirect = True;
    Window w = XCreateWindow(d, DefaultRootWindow(d), atoi(argv[3]), atoi(argv[4]), atoi(argv[1]),
                             atoi(argv[2]), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWOverrideRedirect, &a);
    XMapWindow(d, w);
    XSync(d, False);
    printf("%lu\n", (unsigned long)w);
    fflush(stdout);
    for (;;) { XEvent e; XNextEvent(d, &e); }
}
EOF
cc -O1 -o "$E2E_TMP/window" "$E2E_TMP/window.c" -lX11

start_window() {  # W H X Y: sets window_pid and window_id
  rm -f "$E2E_TMP/window.id"
  "$E2E_TMP/window" "$@" > "$E2E_TMP/window.id" &
  window_pid=$!
  E2E_PIDS+=("$window_pid")
  e2e_wait 30 "the test window" test -s "$E2E_TMP/window.id"
  window_id="$(cat "$E2E_TMP/window.id")"
}

# The plasma moves: a pixel that is neither the window's grey nor fixed over a few frames.
plasma_at() {
  local first second
  first="$(e2e_pixel "$1" "$2")"
  [ -n "$first" ] && [ "$first" != "64,64,64" ] || return 1
  sleep 0.3
  second="$(e2e_pixel "$1" "$2")"
  [ "$second" != "64,64,64" ] && [ "$first" != "$second" ]
}

# The picture fills the window X Y W H: near each corner and at the middle of each edge (two
# pixels inside) the plasma shows and moves between two screenshots.
fills_window() {
  local x="$1" y="$2" w="$3" h="$4" points="" shot
  local xs=("$((x + 2))" "$((x + w / 2))" "$((x + w - 3))") ys=("$((y + 2))" "$((y + h / 2))" "$((y + h - 3))")
  for px in "${xs[@]}"; do for py in "${ys[@]}"; do points+="%[pixel:p{$px,$py}] "; done; done
  local first second
  import -window root "$E2E_TMP/fill1.png" 2>/dev/null || return 1
  sleep 0.3
  import -window root "$E2E_TMP/fill2.png" 2>/dev/null || return 1
  first=($(convert "$E2E_TMP/fill1.png" -format "$points" info:)) || return 1
  second=($(convert "$E2E_TMP/fill2.png" -format "$points" info:)) || return 1
  [ "${#first[@]}" = 9 ] || return 1
  for i in "${!first[@]}"; do
    case "${first[$i]}" in *"64,64,64"*|"srgb(0,0,0)"|black) return 1 ;; esac
    [ "${first[$i]}" != "${second[$i]}" ] || return 1
  done
}

# Bad input first: every case ends at once with a message and status 1, drawing nothing.
expect_failure() {  # WHAT TEXT COMMAND...: status 1 within 10 s and TEXT on stderr
  local what="$1" text="$2"
  shift 2
  local status=0
  timeout 10 "$@" 2>"$E2E_OUT/bad.stderr" >/dev/null || status=$?
  [ "$status" = 1 ] || { echo "$what: exit status $status, not 1" >&2; cat "$E2E_OUT/bad.stderr" >&2; exit 1; }
  grep -qF "$text" "$E2E_OUT/bad.stderr" || { echo "$what: no '$text' on stderr" >&2; cat "$E2E_OUT/bad.stderr" >&2; exit 1; }
}
expect_failure "unknown option" "usage:" "$app" --frobnicate
expect_failure "a window id that names no window" "does not exist" "$app" --window-id 0x7ffffff0
expect_failure "a window id that is not a number" "not a window id" "$app" --window-id banana
XSCREENSAVER_WINDOW=12abc expect_failure "XSCREENSAVER_WINDOW not a number" "XSCREENSAVER_WINDOW" "$app" --root
"$app" --help | grep -q -- "--window-id"

start_window 400 300 100 50
before_outside="$(e2e_pixel 60 30),$(e2e_pixel 520 200),$(e2e_pixel 300 380)"
before_far="$(e2e_pixel 60 30),$(e2e_pixel 900 700)"
XSCREENSAVER_WINDOW="$window_id" "$app" --root 2>"$E2E_OUT/hack.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 120 "the first frame" e2e_log_has "Entering Run_Quillorne"
e2e_wait 20 "the plasma in the window's middle" plasma_at 300 200
e2e_wait 30 "the plasma at the window's top left" plasma_at 102 52
e2e_wait 30 "the plasma at the window's bottom right" plasma_at 497 347
e2e_wait 20 "the picture filling the 400 x 300 window" fills_window 100 50 400 300
e2e_shot inside
after_outside="$(e2e_pixel 60 30),$(e2e_pixel 520 200),$(e2e_pixel 300 380)"
[ "$before_outside" = "$after_outside" ] || { echo "drawn outside the window: $before_outside -> $after_outside" >&2; exit 1; }
# The daemon owns input: a click and keys change nothing.
xdotool mousemove 300 200 click 1 key Escape key space
sleep 0.5
kill -0 "$pid" || { echo "the hack ended on input" >&2; exit 1; }

# Larger: the picture follows into the new area.
xdotool windowsize "$window_id" 700 500
e2e_wait 20 "the plasma in the grown part" plasma_at 780 530
e2e_wait 20 "the picture filling the 700 x 500 window" fills_window 100 50 700 500
e2e_shot grown
[ "$before_far" = "$(e2e_pixel 60 30),$(e2e_pixel 900 700)" ] || { echo "drawn outside the grown window" >&2; exit 1; }
# Smaller again: the picture keeps filling it.
xdotool windowsize "$window_id" 250 200
e2e_wait 20 "the plasma in the shrunk window's corner" plasma_at 345 245
e2e_shot shrunk

# SIGTERM: gone within a second, exit status 0.
kill -TERM "$pid"
started=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
  [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 1000 ] || { echo "still running 1 s after SIGTERM" >&2; exit 1; }
  sleep 0.02
done
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "exit status $status after SIGTERM" >&2; cat "$E2E_OUT/hack.stderr" >&2; exit 1; }
! grep -q "default.dat" <(ls "$QUILLORNE_WINDOWS_DIR/Quillorne") || { echo "the hack wrote default.dat" >&2; exit 1; }

# The window's destruction ends it too, as cleanly (hex id, given with --window-id).
"$app" --root --window-id "$(printf '0x%x' "$window_id")" 2>"$E2E_OUT/hack2.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 30 "the plasma again" plasma_at 200 120
kill "$window_pid"
started=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
  [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 1000 ] || { echo "still running 1 s after the window went" >&2; exit 1; }
  sleep 0.02
done
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "exit status $status after the window went" >&2; cat "$E2E_OUT/hack2.stderr" >&2; exit 1; }
grep -q "went away" "$E2E_OUT/hack2.stderr"

# A preset of 320 x 240 in a 960 x 720 window: the picture is enlarged nine times its area
# (which the X server does) and fills the window; the corners show the preset's own picture.
preset="$E2E_TMP/small.dat"
cp "$QUILLORNE_WINDOWS_DIR/Quillorne/Aurora.DAT" "$preset"
printf '\0\0\0\0' | dd of="$preset" bs=1 seek=4 conv=notrunc status=none  # resolution 0: 320 x 240 x 32
start_window 960 720 30 20
"$app" --window-id "$window_id" --preset "$preset" 2>"$E2E_OUT/hack3.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 30 "the picture filling the 960 x 720 window" fills_window 30 20 960 720
e2e_shot enlarged
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "exit status $status after SIGTERM (enlarged)" >&2; cat "$E2E_OUT/hack3.stderr" >&2; exit 1; }
kill "$window_pid"

# A window of its own, moved away from the screen's corner and then grown: the picture reaches
# its far corner, at the preset's size scaled and with --native, first with no window manager
# and then framed and placed by one. (The picture is drawn from the corner of the picture's own
# screen: measured from the real screen's corner it would stop short by the window's place.)
own_window_shown() {
  own_id="$(xdotool search --onlyvisible --name '^ *Quillorne' 2>/dev/null | head -1)"
  [ -n "$own_id" ]
}
own_window_away() {  # sets own_geometry: X Y WIDTH HEIGHT, the window away from 0,0
  own_geometry=($(e2e_window_geometry "$own_id"))
  [ "${#own_geometry[@]}" = 4 ] && [ "${own_geometry[0]}" -ge 250 ] && [ "${own_geometry[1]}" -ge 150 ]
}
own_window_sized() {  # WIDTH HEIGHT
  own_window_away && [ "${own_geometry[2]}" = "$1" ] && [ "${own_geometry[3]}" = "$2" ]
}
own_window_filled() { own_window_away && fills_window "${own_geometry[@]}"; }
own_window_case() {  # WHAT OPTIONS...
  local what="$1"
  shift
  "$app" --window "$@" 2>"$E2E_OUT/own.stderr" &
  local pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait 60 "$what: its window" own_window_shown
  xdotool windowmove "$own_id" 300 200
  e2e_wait 20 "$what: the window moved to 300, 200" own_window_away
  e2e_wait 30 "$what: the picture to the far corner of the moved window" own_window_filled
  xdotool windowsize "$own_id" 700 500
  e2e_wait 20 "$what: the window grown to 700 x 500" own_window_sized 700 500
  e2e_wait 30 "$what: the picture to the far corner of the grown window" own_window_filled
  e2e_shot "own-$what"
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "$what: exit status $status after SIGTERM" >&2; cat "$E2E_OUT/own.stderr" >&2; exit 1; }
}
own_window_case scaled
own_window_case native --native
e2e_start_wm
own_window_case framed
own_window_case framed-native --native
echo "the hack drew into its window, followed it, enlarged a small preset's picture and ended on SIGTERM and with the window; a window of its own was filled wherever it stood"

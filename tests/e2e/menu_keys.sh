#!/usr/bin/env bash
# The menus from the keyboard, once on a bare X server and once under a window manager (openbox):
# Alt+R opens Presets (its title is "P&resets"; Alt+P is Plasma's), the first Esc closes only the
# menu and leaves its title highlighted, the second lets go of the title, and only the third
# reaches the window, which closes.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
for tool in Xvfb xdotool import xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
e2e_start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
unset QUILLORNE_SCRIPT QUILLORNE_OPENER

# The client area's corner on the screen; xwininfo's absolute corner is right inside a window
# manager's frame as well.
locate() {
  WINDOW=$(xdotool search --onlyvisible --name '^ Quillorne' 2>/dev/null | tail -1)
  [ -n "$WINDOW" ] || return 1
  local info
  info=$(xwininfo -id "$WINDOW" 2>/dev/null) || return 1
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  [ -n "$X" ] && [ -n "$Y" ]
}
# The open Presets menu: its popup's opaque near-black (20,20,20) down its left edge, below the
# bar, where the picture would be otherwise.
presets_open() {
  local y
  for y in 36 74 112; do [ "$(e2e_pixel $((X + 6)) $((Y + y)))" = "20,20,20" ] || return 1; done
}
presets_closed() { ! presets_open; }
# The highlighted Presets title: its corner of the bar is no longer the bar's grey.
title_highlighted() { [ "$(e2e_pixel $((X + 14)) $((Y + 3)))" != "36,36,36" ]; }
title_plain() { [ "$(e2e_pixel $((X + 14)) $((Y + 3)))" = "36,36,36" ]; }

round() {
  local name=$1
  "$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/app-$name.stderr" &
  pid=$!
  E2E_PIDS+=("$pid")
  rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt"
  e2e_wait 120 "the first frame ($name)" e2e_log_has "Entering Run_Quillorne"
  e2e_wait 20 "the configure window ($name)" locate
  e2e_wait 20 "the menu bar ($name)" title_plain
  # Without a window manager the keyboard follows the pointer; with one, the window has the focus.
  xdotool mousemove $((X + 256)) $((Y + 256))
  [ "$name" = openbox ] && xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  xdotool key alt+r
  e2e_wait 30 "Alt+R to open Presets ($name)" presets_open
  e2e_shot "$name-open"
  xdotool key Escape
  e2e_wait 30 "the first Esc to close the menu ($name)" presets_closed
  e2e_wait 30 "its title to stay highlighted ($name)" title_highlighted
  kill -0 "$pid" || { echo "the first Esc ended the program ($name)" >&2; exit 1; }
  xdotool key Escape
  e2e_wait 30 "the second Esc to let go of the title ($name)" title_plain
  kill -0 "$pid" || { echo "the second Esc ended the program ($name)" >&2; exit 1; }
  e2e_shot "$name-closed"
  xdotool key Escape
  e2e_wait 20 "the third Esc to close the window ($name)" e2e_process_gone "$pid"
  wait "$pid"
}

round bare

# The same under openbox, started on this server once the first round is over.
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
  E2E_PIDS+=("$!")
  wm_running() { local p; p=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null); grep -q 'window id' <<<"$p"; }
  e2e_wait 20 "openbox" wm_running
  round openbox
else
  echo "openbox is missing: the window-manager round is skipped"
fi
echo "PASS"

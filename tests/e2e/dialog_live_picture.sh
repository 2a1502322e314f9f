#!/usr/bin/env bash
# A slider dialog tries its value out on the picture while it is open: Plasma > Speed comes up over
# a moving plasma, End (the bar's "Slow" end) all but stops it while the dialog is still open, and
# Esc (Cancel) brings the speed of the opening back. Motion is read off two screenshots of a strip
# of the picture beside the dialog, half a second apart.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
for tool in Xvfb xdotool import compare xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
e2e_start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
unset QUILLORNE_OPENER
rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat"
# The dialog opens as if chosen from the menu; from then on the keyboard works it.
export QUILLORNE_SCRIPT="wait:500;command:40014"
"$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/app.stderr" &
pid=$!
E2E_PIDS+=("$pid")
unset QUILLORNE_SCRIPT
e2e_wait 120 "the first frame" e2e_log_has "Entering Run_Quillorne"

locate() {
  WINDOW=$(xdotool search --onlyvisible --name '^ Quillorne' 2>/dev/null | tail -1)
  [ -n "$WINDOW" ] || return 1
  X=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { print $4 }')
  Y=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ { print $4 }')
  [ -n "$X" ] && [ -n "$Y" ]
}
e2e_wait 20 "the configure window" locate
# The dialog's caption: the UI's active title blue in the window's middle column.
dialog_open() {
  local column
  column=$(import -window root -crop "1x512+$((X + 256))+$Y" -depth 8 txt:- 2>/dev/null)
  grep -qF "(41,74,122)" <<<"$column"
}
e2e_wait 20 "the speed dialog" dialog_open
xdotool mousemove $((X + 256)) $((Y + 256))  # the keyboard follows the pointer without a window manager

# Pixels (of 40 x 200) of a strip left of the dialog that changed by more than 10% in half a second.
STRIP="40x200+$((X + 6))+$((Y + 40))"
motion() {
  import -window root -crop "$STRIP" "$E2E_TMP/a.png" 2>/dev/null
  sleep 0.5
  import -window root -crop "$STRIP" "$E2E_TMP/b.png" 2>/dev/null
  compare -metric AE -fuzz 10% "$E2E_TMP/a.png" "$E2E_TMP/b.png" null: 2>&1 | cut -d' ' -f1
}
moving() { [ "$(motion)" -gt 4000 ]; }
still() { [ "$(motion)" -lt 800 ]; }

e2e_wait 20 "the picture to move under the open dialog" moving
e2e_shot open
xdotool key End
e2e_wait 20 "the slowest speed to show while the dialog is open" still
e2e_shot slowest
dialog_open || { echo "the dialog closed" >&2; exit 1; }
xdotool key Escape
e2e_wait 20 "Cancel to close the dialog" eval '! dialog_open'
e2e_wait 20 "the speed of the opening to come back" moving
e2e_shot cancelled

xdotool key Escape
e2e_wait 20 "the program to end" e2e_process_gone "$pid"
wait "$pid"
# Cancel kept the speed the dialog opened with (the double at 0x18 of the record).
speed=$(od -An -t f8 -j 24 -N 8 "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat" | tr -d ' ')
echo "speed in default.dat: $speed"
[ "${speed%%.*}" = 35 ] || { echo "Cancel left the speed at $speed" >&2; exit 1; }
echo "PASS"

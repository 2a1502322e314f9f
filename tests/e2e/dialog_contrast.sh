#!/usr/bin/env bash
# A plasma dialog as a user meets it: Plasma > Contrast is clicked in the menu bar, the dialog
# comes up over the picture, its thumb is dragged to the right with the mouse, Enter presses OK,
# Presets > Save As writes a preset, and the contrast field of the file (the int32 at 0x10)
# holds the new value.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
e2e_start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
unset QUILLORNE_SCRIPT QUILLORNE_OPENER
rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat"

MENU_PROBE=60
source "$(dirname "$0")/configure_menu.bash"
echo "menu titles: $(titles | tr '\n' ' ')"
choose "$plasma_left" "$plasma_right" 1  # Contrast

# The dialog's caption bar is the UI's active title blue, in the middle of the window.
TITLE_BLUE="41,74,122"
title_rows() {
  import -window root -crop "1x$HEIGHT+$((X + WIDTH / 2))+$Y" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' -v blue="($TITLE_BLUE)" 'index($0, blue) { print $2 }'
}
dialog_open() { [ -n "$(title_rows)" ]; }
e2e_wait 30 "the contrast dialog" dialog_open
e2e_shot dialog-open
title_bottom=$((Y + $(title_rows | tail -1)))

# The thumb is the one patch of the scroll-bar grab grey (79,79,79) below the caption: the first
# run of four such pixels in a row (a lone pixel of that grey can be the edge of a letter).
thumb() {
  import -window root -crop "${WIDTH}x80+$X+$title_bottom" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' 'index($0, "(79,79,79)") { if ($2 == row && $1 == last + 1) run++; else { run = 1; first = $1 }
                                             row = $2; last = $1; if (run == 4) { print first, row; exit } }'
}
read -r thumb_x thumb_y < <(thumb)
[ -n "$thumb_x" ] || { echo "no scroll-bar thumb in the dialog" >&2; exit 1; }
tx=$((X + thumb_x + 4))
ty=$((title_bottom + thumb_y + 4))
xdotool mousemove "$tx" "$ty" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((tx + 15 * step)) "$ty"
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1
sleep 0.2
e2e_shot dragged
moved() { read -r nx _ < <(thumb); [ -n "$nx" ] && [ $((X + nx + 4)) -gt $((tx + 40)) ]; }
e2e_wait 30 "the thumb to follow the mouse" moved
xdotool key Return
dialog_closed() { [ -z "$(title_rows)" ]; }
e2e_wait 30 "OK to close the dialog" dialog_closed

# Presets > Save As (row 2 of the first menu), then a name and Enter in the file dialog.
read -r presets_left presets_right < <(titles | sed -n 1p)
choose "$presets_left" "$presets_right" 2  # Save As
e2e_wait 30 "the save dialog" dialog_open
xdotool type --delay 20 "e2e_contrast"
xdotool key Return
preset="$QUILLORNE_WINDOWS_DIR/Quillorne/e2e_contrast.dat"
saved() { [ "$(stat -c %s "$preset" 2>/dev/null)" = 10136 ]; }
e2e_wait 30 "e2e_contrast.dat" saved
contrast=$(od -An -t d4 -j 16 -N 4 "$preset" | tr -d ' ')
echo "contrast in the saved preset: $contrast"
# The defaults give 4 at this depth; the drag moved it well to the right (up to 60).
[ "$contrast" -gt 10 ] && [ "$contrast" -le 60 ] || { echo "contrast $contrast was not changed by the drag" >&2; exit 1; }

xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
e2e_wait 20 "the program to end" e2e_process_gone "$pid"
wait "$pid"
echo "PASS"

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

"$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/app.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 120 "the first frame" e2e_log_has "Entering Run_Quillorne"

locate() {
  local geometry
  WINDOW=$(xdotool search --onlyvisible --name '^ Quillorne' 2>/dev/null | tail -1)
  [ -n "$WINDOW" ] || return 1
  geometry=$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null) || return 1
  eval "$geometry"
  [ -n "${X:-}" ] && [ -n "${HEIGHT:-}" ]
}
e2e_wait 20 "the configure window" locate
BAR=21
bar_drawn() { [ "$(e2e_pixel $((X + WIDTH - 4)) $((Y + BAR / 2)))" = "36,36,36" ]; }
e2e_wait 20 "the menu bar" bar_drawn

# The menu titles, found on the screen: columns of the bar that are not its background, grouped
# into words wherever a gap is wider than a letter's spacing (the frame's edge
# columns are no word). Plasma is the third title.
titles() {
  import -window root -crop "${WIDTH}x12+$X+$((Y + 5))" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' 'NR > 1 && $0 !~ /#242424/ { print $1 }' | sort -n | uniq |
    awk 'NR == 1 { start = $1; last = $1; next }
         $1 - last > 8 { if (last - start > 4) print start, last; start = $1 } { last = $1 }
         END { if (last - start > 4) print start, last }'
}
read -r plasma_left plasma_right < <(titles | sed -n 3p)
[ -n "$plasma_left" ] || { echo "no Plasma title in the menu bar" >&2; exit 1; }
# The popup's rows: 8 pixels of padding below the bar, then 19 pixels a row. The popup is
# near-black (the picture shows through it only faintly).
ROW() { echo $((Y + BAR + 8 + 19 * $1 + 7)); }
dark() {
  local p r g b
  p=$(e2e_pixel "$1" "$2")
  IFS=, read -r r g b <<<"$p"
  [ -n "$p" ] && [ "$r" -lt 48 ] && [ "$g" -lt 48 ] && [ "$b" -lt 48 ]
}
# Opens the menu whose title spans left..right and clicks its row.
choose() {
  local left=$1 right=$2 row=$3
  xdotool mousemove $((X + (left + right) / 2)) $((Y + BAR / 2))
  sleep 0.2
  xdotool click 1
  popup_open() { dark $((X + left + 60)) "$(ROW 0)" && dark $((X + left + 60)) "$(ROW 2)"; }
  e2e_wait 10 "the menu at $left" popup_open
  xdotool mousemove $((X + left + 20)) "$(ROW "$row")"
  sleep 0.2
  xdotool click 1
}
echo "menu titles: $(titles | tr '\n' ' ')"
choose "$plasma_left" "$plasma_right" 1  # Contrast

# The dialog's caption bar is the UI's active title blue, in the middle of the window.
TITLE_BLUE="41,74,122"
title_rows() {
  import -window root -crop "1x$HEIGHT+$((X + WIDTH / 2))+$Y" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' -v blue="($TITLE_BLUE)" 'index($0, blue) { print $2 }'
}
dialog_open() { [ -n "$(title_rows)" ]; }
e2e_wait 10 "the contrast dialog" dialog_open
e2e_shot dialog-open
title_bottom=$((Y + $(title_rows | tail -1)))

# The thumb is the one patch of the scroll-bar grab grey (79,79,79) below the caption.
thumb() {
  import -window root -crop "${WIDTH}x80+$X+$title_bottom" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' 'index($0, "(79,79,79)") { print $1, $2; exit }'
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
e2e_wait 5 "the thumb to follow the mouse" moved
xdotool key Return
dialog_closed() { [ -z "$(title_rows)" ]; }
e2e_wait 10 "OK to close the dialog" dialog_closed

# Presets > Save As (row 2 of the first menu), then a name and Enter in the file dialog.
read -r presets_left presets_right < <(titles | sed -n 1p)
choose "$presets_left" "$presets_right" 2  # Save As
e2e_wait 10 "the save dialog" dialog_open
xdotool type --delay 20 "e2e_contrast"
xdotool key Return
preset="$QUILLORNE_WINDOWS_DIR/Quillorne/e2e_contrast.dat"
saved() { [ "$(stat -c %s "$preset" 2>/dev/null)" = 10136 ]; }
e2e_wait 10 "e2e_contrast.dat" saved
contrast=$(od -An -t d4 -j 16 -N 4 "$preset" | tr -d ' ')
echo "contrast in the saved preset: $contrast"
# The defaults give 4 at this depth; the drag moved it well to the right (up to 60).
[ "$contrast" -gt 10 ] && [ "$contrast" -le 60 ] || { echo "contrast $contrast was not changed by the drag" >&2; exit 1; }

xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
e2e_wait 20 "the program to end" e2e_process_gone "$pid"
wait "$pid"
echo "PASS"

#!/usr/bin/env bash
# Colour slides as a user switches them on: Kaleidoscope > On from the menu bar folds the plasma,
# Kaleidoscope > Slides > On (the submenu beside the popup) puts the slides
# in; the picture then keeps moving, is folded (left half mirrors the right) and is no longer
# the plasma.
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

source "$(dirname "$0")/configure_menu.bash"

# The client area below the menu bar: its centre row, its width.
CY=$((Y + BAR + (HEIGHT - BAR) / 2))
row_sum() { import -window root -crop "${WIDTH}x1+$X+$CY" -depth 8 txt:- 2>/dev/null | md5sum | cut -c1-12; }
read -r kaleido_left kaleido_right < <(titles | sed -n 5p)
[ -n "$kaleido_left" ] || { echo "no Kaleidoscope title in the menu bar" >&2; exit 1; }
choose "$kaleido_left" "$kaleido_right" 0  # On
e2e_wait 20 "the kaleidoscope" e2e_log_has "Entering Draw_Kaleidoscope"
plasma_row=$(row_sum)
# Slides > On: the fourth row opens its submenu, whose first row is On.
xdotool mousemove $((X + (kaleido_left + kaleido_right) / 2)) $((Y + BAR / 2))
sleep 0.2
xdotool click 1
sleep 0.5
xdotool mousemove $((X + kaleido_left + 20)) "$(ROW 3)"
sleep 0.6
# The submenu opens beside the popup, its first row level with "Slides".
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((X + kaleido_left + 20 + 22 * step)) "$(ROW 3)"
  sleep 0.05
done
sleep 0.4
e2e_shot submenu
xdotool click 1
e2e_wait 20 "the slides" e2e_log_has "Entering Setup_Colour_Slides"
sleep 1
e2e_shot slides
first=$(row_sum)
sleep 1
second=$(row_sum)
[ "$first" != "$second" ] || { echo "the slides do not move" >&2; exit 1; }
# Folded: the kaleidoscope's pattern mirrors left and right about the middle of the picture.
# Both pixels come from one capture: the picture moves between two.
mirrored() {
  local row l r
  row=$(import -window root -crop "${WIDTH}x1+$X+$CY" -depth 8 txt:- 2>/dev/null)
  l=$(awk -F'[,:]' -v x=$((WIDTH / 2 - 40)) '$1 == x { print $0; exit }' <<<"$row" | sed 's/.*(\(.*\)).*#.*/\1/')
  r=$(awk -F'[,:]' -v x=$((WIDTH / 2 + 39)) '$1 == x { print $0; exit }' <<<"$row" | sed 's/.*(\(.*\)).*#.*/\1/')
  [ -n "$l" ] && [ "$l" = "$r" ]
}
e2e_wait 30 "a folded picture" mirrored
e2e_log_has "Setup_Colour_Slides(): " && { echo "setting the slides up failed" >&2; exit 1; }
[ "$second" != "$plasma_row" ]
echo "slides on: moving, folded"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
e2e_wait 20 "the window to close" e2e_process_gone "$pid"

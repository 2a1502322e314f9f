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
  popup_open() { dark $((X + left + 3)) "$(ROW 0)" && dark $((X + left + 3)) "$(ROW 2)"; }
  e2e_wait 10 "the menu at $left" popup_open
  xdotool mousemove $((X + left + 20)) "$(ROW "$row")"
  sleep 0.2
  xdotool click 1
}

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
e2e_wait 5 "a folded picture" mirrored
e2e_log_has "Setup_Colour_Slides(): " && { echo "setting the slides up failed" >&2; exit 1; }
[ "$second" != "$plasma_row" ]
echo "slides on: moving, folded"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
e2e_wait 20 "the window to close" e2e_process_gone "$pid"

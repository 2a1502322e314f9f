# Sourced by the end-to-end tests that use the configure window's menus with the mouse: starts
# `quillorne /c`, finds its window (X, Y, WIDTH, HEIGHT, WINDOW) and menu bar (BAR rows high),
# reads the menu titles off the screen (titles), and opens a menu and clicks a row of it
# (choose LEFT RIGHT ROW). MENU_PROBE: the column, from a title's left end, where the open
# popup is looked for (default 3).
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
  popup_open() { dark $((X + left + ${MENU_PROBE:-3})) "$(ROW 0)" && dark $((X + left + ${MENU_PROBE:-3})) "$(ROW 2)"; }
  e2e_wait 30 "the menu at $left" popup_open
  xdotool mousemove $((X + left + 20)) "$(ROW "$row")"
  sleep 0.2
  xdotool click 1
}

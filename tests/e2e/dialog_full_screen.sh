#!/usr/bin/env bash
# A dialog opened while the configure window is in full screen shows over the picture. The
# full-screen window has no menu and no key opens a dialog, so both menu commands come the way
# another program would send them: from the scripted driver's "command:" actions (View > Full
# Screen, a short wait so the full-screen picture is drawn, then Plasma > Contrast). While the
# dialog is open the whole screen shows the plasma and the dialog sits in the middle of it; Esc
# closes the dialog, the picture moves on, and a second Esc ends the program with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
e2e_start_x 1024x768x24
export SDL_AUDIODRIVER=dummy
unset QUILLORNE_OPENER
rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat"
SCREEN_W=1024
SCREEN_H=768
# Without a window manager the keyboard follows the pointer: keep it on the screen's corner,
# which the full-screen window covers and the dialog does not.
xdotool mousemove 4 4

export QUILLORNE_SCRIPT="command:40026;wait:400;command:40015"
"$E2E_BUILD/quillorne" /c 2>"$E2E_OUT/app.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 120 "the first frame" e2e_log_has "Entering Run_Quillorne"

# Every check reads one screenshot, so all its probes see the same moment.
SHOT="$E2E_OUT/current.png"
grab() { import -window root "$SHOT" 2>/dev/null; }
pixel() { convert "$SHOT" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'; }
# The brightest channel (0..1) and the spread of an area W x H at (x, y).
area_peak() { convert "$SHOT" -crop "$1x$2+$3+$4" +repage -format '%[fx:maxima]' info: 2>/dev/null; }
area_spread() { convert "$SHOT" -crop "$1x$2+$3+$4" +repage -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# A digest of an area's pixels, to tell whether the picture has moved.
area_digest() { convert "$SHOT" -crop "$1x$2+$3+$4" +repage -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

# The dialog's caption bar is the UI's active title blue, a colour the plasma never holds over
# a whole bar.
TITLE_BLUE="(41,74,122)"
# The longest run of rows of the middle column in the caption colour: "top bottom", or nothing.
title_run() {
  convert "$SHOT" -crop "1x$SCREEN_H+$((SCREEN_W / 2))+0" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' -v blue="$TITLE_BLUE" '
      index($0, blue) { y = $2 + 0; if (n > 0 && y == last + 1) n++; else { n = 1; start = y } last = y
                        if (n > best) { best = n; top = start; bottom = y } }
      END { if (best >= 10) print top, bottom }'
}
dialog_up() { grab && [ -n "$(title_run)" ]; }
e2e_wait 30 "the contrast dialog over the full-screen picture" dialog_up
cp "$SHOT" "$E2E_OUT/dialog-open.png"

# The caption: at least ten rows high, centred on the screen's middle column.
read -r title_top title_bottom < <(title_run)
middle=$(((title_top + title_bottom) / 2))
read -r title_left title_right blue_count < <(
  convert "$SHOT" -crop "${SCREEN_W}x1+0+$middle" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' -v blue="$TITLE_BLUE" 'index($0, blue) { if (n == 0) l = $1; r = $1; n++ } END { print l, r, n }')
echo "caption rows $title_top..$title_bottom, columns $title_left..$title_right ($blue_count in the blue)"
fail() { echo "$1" >&2; exit 1; }
width=$((title_right - title_left))
[ "$width" -ge 200 ] || fail "the caption is only $width pixels wide"
[ "$blue_count" -ge $((width * 3 / 4)) ] || fail "the caption bar is broken ($blue_count of $width)"
centre=$(((title_left + title_right) / 2))
[ "$centre" -ge $((SCREEN_W / 2 - 4)) ] && [ "$centre" -le $((SCREEN_W / 2 + 4)) ] ||
  fail "the dialog is not centred: its middle is at x=$centre"
[ "$title_top" -gt 100 ] && [ "$title_top" -lt $((SCREEN_H / 2)) ] || fail "the caption starts at y=$title_top"

# The dialog's body below the caption: its dark background at both edges, over the picture.
dark() {
  local p r g b
  p=$(pixel "$1" "$2")
  IFS=, read -r r g b <<<"$p"
  [ -n "$p" ] && [ "$r" -le 40 ] && [ "$g" -le 40 ] && [ "$b" -le 40 ]
}
for probe in "$((title_left + 4)) $((title_bottom + 20))" "$((title_right - 4)) $((title_bottom + 20))" \
             "$((title_left + 4)) $((title_bottom + 100))" "$((title_right - 4)) $((title_bottom + 100))"; do
  read -r px py <<<"$probe"
  dark "$px" "$py" || fail "no dialog background at $px,$py: $(pixel "$px" "$py")"
done

# Outside the dialog the full-screen picture fills the screen: every corner and every side of
# the dialog is lit, and the picture is not one flat colour.
for area in "0 0" "$((SCREEN_W - 96)) 0" "0 $((SCREEN_H - 96))" "$((SCREEN_W - 96)) $((SCREEN_H - 96))" \
            "$((SCREEN_W / 2 - 48)) 8" "$((SCREEN_W / 2 - 48)) $((SCREEN_H - 104))" \
            "8 $((SCREEN_H / 2 - 48))" "$((SCREEN_W - 104)) $((SCREEN_H / 2 - 48))"; do
  read -r ax ay <<<"$area"
  peak=$(area_peak 96 96 "$ax" "$ay")
  above "$peak" 0.3 || fail "the picture is dark at $ax,$ay (brightest $peak)"
done
spread=$(area_spread "$SCREEN_W" $((title_top - 20)) 0 0)
above "$spread" 0.04 || fail "the picture above the dialog is flat (spread $spread)"
echo "dialog over the full-screen picture: checked"

# Esc closes the dialog; the picture then moves on under where it was.
xdotool mousemove 4 4 key Escape
dialog_gone() { grab && [ -z "$(title_run)" ]; }
e2e_wait 30 "Esc to close the dialog" dialog_gone
cp "$SHOT" "$E2E_OUT/dialog-closed.png"
first=$(area_digest 200 120 $((SCREEN_W / 2 - 100)) $((SCREEN_H / 2 - 60)))
moved() { grab && [ "$(area_digest 200 120 $((SCREEN_W / 2 - 100)) $((SCREEN_H / 2 - 60)))" != "$first" ]; }
e2e_wait 30 "the picture to move after the dialog" moved
corners_lit() { grab && above "$(area_peak 96 96 0 0)" 0.3 && above "$(area_peak 96 96 $((SCREEN_W - 96)) $((SCREEN_H - 96)))" 0.3; }
e2e_wait 30 "the full-screen picture after the dialog" corners_lit

xdotool mousemove 4 4 key Escape
e2e_wait 20 "the program to end" e2e_process_gone "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || fail "exit status $status"
rm -f "$SHOT"
echo "PASS"

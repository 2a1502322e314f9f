#!/bin/bash
# The configure window as a user meets it: the menu bar is drawn, Presets > Save As is clicked
# at its computed place, a name is typed into the dialog, the caption and the preset file show
# the result, and Esc ends the program, which writes the default preset on its way out.
set -u
BUILD="${1:?usage: configure_window.sh BUILD_DIR}"
PROGRAM="$BUILD/quillorne"
WORK="$(mktemp -d)"
SHOTS="$BUILD/Testing/e2e_configure_window"
XVFB_PID=""
APP_PID=""

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

shot() { import -window root "$SHOTS/$1.png" 2>/dev/null; }

fail() {
    echo "FAIL: $*"
    mkdir -p "$SHOTS"
    shot failure
    cp "$WORK/app.log" "$SHOTS/app.log" 2>/dev/null
    cp "$WORK/windows/Quillorne/error_log.txt" "$SHOTS/error_log.txt" 2>/dev/null
    echo "screenshots and logs in $SHOTS"
    exit 1
}

# Polls a command until it succeeds, for at most $1 seconds.
wait_for() {
    local seconds="$1"
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# The colour of one screen pixel as RRGGBB.
pixel() { import -window root -depth 8 -crop "1x1+$1+$2" txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -1; }

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
done
[ -x "$PROGRAM" ] || fail "no program at $PROGRAM"
rm -rf "$SHOTS"

mkdir -p "$WORK/windows/Quillorne"
touch "$WORK/windows/Quillorne/no_intro.txt"
# One small object set, so that the saver has something to carry on its slides.
mkdir -p "$WORK/windows/Quillorne/Data/Bmp/Objects"
convert -size 16x16 xc:red -type TrueColor "BMP3:$WORK/windows/Quillorne/Data/Bmp/Objects/0.bmp" ||
    fail "could not make the object set"

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
wait_for 20 test -s "$WORK/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$WORK/display")"
unset SDL_VIDEODRIVER QUILLORNE_SCRIPT QUILLORNE_OPENER
export SDL_AUDIODRIVER=dummy
export QUILLORNE_WINDOWS_DIR="$WORK/windows"
export QUILLORNE_RUNTIME_DIR="$WORK"

"$PROGRAM" /c >"$WORK/app.log" 2>&1 &
APP_PID=$!

# The window may be made again when its renderer is created, so it is looked up (with its
# place and size) until a shown one answers.
locate() {
    local geometry
    WINDOW=$(xdotool search --onlyvisible --name '^ Quillorne' 2>/dev/null | tail -1)
    [ -n "$WINDOW" ] || return 1
    geometry=$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null) || return 1
    eval "$geometry"
    [ -n "${X:-}" ] && [ -n "${HEIGHT:-}" ]
}
wait_for 20 locate || fail "the configure window did not appear"
echo "window $WINDOW at $X,$Y size ${WIDTH}x$HEIGHT"

# Layout of the bar: a 15-pixel font with 3 pixels of frame padding above and below gives a
# 21-pixel bar; the bar's colour is the UI's dark menu background.
BAR=21
bar_drawn() { [ "$(pixel $((X + WIDTH - 4)) $((Y + BAR / 2)))" = "242424" ]; }
wait_for 20 bar_drawn || fail "no menu bar at the top of the window (pixel $(pixel $((X + WIDTH - 4)) $((Y + BAR / 2))))"
picture_below() { [ "$(pixel $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" != "000000" ]; }
wait_for 20 picture_below || fail "no picture below the menu bar"
wait_for 10 locate || fail "the configure window is not shown"
mkdir -p "$SHOTS" && shot 1-window && rm -f "$SHOTS/1-window.png"

# Presets is the first menu: its text starts 8 + 4 pixels in. Its popup starts below the bar,
# 8 pixels of window padding, then one 19-pixel row per item (15 of text, 4 of spacing).
xdotool mousemove $((X + 25)) $((Y + BAR / 2)) click 1
ROW() { echo $((Y + BAR + 8 + 19 * $1 + 7)); }
# The popup is near-black (the picture shows through it only faintly).
dark() { local p; p=$(pixel "$1" "$2"); [ -n "$p" ] && [ $((16#${p:0:2})) -lt 48 ] && [ $((16#${p:2:2})) -lt 48 ] && [ $((16#${p:4:2})) -lt 48 ]; }
popup_open() { dark $((X + 80)) "$(ROW 1)" && dark $((X + 80)) "$(ROW 3)"; }
wait_for 10 popup_open || fail "the Presets menu did not open"
xdotool mousemove $((X + 30)) "$(ROW 2)" click 1

# The save dialog is a modal window with a blue title bar in the middle of the window.
dialog_open() { import -window root -depth 8 -crop "1x$HEIGHT+$((X + WIDTH / 2))+$Y" txt:- 2>/dev/null | grep -qi "#294A7A"; }
wait_for 10 dialog_open || fail "Save As did not open its dialog"
xdotool type --delay 20 "e2e_preset"
xdotool key Return
captioned() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = " Quillorne:   e2e_preset" ]; }
wait_for 10 captioned || fail "the caption is '$(xdotool getwindowname "$WINDOW")', not the saved preset's name"
saved() { [ "$(stat -c %s "$WORK/windows/Quillorne/e2e_preset.dat" 2>/dev/null)" = 10136 ]; }
wait_for 10 saved || fail "e2e_preset.dat was not written"

xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
wait_for 20 ended || fail "Esc did not end the program"
wait "$APP_PID"
STATUS=$?
APP_PID=""
[ "$STATUS" = 0 ] || fail "the program ended with status $STATUS"
[ "$(stat -c %s "$WORK/windows/Quillorne/default.dat" 2>/dev/null)" = 10136 ] || fail "default.dat was not written at exit"
echo "PASS"

#!/usr/bin/env bash
# The journey through the presets in the full-screen saver: with three presets of clearly
# different colours (red, green, blue) and a two-second interval in the default preset, the
# picture closes to black and opens again on a preset of another colour.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
e2e_start_x 1024x768x24
app="$E2E_BUILD/quillorne"
data="$QUILLORNE_WINDOWS_DIR/Quillorne"

# Only our three presets take part; they are written by the presets tool from descriptions.
rm -f "$data"/*.DAT "$data"/*.dat
cat > "$E2E_TMP/journey.txt" <<'EOF'
preset = default.dat
title = Red
multi_colour = 0
colour = 127 0 0
ignore_fps = 0
random_preset_interval = 2
random_preset_transition_speed = 4

preset = green.DAT
title = Green
multi_colour = 0
colour = 0 127 0
ignore_fps = 0

preset = blue.DAT
title = Blue
multi_colour = 0
colour = 0 0 127
ignore_fps = 0
EOF
"$E2E_BUILD/quillorne-presets" "$E2E_TMP/journey.txt" "$data" "$data/Data/Bmp/Objects"

# The mean colour of the screen as "r g b".
mean_colour() {
  import -window root png:- 2>/dev/null | convert - -scale 1x1 -type TrueColor -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# The channel a lit screen is made of (red, green or blue); nothing when it is dark or mixed.
# With a two-second interval the countdown starts the next closing before the opening has
# reached the full screen, so the picture is judged by a part of the screen.
dominant_channel() {
  local r g b
  read -r r g b <<<"$(mean_colour)" || return 0
  [ -n "${b:-}" ] || return 0
  if [ "$r" -ge 16 ] && [ $((8 * (g + b))) -le "$r" ]; then echo red
  elif [ "$g" -ge 16 ] && [ $((8 * (r + b))) -le "$g" ]; then echo green
  elif [ "$b" -ge 16 ] && [ $((8 * (r + g))) -le "$b" ]; then echo blue
  fi
}

first=""
picture_of_one_colour() {
  first="$(dominant_channel)"
  [ -n "$first" ]
}

# The closing has (nearly) finished: what is left of the picture is a small part of the screen.
screen_dark() {
  local r g b
  read -r r g b <<<"$(mean_colour)" || return 1
  [ -n "${b:-}" ] && [ $((r + g + b)) -le 12 ]
}

second=""
another_picture() {
  second="$(dominant_channel)"
  [ -n "$second" ] && [ "$second" != "$first" ]
}

xdotool mousemove 10 10
"$app" /s 2>"$E2E_OUT/saver.stderr" &
pid=$!
E2E_PIDS+=("$pid")
# The first start expands the object sets; the frames begin after that.
e2e_wait 120 "the saver's first frame" e2e_log_has "Entering Run_Quillorne"
e2e_wait 20 "a picture of one colour" picture_of_one_colour
e2e_shot first
e2e_wait 20 "the picture closing to black" screen_dark
e2e_shot black
# The next preset may happen to be the one shown first; the one after it never is.
e2e_wait 30 "a picture of another colour than $first" another_picture
e2e_shot second
e2e_log_has "Entering Load_Random_Setting" || { echo "no random preset was loaded" >&2; exit 1; }
if grep -q "FAILED" "$data/error_log.txt"; then
  echo "the journey reported a failure:" >&2
  grep "FAILED" "$data/error_log.txt" >&2
  exit 1
fi
kill -0 "$pid" || { echo "the saver ended during the journey" >&2; exit 1; }
xdotool key Escape
e2e_wait 20 "the saver to end" e2e_process_gone "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 0 ] || { echo "saver exit status $status" >&2; exit 1; }
echo "the journey went from $first through black to $second"

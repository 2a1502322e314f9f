#!/usr/bin/env bash
# Displays the saver cannot draw on end its start with a message in the log, at once: an X
# display that is gone (the video library would go on to a driver drawing into memory, and the
# saver ran unseen for ever) and an 8-bit X display (every window stayed black). A 16-bit display
# still shows the plasma, and a driver asked for by name (the tests' dummy driver) still runs.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
app="$E2E_BUILD/quillorne"
log="$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt"

# The saver needs the default preset: a headless configure window writes it on exit.
SDL_VIDEODRIVER=dummy QUILLORNE_SCRIPT="accept;wait:200;command:40004" timeout 120 "$app" /c \
  2>"$E2E_OUT/configure.stderr"
test -s "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat"
# Asked for by name, the dummy driver runs the saver (headless runs and tests rely on it).
SDL_VIDEODRIVER=dummy "$app" /s 2>"$E2E_OUT/dummy.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 120 "the saver's frames on the dummy driver" e2e_log_has "Entering Run_Quillorne"
kill -TERM "$pid"
e2e_wait 20 "the dummy saver to end" e2e_process_gone "$pid"

# Runs the program in MODE and succeeds when it ended by itself (rc 0) with TEXT in its log.
ends_with_message() {
  local mode="$1" text="$2" name="$3" pid status=0
  rm -f "$log"
  "$app" "$mode" 2>"$E2E_OUT/$name.stderr" &
  pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait 30 "$name: the start to end" e2e_process_gone "$pid"
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "$name: exit status $status" >&2; return 1; }
  grep -qF "$text" "$log" || { echo "$name: the log lacks \"$text\"" >&2; cat "$log" >&2; return 1; }
  if grep -qF "Entering Run_Quillorne" "$log"; then
    echo "$name: frames were drawn" >&2
    return 1
  fi
}

# A display no server answers: a number far above those servers take (they take the lowest
# free one), with no socket or lock of a server there.
number=3000
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
for mode in /s /c; do
  ends_with_message "$mode" "WinMain(): no display could be opened (DISPLAY=\"$DISPLAY\")" "gone-${mode#/}"
done

# 256 colours.
e2e_start_x 640x480x8
for mode in /s /c; do
  ends_with_message "$mode" "shows 256 colours or fewer; Quillorne needs a display of 15 bits per pixel or more" \
    "8bit-${mode#/}"
done
kill "$E2E_XVFB"
wait "$E2E_XVFB" 2>/dev/null || true
E2E_XVFB=
rm -f "$E2E_TMP/displayfd"

# 16 bits per pixel is a display it draws on.
e2e_start_x 1024x768x16
rm -f "$log"
"$app" /s 2>"$E2E_OUT/16bit.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 60 "the saver's first frame at 16 bits" e2e_log_has "Entering Run_Quillorne"
e2e_wait 30 "the plasma on a 16-bit screen" e2e_pixel_lit 512 384
e2e_shot 16bit
xdotool key Escape
e2e_wait 20 "the saver to end" e2e_process_gone "$pid"
echo "no display and 256 colours end the start with a message; 16 bits and the dummy driver draw"

# Shared pieces of the end-to-end tests: a virtual X server of the test's own, polling with a
# deadline, and screenshots kept beside the log when a test fails.
# Usage: source this file, then e2e_start_x; the build directory is $1 of the test.

e2e_init() {
  E2E_BUILD="$(cd "$1" && pwd)"
  E2E_NAME="$(basename "$0" .sh)"
  E2E_OUT="$E2E_BUILD/e2e-output/$E2E_NAME"
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT"
  E2E_TMP="$(mktemp -d /tmp/quillorne-e2e-XXXXXX)"
  export QUILLORNE_WINDOWS_DIR="$E2E_TMP/windows"
  export QUILLORNE_RUNTIME_DIR="$E2E_TMP"
  mkdir -p "$QUILLORNE_WINDOWS_DIR/Quillorne"
  # The data folder as an installation leaves it: object sets, font, overlays, presets.
  if [ -d "$E2E_BUILD/medium/Quillorne" ]; then
    cp -r "$E2E_BUILD/medium/Quillorne/." "$QUILLORNE_WINDOWS_DIR/Quillorne/"
  fi
  : > "$QUILLORNE_WINDOWS_DIR/Quillorne/no_intro.txt"
  # Start-up needs the object sets in the data folder (when the medium brought none).
  if ! compgen -G "$QUILLORNE_WINDOWS_DIR/Quillorne/Data/Bmp/Objects/*.bmp" >/dev/null; then
    "$E2E_BUILD/quillorne-object-sets" "$QUILLORNE_WINDOWS_DIR/Quillorne/Data/Bmp/Objects" >/dev/null
  fi
  unset SDL_VIDEODRIVER
  E2E_PIDS=()
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  local status=$?
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
  if [ $status -ne 0 ]; then
    echo "FAILED: screenshots and logs are in $E2E_OUT" >&2
    cp -r "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt" "$E2E_OUT/" 2>/dev/null || true
  fi
  rm -rf "$E2E_TMP"
  exit $status
}

# The server never resets: an X server resets when its last client leaves and drops the
# connections that arrive meanwhile, so a program started just after a poll's xwininfo or import
# would find no display. Keys repeat only after a minute held: a loaded machine can hold back
# xdotool between a key's press and its release long enough for the server to repeat the key
# into the next window.
e2e_start_x() {
  local fifo="$E2E_TMP/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset -ardelay 60000 -arinterval 60000 \
    3>"$fifo" >"$E2E_OUT/xvfb.log" 2>&1 &
  E2E_XVFB=$!
  local number
  read -r -t 20 number < "$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$number"
}

# e2e_wait SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds or time runs out.
e2e_wait() {
  local seconds="$1" what="$2"
  shift 2
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  echo "timed out after ${seconds}s waiting for: $what" >&2
  e2e_shot "timeout"
  return 1
}

e2e_shot() { import -window root "$E2E_OUT/$1.png" 2>/dev/null || true; }

# The colour at (x, y) of the screen as "r,g,b".
e2e_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# Succeeds when the pixel at (x, y) is not black.
e2e_pixel_lit() {
  local p
  p="$(e2e_pixel "$1" "$2")"
  [ -n "$p" ] && [ "$p" != "0,0,0" ]
}

e2e_process_gone() { ! kill -0 "$1" 2>/dev/null; }

# Succeeds when the program's error log holds the text (start-up is over once the first frame
# has been traced: "Entering Run_Quillorne").
e2e_log_has() { grep -qF "$1" "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt" 2>/dev/null; }

# A real window manager on the test's display (call after e2e_start_x): openbox, with its
# default configuration, ready once it names its check window on the root (wmctrl -m answers).
e2e_start_wm() {
  for tool in openbox wmctrl xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 0; }
  done
  mkdir -p "$E2E_TMP/config"
  XDG_CONFIG_HOME="$E2E_TMP/config" openbox --sm-disable >"$E2E_OUT/openbox.log" 2>&1 &
  E2E_PIDS+=("$!")
  e2e_wait 20 "the window manager" e2e_wm_running
}

e2e_wm_running() { wmctrl -m >/dev/null 2>&1; }

# The id (hex) of the window that the manager manages under a title starting with TITLE
# (leading blanks of the title do not count); fails while there is none.
e2e_wm_window() {
  local id
  id="$(wmctrl -l 2>/dev/null | awk -v t="$1" '{ line = $0; sub(/^[^ ]+ +[^ ]+ +[^ ]+ +/, "", line); sub(/^ +/, "", line)
                                                 if (index(line, t) == 1) { print $1; exit } }')"
  [ -n "$id" ] && echo "$id"
}

e2e_wm_has_window() { e2e_wm_window "$1" >/dev/null; }

# Succeeds when the window manager lists a window whose title starts with TITLE and that window is
# viewable; its id is then in E2E_WM_ID. One lookup gives both, so a window that is replaced
# between two lookups (a new box may even get the old one's id) is simply looked for again.
e2e_wm_find() {
  E2E_WM_ID="$(e2e_wm_window "$1")" || return 1
  xwininfo -id "$E2E_WM_ID" 2>/dev/null | grep -q "Map State: IsViewable"
}

# "X Y WIDTH HEIGHT" of a window on the screen (its absolute place, without the frame).
e2e_window_geometry() {
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
         /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { if (w != "") print x, y, w, h }'
}

# Succeeds when the window is at X Y with size WIDTH HEIGHT: e2e_window_at ID X Y WIDTH HEIGHT.
e2e_window_at() { [ "$(e2e_window_geometry "$1")" = "$2 $3 $4 $5" ]; }

# Gives the window the keyboard focus through the manager and waits until it has it.
e2e_wm_focus() {
  wmctrl -i -a "$1" 2>/dev/null
  e2e_wait 30 "the focus on window $1" e2e_wm_has_focus "$1"
}

e2e_wm_has_focus() {
  local active
  active="$(xdotool getactivewindow 2>/dev/null)" || return 1
  [ -n "$active" ] && [ "$((active))" = "$(($1))" ]
}

# Without a window manager: the id (hex) of the top-level window titled exactly TITLE that is
# mapped and viewable; fails while there is none (a window is named before it is mapped).
e2e_viewable_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -F "\"$1\": (" | awk '{ print $1 }'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

e2e_has_viewable_window() { e2e_viewable_window "$1" >/dev/null; }

# Succeeds once no window with this id is titled TITLE (ids are used again by later windows).
e2e_window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -qF "\"$2\""; }

# Succeeds when the pointer is over the window (a top-level window, or one inside it).
e2e_pointer_on() {
  local under
  under="$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=\([0-9]*\)$/\1/p')"
  [ -n "$under" ] || return 1
  [ "$((under))" = "$(($1))" ] && return 0
  xwininfo -children -id "$1" 2>/dev/null | grep -qiE "^ +0x0*$(printf '%x' "$under") "
}

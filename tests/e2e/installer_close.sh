#!/usr/bin/env bash
# Under a real window manager, each of the installer's questions closed with its title-bar
# button (WM_DELETE_WINDOW) answers as Cancel does: the installer ends and nothing is installed.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
medium="$E2E_BUILD/medium"
[ -x "$medium/quillorne-setup" ] || { echo "no installation medium in $medium" >&2; exit 1; }
e2e_start_x 1024x768x24
e2e_start_wm

# Answers the questions before CLOSED with Return, closes that one, and checks what is left.
close_question() {
  local closed="$1" caption id
  shift
  rm -rf "$QUILLORNE_WINDOWS_DIR"
  mkdir -p "$QUILLORNE_WINDOWS_DIR"
  (cd "$medium" && QUILLORNE_OPENER=/bin/false ./quillorne-setup) 2>"$E2E_OUT/setup-$closed.stderr" &
  local setup=$!
  E2E_PIDS+=("$setup")
  for caption in "$@" "$closed"; do
    e2e_wait 60 "the box \"$caption\" managed and viewable" e2e_wm_find "$caption"
    id="$E2E_WM_ID"
    e2e_wm_focus "$id"
    if [ "$caption" = "$closed" ]; then
      e2e_shot "closing-$(echo "$closed" | tr -cd 'A-Za-z')"
      wmctrl -i -c "$id"
    else
      xdotool key Return
    fi
    e2e_wait 30 "the box \"$caption\" to close" e2e_window_gone "$id" "$caption"
  done
  e2e_wait 60 "the installer to end after \"$closed\" was closed" e2e_process_gone "$setup"
  wait "$setup" || true
  # Nothing is installed, and no question was taken as agreed.
  if [ -e "$QUILLORNE_WINDOWS_DIR/Quillorne" ] || [ -e "$QUILLORNE_WINDOWS_DIR/Quillorne.scr" ]; then
    echo "closing \"$closed\" installed Quillorne" >&2
    exit 1
  fi
  if grep -F "could not be shown" "$E2E_OUT/setup-$closed.stderr" >&2; then exit 1; fi
  echo "closing \"$closed\" installed nothing"
}

close_question "Install Quillorne Screensaver"
close_question "WARNING!" "Install Quillorne Screensaver"
close_question "Disclaimer" "Install Quillorne Screensaver" "WARNING!"

#!/usr/bin/env bash
# Installs from the built medium as a user would: quillorne-setup started in the medium's top
# folder shows its three questions and the success box, each accepted here with the Return key
# (the box's default button); the installed tree then matches the medium file for file, and the
# configure window of the installed saver comes up.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
medium="$E2E_BUILD/medium"
[ -x "$medium/quillorne-setup" ] || { echo "no installation medium in $medium" >&2; exit 1; }
# A fresh system: no data folder yet.
rm -rf "$QUILLORNE_WINDOWS_DIR"
mkdir -p "$QUILLORNE_WINDOWS_DIR"
e2e_start_x 1024x768x24

# The desktop's opener: starts the program it is given with its arguments and returns at once.
# The saver shows its welcome box on its first run after an installation; the scripted driver
# answers that one for it.
opener="$E2E_TMP/opener.sh"
cat > "$opener" <<OPENER
#!/bin/sh
echo "\$@" >> "$E2E_OUT/opener.log"
QUILLORNE_SCRIPT=accept "\$@" > "$E2E_OUT/saver.stderr" 2>&1 &
echo \$! > "$E2E_TMP/saver.pid"
OPENER
chmod +x "$opener"

(cd "$medium" && QUILLORNE_OPENER="$opener" ./quillorne-setup) 2>"$E2E_OUT/setup.stderr" &
setup=$!
E2E_PIDS+=("$setup")

# Presses Return (the default button) on the box with this exact caption, once it is mapped and
# viewable, then waits until that box has gone. With no window manager the keyboard follows the
# pointer, so the pointer goes onto the box first, and the key is sent once it is there.
accept_box() {
  local caption="$1" id x y width height
  e2e_wait 60 "the box \"$caption\" on the screen" e2e_has_viewable_window "$caption"
  id="$(e2e_viewable_window "$caption")"
  e2e_shot "box-$(echo "$caption" | tr -cd 'A-Za-z')"
  read -r x y width height <<< "$(e2e_window_geometry "$id")"
  xdotool mousemove $((x + width / 2)) $((y + height / 4))
  e2e_wait 20 "the pointer on the box \"$caption\"" e2e_pointer_on "$id"
  xdotool key Return
  e2e_wait 30 "the box \"$caption\" to close" e2e_window_gone "$id" "$caption"
}

accept_box "Install Quillorne Screensaver"
# Nothing is installed before the last question is answered.
[ ! -e "$QUILLORNE_WINDOWS_DIR/Quillorne" ] || { echo "installed before all questions were answered" >&2; exit 1; }
accept_box "WARNING!"
accept_box "Disclaimer"
accept_box "Install Successful"

e2e_wait 60 "the installer to end" e2e_process_gone "$setup"
status=0
wait "$setup" || status=$?
[ "$status" = 0 ] || { echo "installer exit status $status" >&2; cat "$E2E_OUT/setup.stderr" >&2; exit 1; }
# Every box was shown and answered on the screen (a box that cannot be shown says so here).
if grep -F "could not be shown" "$E2E_OUT/setup.stderr" >&2; then exit 1; fi

# The installed tree, file by file.
windows="$QUILLORNE_WINDOWS_DIR"
cmp "$medium/Quillorne.dat" "$windows/Quillorne.scr"
[ -x "$windows/Quillorne.scr" ]
# Every file of the medium in its place with the same bytes (the saver, already started, may
# have added its log and markers beside them).
count=0
while IFS= read -r -d '' file; do
  relative="${file#"$medium"/}"
  cmp "$file" "$windows/$relative" || { echo "differs or missing: $relative" >&2; exit 1; }
  count=$((count + 1))
done < <(find "$medium/Quillorne" -type f -print0)
echo "$count data files installed as on the medium"
[ "$count" -ge 10 ]
[ -d "$windows/Quillorne/Data/Frame Converter" ]
grep -qx "SCRNSAVE.EXE=$windows/Quillorne.scr"$'\r' "$windows/system.ini"
grep -qx "$windows/Quillorne.scr /c" "$E2E_OUT/opener.log"

# The configure window of the installed saver.
saver_window() { xwininfo -root -children 2>/dev/null | grep -q '" Quillorne'; }
e2e_wait 60 "the configure window of the installed saver" saver_window
saver_pid="$(cat "$E2E_TMP/saver.pid")"
E2E_PIDS+=("$saver_pid")
grep -q "Quillorne.scr" "/proc/$saver_pid/cmdline"
# On its first run the saver expands the object sets before the first frame.
first_frame() { grep -q "Exitting Run_Quillorne" "$windows/Quillorne/error_log.txt" 2>/dev/null; }
e2e_wait 120 "the first frame of the installed saver" first_frame
e2e_wait 30 "the picture in the configure window" e2e_pixel_lit 512 384
e2e_shot configure
xdotool mousemove 512 384 key Escape
e2e_wait 20 "the configure window to close" e2e_process_gone "$saver_pid"
echo "installed from the medium through the three questions and opened the configure window"

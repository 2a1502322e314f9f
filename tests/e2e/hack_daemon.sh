#!/usr/bin/env bash
# Installed into a prefix, Quillorne runs under the real XScreenSaver daemon: the settings
# description's every option is accepted by the program; activated, the daemon starts it and
# the plasma covers the screen; deactivated, the program is gone. The daemon refuses to run as
# root, so as root the test makes a user of its own.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"

for tool in xscreensaver xscreensaver-command; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 0; }
done

prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_OUT/install.log"
hack="$prefix/libexec/xscreensaver/quillorne"
xml="$prefix/share/xscreensaver/config/quillorne.xml"
test -x "$hack"
test -s "$xml"
test -s "$prefix/share/applications/screensavers/quillorne.desktop"
test -s "$prefix/share/man/man6/quillorne.6.gz"
test -s "$prefix/share/quillorne/Data/Bmp/Font.bmp"
grep -q "Exec=$hack --root" "$prefix/share/applications/screensavers/quillorne.desktop"

# Every command line the settings description can make is accepted, and every preset it offers
# exists. The arguments are split as the daemon's shell splits them.
check_args() {  # ARGS (as written in the description)
  eval "set -- $1"
  local a
  for a in "$@"; do case "$a" in /*) test -f "$a" || { echo "the description names a missing file $a" >&2; return 1; };; esac; done
  # --help stops after the parse: status 0 means every option before it was taken.
  "$hack" --root "$@" --help >/dev/null 2>"$E2E_OUT/args.stderr" || { echo "not accepted: $*" >&2; cat "$E2E_OUT/args.stderr" >&2; return 1; }
}
count=0
while IFS= read -r args; do
  args="${args//&apos;/\'}"
  check_args "$args"
  count=$((count + 1))
done < <(grep -o 'arg\(-set\)\?="[^"]*"' "$xml" | sed 's/^arg\(-set\)\?="\(.*\)"$/\2/')
[ "$count" -ge 5 ] || { echo "only $count options in the description" >&2; exit 1; }
check_args "$(sed -n 's/.*<command arg="\([^"]*\)".*/\1/p' "$xml")"

# The user the daemon runs as.
stop_all() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}
runner=()
if [ "$(id -u)" = 0 ]; then
  user="qle2e$$"
  if ! useradd -m -d "$E2E_TMP/home" -s /bin/sh "$user" 2>"$E2E_OUT/useradd.log"; then
    echo "SKIPPED: running as root and no test user can be made (useradd failed)"
    exit 0
  fi
  # Everything the test user started goes with it (a daemon outlives the runuser that started
  # it), so that no daemon, hack or account is left for later runs.
  remove_user() {
    local i
    pkill -TERM -u "$user" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do pgrep -u "$user" >/dev/null || break; sleep 0.1; done
    pkill -KILL -u "$user" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do pgrep -u "$user" >/dev/null || break; sleep 0.1; done
    userdel "$user" >/dev/null 2>&1 || echo "could not remove the test user $user" >&2
  }
  trap 'status=$?; [ $status -eq 0 ] || cat "$E2E_OUT/daemon.log" >&2 2>/dev/null; stop_all; remove_user; (exit $status); e2e_cleanup' EXIT
  chmod 755 "$E2E_TMP"
  home="$E2E_TMP/home"
  runner=(runuser -u "$user" --)
else
  home="$E2E_TMP/home"
  mkdir -p "$home"
fi

e2e_start_x 1024x768x24
# The daemon starts Quillorne at once when activated, with nothing else in its list.
cat > "$E2E_TMP/xscreensaver" <<EOF
mode: one
selected: 0
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
programs: "Quillorne" $hack --root \n\\
	"Quillorne (Aurora)" $hack --root --preset '$prefix/share/quillorne/Aurora.DAT' \n
EOF
install -m 644 "$E2E_TMP/xscreensaver" "$home/.xscreensaver"
[ ${#runner[@]} -eq 0 ] || chown -R "$user" "$home"
as_user() { "${runner[@]}" env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"; }

as_user xscreensaver -no-splash >"$E2E_OUT/daemon.log" 2>&1 &
daemon=$!
E2E_PIDS+=("$daemon")
daemon_answers() { as_user xscreensaver-command -time >>"$E2E_OUT/command.log" 2>&1; }
daemon_answers_or_ended() { daemon_answers || e2e_process_gone "$daemon"; }
e2e_wait 60 "the daemon" daemon_answers_or_ended
if ! daemon_answers; then
  # A first start of the daemon has been seen to end at once without a word in its log; it is
  # started once more before the test gives up.
  echo "the daemon ended without answering (log: $(cat "$E2E_OUT/daemon.log")); starting it again" >&2
  as_user xscreensaver -no-splash >>"$E2E_OUT/daemon.log" 2>&1 &
  daemon=$!
  E2E_PIDS+=("$daemon")
  e2e_wait 60 "the daemon, started again" daemon_answers
fi

# A command's reply can come late on a loaded machine (the command gives up after a few seconds
# and says so, though the daemon acts on it): what counts is what the daemon does, waited for.
command_to_daemon() {
  as_user xscreensaver-command "$1" >>"$E2E_OUT/daemon.log" 2>&1 ||
    echo "xscreensaver-command $1 had no reply in time; waiting for the daemon to act" >&2
}
command_to_daemon -activate

hack_running() { pgrep -f -- "^$hack --root" >/dev/null; }
e2e_wait 60 "Quillorne started by the daemon" hack_running
# The first run makes the user's data folder (empty but for the log): the installed data is
# read where it is.
e2e_wait 60 "the data folder" test -f "$home/.local/share/Quillorne/error_log.txt"
# The plasma is lit at (x, y) and later shows another colour there: the picture moves.
first_colour=""
lit_at() {
  first_colour="$(e2e_pixel "$1" "$2")"
  [ -n "$first_colour" ] && [ "$first_colour" != "0,0,0" ]
}
changed_at() {
  local now
  now="$(e2e_pixel "$1" "$2")"
  [ -n "$now" ] && [ "$now" != "0,0,0" ] && [ "$now" != "$first_colour" ]
}
for place in "512 384 the middle of the screen" "1000 740 a corner"; do
  read -r x y where <<< "$place"
  e2e_wait 120 "the plasma in $where" lit_at "$x" "$y"
  e2e_wait 60 "the plasma moving in $where" changed_at "$x" "$y"
done
e2e_shot active

command_to_daemon -deactivate
hack_gone() { ! hack_running; }
e2e_wait 60 "Quillorne gone after the deactivation" hack_gone
command_to_daemon -exit
e2e_wait 60 "the daemon to end" e2e_process_gone "$daemon"
echo "the daemon ran Quillorne and stopped it"

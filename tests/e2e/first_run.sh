#!/usr/bin/env bash
# A user who installed only the package, on a first run with a fresh home: the hack shows the
# plasma (nothing is copied into the home, the object sets are the ones expanded when the
# package was built), stays frugal (resident size, threads, no OpenGL libraries) and ends with
# status 0 on SIGTERM; the configure window opens as it is. With a home that cannot be written
# both still draw from the installed data and say why nothing is kept. A user's own
# single-frame sets are still expanded on the first run, into exactly the files the package
# ships for the same frames.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"
e2e_start_x 1024x768x24

prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_OUT/install.log"
hack="$prefix/libexec/xscreensaver/quillorne"
share="$prefix/share/quillorne"
test -x "$hack"

# The run as the user's desktop starts it: nothing of the test's environment but the display.
# The installed data is the prefix's (found beside the program), whatever else this machine has.
# Started in the background, so that $! is the program itself.
as_user() {  # HOME_DIR COMMAND...
  local home="$1"
  shift
  exec env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin XDG_DATA_DIRS="$E2E_TMP/none" "$@"
}

# The plasma covers the screen: lit pixels in the middle and near two corners.
plasma_on_screen() {
  e2e_pixel_lit 512 384 && e2e_pixel_lit 40 40 && e2e_pixel_lit 980 720
}

# Resident size and threads of a running program, against the goals for the hack.
check_frugal() {  # PID
  local rss threads
  rss="$(awk '/^VmRSS:/ {print $2}' "/proc/$1/status")"
  threads="$(awk '/^Threads:/ {print $2}' "/proc/$1/status")"
  echo "resident ${rss} kB, ${threads} threads" >>"$E2E_OUT/frugal.txt"
  [ "$rss" -le 40960 ] || { echo "the hack holds $rss kB resident (goal: 40 MB)" >&2; return 1; }
  [ "$threads" -le 4 ] || { echo "the hack runs $threads threads (goal: 4)" >&2; return 1; }
  # The software renderer is made without an OpenGL context: no GL driver is loaded at all.
  if grep -qE 'libGLX_mesa|libLLVM|_dri\.so|swrast' "/proc/$1/maps"; then
    echo "an OpenGL driver is loaded:" >&2
    grep -E 'libGLX_mesa|libLLVM|_dri\.so|swrast' "/proc/$1/maps" | awk '{print $6}' | sort -u >&2
    return 1
  fi
}

stop_with_status_0() {  # PID WHAT
  kill -TERM "$1"
  local status=0
  wait "$1" || status=$?
  [ "$status" = 0 ] || { echo "$2: exit status $status after SIGTERM" >&2; return 1; }
}

# First run of the hack in a fresh home.
home="$E2E_TMP/home"
mkdir -p "$home"
as_user "$home" "$hack" --root 2>"$E2E_OUT/first.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 30 "the first picture of the first run" plasma_on_screen
e2e_shot first-run
check_frugal "$pid"
stop_with_status_0 "$pid" "first run"
# Only the user's own files are in the home: no copy of the installed data.
written="$(cd "$home/.local/share/Quillorne" && find . -type f | sort | tr '\n' ' ')"
[ "$written" = "./error_log.txt " ] || { echo "the first run wrote more than its log: $written" >&2; exit 1; }

# The configure window, from the same installation, opens on the plasma (the introduction is
# answered by the scripted driver) and keeps its settings in the user's folder.
as_user "$home" env QUILLORNE_SCRIPT=accept "$hack" 2>"$E2E_OUT/configure.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 30 "the configure window's plasma" e2e_pixel_lit 512 400
e2e_shot configure
kill -TERM "$pid"
wait "$pid" || true
test -f "$home/.local/share/Quillorne/no_intro.txt"

# A home that cannot be written: a folder that cannot be made (a path below /proc, which no user
# can write in, root included).
locked="/proc/self/quillorne-e2e-home"
as_user "$locked" "$hack" --root 2>"$E2E_OUT/locked.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 30 "the picture with a home it cannot write" plasma_on_screen
e2e_shot locked-home
stop_with_status_0 "$pid" "locked home"
grep -qF "cannot create the folder $locked/.local" "$E2E_OUT/locked.stderr" ||
  { echo "no reason on standard error:" >&2; cat "$E2E_OUT/locked.stderr" >&2; exit 1; }
as_user "$locked" env QUILLORNE_SCRIPT=accept "$hack" /c 2>"$E2E_OUT/locked-configure.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 30 "the configure window with a home it cannot write" e2e_pixel_lit 512 400
kill -TERM "$pid"
wait "$pid" || true
grep -qF "Message: Quillorne cannot save anything in this session:" "$E2E_OUT/locked-configure.stderr" ||
  { echo "the configure window did not say that it cannot save:" >&2; cat "$E2E_OUT/locked-configure.stderr" >&2; exit 1; }

# The user's own single frames: installed data whose sets are all single frames again (as the
# medium's tool draws them). The first run expands them into the user's folder, byte for byte
# the files the package ships.
single="$E2E_TMP/single"
cp -r "$share" "$single"
rm -f "$single"/Data/Bmp/Objects/*.bmp
"$E2E_BUILD/quillorne-object-sets" "$single/Data/Bmp/Objects" >/dev/null
home2="$E2E_TMP/home2"
mkdir -p "$home2"
as_user "$home2" env QUILLORNE_DATA_DIR="$single" "$hack" --root 2>"$E2E_OUT/expand.stderr" &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait 60 "the picture after the expansion" plasma_on_screen
stop_with_status_0 "$pid" "expanding run"
expanded=0
for made in "$home2"/.local/share/Quillorne/Data/Bmp/Objects/*.bmp; do
  [ -f "$made" ] || continue
  shipped="$share/Data/Bmp/Objects/$(basename "$made")"
  cmp -s "$made" "$shipped" || { echo "$(basename "$made"): the expansion differs from the shipped set" >&2; exit 1; }
  expanded=$((expanded + 1))
done
[ "$expanded" -ge 1 ] || { echo "no set was expanded on the first run" >&2; exit 1; }
echo "first run drew at once, frugally, also with a home it cannot write; $expanded sets expanded as shipped"

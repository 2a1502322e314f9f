#!/usr/bin/env bash
# CPU time of Quillorne as an XScreenSaver program beside XScreenSaver's own "interference" hack,
# in one run: each draws on the root window of a fresh 1024 x 768 virtual X server for the same
# number of seconds, and the CPU time of the hack plus that of the X server is counted.
# Quillorne runs with its default settings (vsync on); interference with its defaults.
# The two take turns for ROUNDS rounds (the machine's load drifts; a turn each keeps the
# comparison fair) and the medians of the totals are printed last.
# Usage: bench/hack_cpu.sh [BUILD_DIR] [SECONDS] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
seconds="${2:-20}"
rounds="${3:-3}"
quillorne="$build/quillorne"
interference=/usr/libexec/xscreensaver/interference
[ -x "$quillorne" ] || { echo "no $quillorne: build first" >&2; exit 1; }
[ -x "$interference" ] || { echo "no $interference: apt-get install xscreensaver-data-extra" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "no Xvfb: apt-get install xvfb" >&2; exit 1; }

work="$(mktemp -d /tmp/quillorne-bench-XXXXXX)"
xvfb=""
hack=""
cleanup() {
  [ -n "$hack" ] && kill "$hack" 2>/dev/null && wait "$hack" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME COMMAND...: prints "NAME hack_s server_s total_s"
measure() {
  local name="$1"
  shift
  local fifo="$work/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  local number
  read -r -t 20 number < "$fifo"
  export DISPLAY=":$number"
  "$@" >/dev/null 2>"$work/$name.stderr" &
  hack=$!
  # Start-up (the first run expands the object sets) is not what a saver costs for hours.
  sleep 5
  kill -0 "$hack" || { echo "$name ended early:" >&2; cat "$work/$name.stderr" >&2; exit 1; }
  local h0 x0 h1 x1
  h0=$(cpu_ticks "$hack"); x0=$(cpu_ticks "$xvfb")
  sleep "$seconds"
  h1=$(cpu_ticks "$hack"); x1=$(cpu_ticks "$xvfb")
  kill "$hack"; wait "$hack" 2>/dev/null || true; hack=""
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
  awk -v n="$name" -v h=$((h1 - h0)) -v x=$((x1 - x0)) -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "%-13s hack %6.2f s  X server %6.2f s  total %6.2f s  (%5.1f%% of one core over %d s)\n", n, h/t, x/t, (h+x)/t, 100*(h+x)/t/s, s }'
  echo "$((h1 - h0 + x1 - x0))" >>"$work/$name.totals"
}

# The median of the totals of NAME, as seconds and as a share of one core.
median() {
  sort -n "$work/$1.totals" | awk -v n="$1" -v t="$ticks" -v s="$seconds" \
    '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                          printf "%-13s median total %6.2f s  (%5.1f%% of one core)\n", n, m/t, 100*m/t/s }'
}

export QUILLORNE_WINDOWS_DIR="$work/windows"
export QUILLORNE_RUNTIME_DIR="$work"
export QUILLORNE_DATA_DIR="$build/medium/Quillorne"
unset SDL_VIDEODRIVER
echo "1024 x 768 root window of Xvfb, $seconds s each, $rounds rounds, CPU time of the hack and of the X server:"
for ((round = 1; round <= rounds; round++)); do
  measure quillorne "$quillorne" --root
  [ -n "${QUILLORNE_ONLY:-}" ] || measure interference "$interference" --root
done
median quillorne
[ -n "${QUILLORNE_ONLY:-}" ] || median interference

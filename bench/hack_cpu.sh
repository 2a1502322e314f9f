#!/usr/bin/env bash
# CPU time of Quillorne as an XScreenSaver program beside XScreenSaver's own "interference" hack,
# in one run: each draws on the root window of a fresh 1024 x 768 virtual X server for the same
# number of seconds, and the CPU time of the hack plus that of the X server is counted.
# Quillorne runs with its default settings (vsync on) or the presets asked for; interference with
# its defaults.
# The two take turns for ROUNDS rounds (the machine's load drifts; a turn each keeps the
# comparison fair) and the medians of the totals are printed last.
# Usage: bench/hack_cpu.sh [--preset NAME | --presets] [BUILD_DIR] [SECONDS] [ROUNDS]
#   --preset NAME  Quillorne starts from that preset: a .DAT file, or the name of one of the
#                  installation medium's presets ("Sine Waves")
#   --presets      the default settings and every preset of the medium in turn, and a table of
#                  them all at the end
set -euo pipefail
presets=()
all_presets=0
while [ $# -gt 0 ]; do
  case "$1" in
    --preset) [ $# -ge 2 ] || { echo "--preset needs a name" >&2; exit 2; }; presets+=("$2"); shift 2 ;;
    --presets) all_presets=1; shift ;;
    *) break ;;
  esac
done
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
    'BEGIN { printf "%-16s hack %6.2f s  X server %6.2f s  total %6.2f s  (%5.1f%% of one core over %d s)\n", n, h/t, x/t, (h+x)/t, 100*(h+x)/t/s, s }'
  echo "$((h1 - h0 + x1 - x0))" >>"$work/$name.totals"
}

# The median of the totals of NAME, as seconds and as a share of one core.
median() {
  sort -n "$work/$1.totals" | awk -v n="$1" -v t="$ticks" -v s="$seconds" \
    '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                          printf "%-16s median total %6.2f s  (%5.1f%% of one core)\n", n, m/t, 100*m/t/s }'
}

# The presets Quillorne is measured with, as files; "" is the default settings.
medium="$build/medium/Quillorne"
if ((all_presets)); then
  presets+=("")
  for file in "$medium"/*.DAT; do presets+=("$file"); done
fi
[ ${#presets[@]} -gt 0 ] || presets=("")
files=()
for preset in "${presets[@]}"; do
  file="$preset"
  [ -z "$file" ] || [ -f "$file" ] || file="$medium/$preset.DAT"
  [ -z "$file" ] || [ -f "$file" ] || { echo "no preset $preset (neither a file nor $file)" >&2; exit 1; }
  files+=("$file")
done
# The name a preset's figures go under: "quillorne" for the default settings.
preset_name() { [ -z "$1" ] && echo quillorne || basename "$1" .DAT | tr ' ' '_'; }

export QUILLORNE_WINDOWS_DIR="$work/windows"
export QUILLORNE_RUNTIME_DIR="$work"
export QUILLORNE_DATA_DIR="$build/medium/Quillorne"
unset SDL_VIDEODRIVER
echo "1024 x 768 root window of Xvfb, $seconds s each, $rounds rounds, CPU time of the hack and of the X server:"
for ((round = 1; round <= rounds; round++)); do
  for file in "${files[@]}"; do
    if [ -z "$file" ]; then
      measure quillorne "$quillorne" --root
    else
      measure "$(preset_name "$file")" "$quillorne" --root --preset "$file"
    fi
  done
  [ -n "${QUILLORNE_ONLY:-}" ] || measure interference "$interference" --root
done
for file in "${files[@]}"; do median "$(preset_name "$file")"; done
[ -n "${QUILLORNE_ONLY:-}" ] || median interference
# With several presets, one Markdown table of the medians, each share beside the default
# settings' share (when they were measured) and interference's.
if [ ${#files[@]} -gt 1 ]; then
  for file in "${files[@]}"; do
    name="$(preset_name "$file")"
    sort -n "$work/$name.totals" | awk -v n="$name" '{ v[NR] = $1 } END {
      print n, (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
  done >"$work/medians"
  reference=""
  [ -n "${QUILLORNE_ONLY:-}" ] || reference=$(sort -n "$work/interference.totals" | awk '{ v[NR] = $1 } END {
      print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  awk -v t="$ticks" -v s="$seconds" -v ref="$reference" '
    { name[NR] = $1; total[NR] = $2; if ($1 == "quillorne") base = $2 }
    END {
      print ""
      print "| preset | median total | share of one core | / default settings | / interference |"
      print "|---|---|---|---|---|"
      for (i = 1; i <= NR; i++) {
        n = name[i]; gsub("_", " ", n); if (n == "quillorne") n = "(default settings)"
        printf "| %s | %.2f s | %.1f %% | %s | %s |\n", n, total[i] / t, 100 * total[i] / t / s,
               (base > 0 ? sprintf("%.2f", total[i] / base) : "-"), (ref > 0 ? sprintf("%.2f", total[i] / ref) : "-")
      }
      if (ref > 0) printf "| interference | %.2f s | %.1f %% | %s | 1.00 |\n", ref / t, 100 * ref / t / s,
                          (base > 0 ? sprintf("%.2f", ref / base) : "-")
    }' "$work/medians"
fi

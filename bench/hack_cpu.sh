#!/usr/bin/env bash
# CPU time of Quillorne as an XScreenSaver program beside XScreenSaver's own "interference" hack,
# in one run: each draws on the root window of a fresh virtual X server of each SIZE for the
# same number of seconds, and the CPU time of the hack plus that of the X server is counted.
# Quillorne runs with its default settings (vsync on) or the presets asked for; interference with
# its defaults.
# The two take turns for ROUNDS rounds (the machine's load drifts; a turn each keeps the
# comparison fair) and the medians of the totals are printed last, one table row per size.
# After each CPU count, the pictures each hack puts on the screen are counted for 3 s more
# (X RECORD, an X client of the script's own, so not during the CPU count): the frames per
# second, and so the CPU per frame.
# Usage: bench/hack_cpu.sh [--preset NAME | --presets] [BUILD_DIR] [SECONDS] [ROUNDS] [SIZES]
#   --preset NAME  Quillorne starts from that preset: a .DAT file, or the name of one of the
#                  installation medium's presets ("Sine Waves"); may be given more than once
#   --presets      the default settings and every preset of the medium in turn, and a table of
#                  them all at the end
#   SIZES: screen sizes separated by commas (default 1024x768), e.g. 1024x768,1920x1080,3840x2160
#   QUILLORNE_ARGS: more options for quillorne (for example --native)
#   QUILLORNE_BASELINE: a second quillorne program (another build) measured in the same turns,
#                       with the same presets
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
IFS=, read -r -a sizes <<< "${4:-1024x768}"
for size in "${sizes[@]}"; do
  [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "not a screen size WIDTHxHEIGHT: $size" >&2; exit 1; }
done
baseline="${QUILLORNE_BASELINE:-}"
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "QUILLORNE_BASELINE is not a program: $baseline" >&2; exit 1; }
read -r -a quillorne_args <<< "${QUILLORNE_ARGS:-}"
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

# Counts the image uploads (PutImage, MIT-SHM ShmPutImage) of every client for SECONDS; one
# upload is one frame for both hacks (each puts its whole window once a frame).
cat > "$work/frames.c" <<'EOF_FRAMES'
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>
static long count = 0;
static void on_data(XPointer closure, XRecordInterceptData* d) {
    (void)closure;
    if (d->category == XRecordFromClient) count++;
    XRecordFreeData(d);
}
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 3.0;
    Display* control = XOpenDisplay(NULL);
    Display* data = XOpenDisplay(NULL);
    if (!control || !data) return 1;
    XRecordRange* ranges[2];
    int n = 0, major = 0, event = 0, error = 0;
    ranges[n] = XRecordAllocRange();
    ranges[n]->core_requests.first = ranges[n]->core_requests.last = X_PutImage;
    n++;
    if (XQueryExtension(control, "MIT-SHM", &major, &event, &error)) {
        ranges[n] = XRecordAllocRange();
        ranges[n]->ext_requests.ext_major.first = ranges[n]->ext_requests.ext_major.last = (unsigned char)major;
        ranges[n]->ext_requests.ext_minor.first = ranges[n]->ext_requests.ext_minor.last = 3; /* ShmPutImage */
        n++;
    }
    XRecordClientSpec clients = XRecordAllClients;
    XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, ranges, n);
    if (!context) return 1;
    XSync(control, False);
    if (!XRecordEnableContextAsync(data, context, on_data, NULL)) return 1;
    double end = now() + seconds;
    while (now() < end) {
        XRecordProcessReplies(data);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(data), &fds);
        struct timeval wait = {0, 20000};
        select(ConnectionNumber(data) + 1, &fds, NULL, NULL, &wait);
    }
    XRecordProcessReplies(data);
    printf("%ld\n", count);
    return 0;
}
EOF_FRAMES
frames_counter="$work/frames"
cc -O1 -o "$frames_counter" "$work/frames.c" -lX11 -lXtst 2>/dev/null || frames_counter=""
[ -n "$frames_counter" ] || echo "(no frame counts: libxtst-dev is needed to build the counter)" >&2
frame_seconds=3

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME SIZE COMMAND...: prints "NAME hack_s server_s total_s"
measure() {
  local name="$1" size="$2"
  shift 2
  local fifo="$work/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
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
  local fps="-"
  if [ -n "$frames_counter" ]; then
    local uploads
    uploads=$("$frames_counter" "$frame_seconds" 2>/dev/null) || uploads=""
    [ -z "$uploads" ] || fps=$(awk -v u="$uploads" -v s="$frame_seconds" 'BEGIN { printf "%.1f", u / s }')
  fi
  kill "$hack"; wait "$hack" 2>/dev/null || true; hack=""
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
  awk -v n="$name" -v h=$((h1 - h0)) -v x=$((x1 - x0)) -v t="$ticks" -v s="$seconds" \
    -v f="$fps" 'BEGIN { printf "%-16s hack %6.2f s  X server %6.2f s  total %6.2f s  (%5.1f%% of one core over %d s)  %s frames/s\n", n, h/t, x/t, (h+x)/t, 100*(h+x)/t/s, s, f }'
  echo "$((h1 - h0 + x1 - x0))" >>"$work/$name.$size.totals"
  [ "$fps" = "-" ] || echo "$fps" >>"$work/$name.$size.fps"
}

# The median of the totals of NAME at SIZE as a share of one core, with the median frame rate
# and the CPU time per frame when frames were counted ("-" when not measured).
median() {
  [ -f "$work/$1.$2.totals" ] || { echo "-"; return; }
  local share fps=""
  share=$(sort -n "$work/$1.$2.totals" | awk -v t="$ticks" -v s="$seconds" \
    '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f", m/t/s }')
  [ -f "$work/$1.$2.fps" ] && fps=$(sort -n "$work/$1.$2.fps" |
    awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  if [ -n "$fps" ] && awk -v f="$fps" 'BEGIN { exit !(f > 0) }'; then
    awk -v c="$share" -v f="$fps" 'BEGIN { printf "%.1f %% at %.0f fps, %.2f ms a frame", 100*c, f, 1000*c/f }'
  else
    awk -v c="$share" 'BEGIN { printf "%.1f %%", 100*c }'
  fi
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
# The name the second program's figures with that preset go under: "baseline" for the default
# settings.
baseline_name() { [ -z "$1" ] && echo baseline || echo "$(preset_name "$1")-baseline"; }

export QUILLORNE_WINDOWS_DIR="$work/windows"
export QUILLORNE_RUNTIME_DIR="$work"
export QUILLORNE_DATA_DIR="$build/medium/Quillorne"
unset SDL_VIDEODRIVER
echo "root window of Xvfb, $seconds s each, $rounds rounds, CPU time of the hack and of the X server:"
for ((round = 1; round <= rounds; round++)); do
  for size in "${sizes[@]}"; do
    echo "-- $size, round $round"
    for file in "${files[@]}"; do
      preset_args=()
      [ -z "$file" ] || preset_args=(--preset "$file")
      measure "$(preset_name "$file")" "$size" "$quillorne" --root "${preset_args[@]}" "${quillorne_args[@]}"
      [ -z "$baseline" ] ||
        measure "$(baseline_name "$file")" "$size" "$baseline" --root "${preset_args[@]}" "${quillorne_args[@]}"
    done
    [ -n "${QUILLORNE_ONLY:-}" ] || measure interference "$size" "$interference" --root
  done
done
echo
echo "Median share of one core, hack + X server:"
echo
names=()
for file in "${files[@]}"; do names+=("$(preset_name "$file")"); done
if [ ${#files[@]} -eq 1 ]; then
  printf '| screen | %s |%s interference |\n' "${names[0]}" "${baseline:+ baseline |}"
  printf '|---|---|%s---|\n' "${baseline:+---|}"
  for size in "${sizes[@]}"; do
    printf '| %s | %s |' "${size/x/ × }" "$(median "${names[0]}" "$size")"
    [ -z "$baseline" ] || printf ' %s |' "$(median "$(baseline_name "${files[0]}")" "$size")"
    printf ' %s |\n' "$(median interference "$size")"
  done
else
  # Several presets: one table a size, each preset's share beside the default settings' share
  # (when they were measured) and interference's.
  for size in "${sizes[@]}"; do
    echo "${size/x/ × }:"
    echo
    table_names=()
    for file in "${files[@]}"; do
      table_names+=("$(preset_name "$file")")
      [ -z "$baseline" ] || table_names+=("$(baseline_name "$file")")
    done
    for name in "${table_names[@]}" interference; do
      [ -f "$work/$name.$size.totals" ] || continue
      sort -n "$work/$name.$size.totals" | awk -v n="$name" '{ v[NR] = $1 } END {
        print n, (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
    done >"$work/medians"
    awk -v t="$ticks" -v s="$seconds" '
      { name[NR] = $1; total[NR] = $2; if ($1 == "quillorne") base = $2; if ($1 == "interference") ref = $2 }
      END {
        print "| preset | median total | share of one core | / default settings | / interference |"
        print "|---|---|---|---|---|"
        for (i = 1; i <= NR; i++) {
          n = name[i]; gsub("_", " ", n); if (n == "quillorne") n = "(default settings)"
          printf "| %s | %.2f s | %.1f %% | %s | %s |\n", n, total[i] / t, 100 * total[i] / t / s,
                 (base > 0 ? sprintf("%.2f", total[i] / base) : "-"), (ref > 0 ? sprintf("%.2f", total[i] / ref) : "-")
        }
      }' "$work/medians"
    echo
  done
fi

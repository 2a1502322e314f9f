#!/usr/bin/env bash
# The least a 60 fps picture costs on a virtual X server, whatever draws it: a minimal X client
# puts a whole window's image on the root window of a fresh Xvfb sixty times a second (MIT-SHM,
# one XShmPutImage and one round trip a frame, as SDL's software renderer and the hack do), and
# the CPU time of the client and of the X server is counted. The client never writes its image
# (what it shows does not change what the server's copy costs), so its time is the requests and
# the sleeps alone.
# With "scale", the client puts a smaller picture into a pixmap and the server enlarges it into
# the window (RENDER, nearest pixel), as the hack does when the server scales.
# Usage: bench/x_floor.sh [SECONDS] [ROUNDS] [CASES]
#   CASES: comma-separated, each put:WxH or scale:WxH:PWxPH (picture size), default
#          put:1024x768,scale:1024x768:640x480,put:1920x1080,scale:1920x1080:736x416
set -euo pipefail
seconds="${1:-8}"
rounds="${2:-3}"
IFS=, read -r -a cases <<< "${3:-put:1024x768,scale:1024x768:640x480,put:1920x1080,scale:1920x1080:736x416}"
for c in "${cases[@]}"; do
  [[ "$c" =~ ^put:[0-9]+x[0-9]+$ || "$c" =~ ^scale:[0-9]+x[0-9]+:[0-9]+x[0-9]+$ ]] ||
    { echo "not a case put:WxH or scale:WxH:PWxPH: $c" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "no Xvfb: apt-get install xvfb" >&2; exit 1; }

work="$(mktemp -d /tmp/quillorne-floor-XXXXXX)"
xvfb=""
client=""
cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null && wait "$client" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

cat > "$work/put.c" <<'EOF_PUT'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
/* put W H | scale W H PW PH: runs until killed */
int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int scale = !strcmp(argv[1], "scale");
    int w = atoi(argv[2]), h = atoi(argv[3]);
    int pw = scale && argc > 5 ? atoi(argv[4]) : w, ph = scale && argc > 5 ? atoi(argv[5]) : h;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    Window root = DefaultRootWindow(d);
    Visual* v = DefaultVisual(d, DefaultScreen(d));
    XShmSegmentInfo seg;
    XImage* im = XShmCreateImage(d, v, 24, ZPixmap, NULL, &seg, pw, ph);
    if (!im) return 1;
    seg.shmid = shmget(IPC_PRIVATE, (size_t)im->bytes_per_line * ph, IPC_CREAT | 0600);
    if (seg.shmid < 0) return 1;
    seg.shmaddr = im->data = shmat(seg.shmid, NULL, 0);
    shmctl(seg.shmid, IPC_RMID, NULL);
    if (seg.shmaddr == (char*)-1) return 1;
    memset(seg.shmaddr, 0x40, (size_t)im->bytes_per_line * ph);
    seg.readOnly = True;
    if (!XShmAttach(d, &seg)) return 1;
    GC gc = XCreateGC(d, root, 0, NULL);
    Pixmap pm = 0;
    Picture src = 0, dst = 0;
    if (scale) {
        pm = XCreatePixmap(d, root, pw, ph, 24);
        src = XRenderCreatePicture(d, pm, XRenderFindStandardFormat(d, PictStandardRGB24), 0, NULL);
        dst = XRenderCreatePicture(d, root, XRenderFindVisualFormat(d, v), 0, NULL);
        XRenderSetPictureFilter(d, src, FilterNearest, NULL, 0);
        XTransform t = {{{XDoubleToFixed((double)pw / w), 0, 0}, {0, XDoubleToFixed((double)ph / h), 0},
                         {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(d, src, &t);
    }
    double period = 1.0 / 60, next = now();
    for (;;) {
        if (scale) {
            XShmPutImage(d, pm, gc, im, 0, 0, 0, 0, pw, ph, False);
            XRenderComposite(d, PictOpSrc, src, None, dst, 0, 0, 0, 0, 0, 0, w, h);
        } else {
            XShmPutImage(d, root, gc, im, 0, 0, 0, 0, pw, ph, False);
        }
        XSync(d, False);
        next += period;
        double s = next - now();
        if (s > 0) {
            struct timespec ts = {(time_t)s, (long)((s - (time_t)s) * 1e9)};
            nanosleep(&ts, NULL);
        } else {
            next = now();
        }
    }
}
EOF_PUT
cc -O2 -o "$work/put" "$work/put.c" -lX11 -lXext -lXrender ||
  { echo "cannot build the client: libx11-dev, libxext-dev and libxrender-dev are needed" >&2; exit 1; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure CASE: one line, and the total appended to the case's file
measure() {
  local c="$1" mode size picture w h pw ph
  IFS=: read -r mode size picture <<< "$c"
  w=${size%x*}; h=${size#*x}
  local fifo="$work/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  local number
  read -r -t 20 number < "$fifo"
  if [ "$mode" = scale ]; then
    DISPLAY=":$number" "$work/put" scale "$w" "$h" "${picture%x*}" "${picture#*x}" &
  else
    DISPLAY=":$number" "$work/put" put "$w" "$h" &
  fi
  client=$!
  sleep 2
  kill -0 "$client" || { echo "the client ended early ($c)" >&2; exit 1; }
  local c0 x0 c1 x1
  c0=$(cpu_ticks "$client"); x0=$(cpu_ticks "$xvfb")
  sleep "$seconds"
  c1=$(cpu_ticks "$client"); x1=$(cpu_ticks "$xvfb")
  kill "$client"; wait "$client" 2>/dev/null || true; client=""
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
  awk -v n="$c" -v a=$((c1 - c0)) -v x=$((x1 - x0)) -v t="$ticks" -v s="$seconds" \
    'BEGIN { printf "%-26s client %5.2f s  X server %5.2f s  (%4.1f%% + %4.1f%% of one core)\n", n, a/t, x/t, 100*a/t/s, 100*x/t/s }'
  echo "$((c1 - c0)) $((x1 - x0))" >>"$work/$(echo "$c" | tr ':' '_').totals"
}

echo "minimal MIT-SHM client at 60 fps on the root window of Xvfb, $seconds s each, $rounds rounds:"
for ((round = 1; round <= rounds; round++)); do
  for c in "${cases[@]}"; do measure "$c"; done
done
echo
echo "| case | client | X server | total (share of one core, medians) |"
echo "|---|---|---|---|"
# The median of one column of a case's totals, as a share of one core.
column_median() {
  cut -d' ' -f"$2" "$1" | sort -n | awk -v t="$ticks" -v s="$seconds" \
    '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %%", 100*m/t/s }'
}
for c in "${cases[@]}"; do
  f="$work/$(echo "$c" | tr ':' '_').totals"
  awk '{ print $1, $2, $1 + $2 }' "$f" >"$f.3"
  printf '| %s | %s | %s | %s |\n' "$c" "$(column_median "$f.3" 1)" "$(column_median "$f.3" 2)" "$(column_median "$f.3" 3)"
done

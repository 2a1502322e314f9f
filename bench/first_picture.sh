#!/usr/bin/env bash
# The start of Quillorne as a user who installed only the package meets it, beside XScreenSaver's
# "interference": the time from starting the program to its first picture on a fresh 1024 x 768
# virtual X server (on a first run with an empty home, and on a later run), then the resident
# size and the thread count of the running program a few seconds in.
#   hack        quillorne --root: the picture covers the screen (12 points of a grid are lit)
#   configure   quillorne with no argument: the configure window shows the plasma (its middle
#               is lit; the first run's introduction is answered by the scripted driver)
# The build is installed into a prefix of its own first (cmake --install), and every run gets
# nothing of this shell's environment but the display.
# Usage: bench/first_picture.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="$(cd "${1:-$(dirname "$0")/../build}" && pwd)"
rounds="${2:-5}"
interference=/usr/libexec/xscreensaver/interference
command -v Xvfb >/dev/null || { echo "no Xvfb: apt-get install xvfb" >&2; exit 1; }

work="$(mktemp -d /tmp/quillorne-first-XXXXXX)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
hack="$work/prefix/libexec/xscreensaver/quillorne"

# The timer: starts the program itself, so the time counts from its start, polls the screen
# every 5 ms, then waits SETTLE ms and reads the program's /proc status before SIGTERM.
cat > "$work/first.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
static void pause_ms(int ms) { struct timespec p = {ms / 1000, (ms % 1000) * 1000000L}; nanosleep(&p, 0); }
static long status_field(pid_t pid, const char* key) {
    char path[64], line[256];
    long v = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, key, strlen(key))) v = atol(line + strlen(key));
    fclose(f);
    return v;
}
static int lit(Display* d, Window root, int w, int h, int whole) {
    XImage* img = XGetImage(d, root, 0, 0, w, h, AllPlanes, ZPixmap);
    int n = 0;
    if (!whole) n = (XGetPixel(img, w / 2, h / 2 + 16) & 0xffffff) ? 12 : 0;
    else
        for (int y = h / 8; y < h; y += h / 4)
            for (int x = w / 8; x < w; x += w / 4)
                if (XGetPixel(img, x, y) & 0xffffff) n++;
    XDestroyImage(img);
    return n >= 12;
}
int main(int argc, char** argv) {  /* first screen|window SETTLE_MS COMMAND... */
    if (argc < 4) return 2;
    int whole = strcmp(argv[1], "screen") == 0, settle = atoi(argv[2]);
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window root = DefaultRootWindow(d);
    int w = DisplayWidth(d, 0), h = DisplayHeight(d, 0);
    double start = now(), shown = -1;
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    while (now() - start < 60) {
        if (lit(d, root, w, h, whole)) {
            shown = now() - start;
            break;
        }
        if (waitpid(pid, 0, WNOHANG) == pid) return 1;
        pause_ms(5);
    }
    pause_ms(settle);
    long rss = status_field(pid, "VmRSS:"), threads = status_field(pid, "Threads:");
    kill(pid, SIGTERM);
    waitpid(pid, 0, 0);
    printf("%.0f %ld %ld\n", shown * 1000, rss, threads);
    return shown < 0;
}
EOF
cc -O1 -o "$work/first" "$work/first.c" -lX11

# measure NAME screen|window HOME COMMAND...: appends "ms rss_kb threads" to $work/NAME
measure() {
  local name="$1" kind="$2" home="$3"
  shift 3
  local fifo="$work/displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  local number
  read -r -t 20 number < "$fifo"
  mkdir -p "$home"
  env -i HOME="$home" DISPLAY=":$number" PATH=/usr/bin:/bin QUILLORNE_SCRIPT=accept \
    "$work/first" "$kind" 3000 "$@" >>"$work/$name" || { echo "$name: no picture" >&2; exit 1; }
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true; xvfb=""
}

for ((round = 1; round <= rounds; round++)); do
  rm -rf "$work/home-hack" "$work/home-configure"
  measure hack-first screen "$work/home-hack" "$hack" --root
  measure hack-later screen "$work/home-hack" "$hack" --root
  measure configure-first window "$work/home-configure" "$hack"
  measure configure-later window "$work/home-configure" "$hack"
  [ -x "$interference" ] && measure interference screen "$work/home-hack" "$interference" --root
done

echo "1024 x 768 Xvfb, $rounds rounds; medians of: first picture, resident size, threads (3 s in)"
for name in hack-first hack-later configure-first configure-later interference; do
  [ -f "$work/$name" ] || continue
  for column in 1 2 3; do
    sort -n -k$column,$column "$work/$name" | awk -v c=$column '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
  done | paste -sd' ' | awk -v n="$name" '{ printf "%-16s first picture %5d ms   resident %6.1f MB   threads %d\n", n, $1, $2 / 1024, $3 }'
done

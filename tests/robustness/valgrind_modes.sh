#!/usr/bin/env bash
# One run of each mode of the saver, and of the installer, under valgrind's memcheck, headless:
# the configure window and the full-screen saver on SDL's dummy driver (ended by SIGINT, which
# takes the program's normal way out), the preview in a window of a virtual X server (Xvfb),
# the password change, and the installer copying a medium. Fails when valgrind reports an error
# or a definitely lost block whose stack passes through the program's own code.
#   tests/robustness/valgrind_modes.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="$(cd "${1:?build directory}" && pwd)"
seconds="${2:-25}"
top="$(cd "$(dirname "$0")/../.." && pwd)"
out="$build/valgrind"
rm -rf "$out"
mkdir -p "$out"
tmp="$(mktemp -d /tmp/quillorne-valgrind-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

export QUILLORNE_WINDOWS_DIR="$tmp/windows" QUILLORNE_RUNTIME_DIR="$tmp" QUILLORNE_SCRIPT=accept
export QUILLORNE_OPENER=/bin/true SDL_AUDIODRIVER=dummy
install_data() {
  rm -rf "$QUILLORNE_WINDOWS_DIR"
  mkdir -p "$QUILLORNE_WINDOWS_DIR"
  cp -r "$build/medium/Quillorne" "$QUILLORNE_WINDOWS_DIR/"
  : > "$QUILLORNE_WINDOWS_DIR/Quillorne/no_intro.txt"
}

memcheck=(valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
          --track-origins=no --num-callers=30 --error-exitcode=99)

# A record is ours when its innermost frame outside the allocator is in one of the program's own
# source files (valgrind names files without their folder).
our_files="$(cd "$top" && ls platform/*.cpp shell/*.cpp settings/*.cpp display/*.cpp plasma/*.cpp kaleidoscope/*.cpp \
             slides/*.cpp waves/*.cpp titles/*.cpp input/*.cpp installer/*.cpp resources/*.cpp 2>/dev/null |
             xargs -n1 basename | tr '\n' ' ')"
check() {
  local name="$1" log="$2"
  local ours
  ours=$(awk -v files="$our_files" '
      BEGIN { n = split(files, list, " "); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
      function finish() {
        if (block != "" && keep && innermost != "" && (innermost in mine)) print block
        block = ""; keep = 0; innermost = ""; looking = 0
      }
      /^==[0-9]+== [^ ]/ { finish() }
      /definitely lost in|Invalid (read|write)|uninitialised|Mismatched free|Invalid free|Source and destination overlap/ {
        keep = 1; looking = 1
      }
      looking && /^==[0-9]+== +(at|by) / {
        if ($0 ~ /malloc|calloc|realloc|memalign|operator new|vgpreload/) { }
        else {
          looking = 0
          if (match($0, /\(([A-Za-z0-9_]+\.cpp):[0-9]+\)/)) {
            file = substr($0, RSTART + 1, RLENGTH - 2); sub(/:[0-9]+$/, "", file); innermost = file
          }
        }
      }
      { block = block "\n" $0 }
      END { finish() }' "$log")
  local summary
  summary=$(grep -E "definitely lost:|ERROR SUMMARY" "$log" | sed 's/^==[0-9]*== *//' | tr '\n' ' ')
  if [ -n "$ours" ]; then
    echo "valgrind $name: FAILED: $summary"
    echo "$ours" | head -60
    return 1
  fi
  echo "valgrind $name: nothing of ours ($summary)"
}

status=0
run_headless() {
  local name="$1"
  shift
  # SIGINT becomes the quit message: the program shuts down the way a user's close would.
  SDL_VIDEODRIVER=dummy timeout -s INT "$seconds" "${memcheck[@]}" --log-file="$out/$name.log" "$@" || true
  cp "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt" "$out/$name.error_log.txt" 2>/dev/null || true
  check "$name" "$out/$name.log" || status=1
}

# One data folder for the modes, as on a user's system: the configure window writes the default
# preset that the saver then starts from.
install_data
run_headless configure "$build/quillorne" /c
run_headless saver "$build/quillorne" /s
run_headless password "$build/quillorne" /a 1234

# The preview needs a parent window: the root window of a virtual X server.
if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
  exec 3<> "$tmp/displayfd"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$tmp/displayfd")"
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  timeout -s INT "$seconds" "${memcheck[@]}" --log-file="$out/preview.log" "$build/quillorne" /p "$((root))" || true
  cp "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt" "$out/preview.error_log.txt" 2>/dev/null || true
  check preview "$out/preview.log" || status=1
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  unset DISPLAY
else
  echo "valgrind preview: skipped (no Xvfb)"
fi

# The installer, started in a copy of the medium.
install_data
rm -rf "$QUILLORNE_WINDOWS_DIR/Quillorne"
cp -r "$build/medium" "$tmp/medium"
(cd "$tmp/medium" && SDL_VIDEODRIVER=dummy timeout -s INT "$seconds" "${memcheck[@]}" --log-file="$out/installer.log" ./quillorne-setup) || true
check installer "$out/installer.log" || status=1

exit $status

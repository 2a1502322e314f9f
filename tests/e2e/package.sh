#!/usr/bin/env bash
# The Debian package as a user gets it: built from the programs already made, lintian finds no
# error and no warning in it; unpacked, it holds quillorne on the PATH (a link to the program),
# a valid application-menu entry that starts it, and a settings description whose every
# arg-set is plain words naming presets that are there. The packaged program puts itself into a
# fresh ~/.xscreensaver made from a copy of the system's default list, once, and takes itself
# out again; and started with no argument it opens the configure window.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
e2e_init "$1"

for tool in cpack dpkg-deb lintian desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps installs it)" >&2; exit 1; }
done

# The package, into a folder of the test's own (cpack reuses the built programs and medium).
cpack -G DEB --config "$E2E_BUILD/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_OUT/cpack.log" 2>&1 ||
  { cat "$E2E_OUT/cpack.log" >&2; exit 1; }
debs=("$E2E_TMP"/package/quillorne_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single package: ${debs[*]}" >&2; exit 1; }
deb="${debs[0]}"

status=0
lintian "$deb" >"$E2E_OUT/lintian.log" 2>&1 || status=$?
if grep -E '^[EW]: ' "$E2E_OUT/lintian.log" >&2 || [ $status -ne 0 ]; then
  echo "lintian is not clean (status $status)" >&2
  cat "$E2E_OUT/lintian.log" >&2
  exit 1
fi

root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
for file in usr/libexec/xscreensaver/quillorne usr/share/man/man6/quillorne.6.gz usr/share/doc/quillorne/copyright \
            usr/share/doc/quillorne/changelog.Debian.gz usr/share/quillorne/Data/Bmp/Font.bmp; do
  [ -s "$root/$file" ] || { echo "the package has no $file" >&2; exit 1; }
done

# On the PATH: a relative link to the program itself.
link="$root/usr/bin/quillorne"
[ -L "$link" ] || { echo "usr/bin/quillorne is not a link" >&2; exit 1; }
case "$(readlink "$link")" in /*) echo "usr/bin/quillorne links to an absolute path" >&2; exit 1;; esac
[ "$(readlink -f "$link")" = "$(readlink -f "$root/usr/libexec/xscreensaver/quillorne")" ] ||
  { echo "usr/bin/quillorne links to $(readlink "$link")" >&2; exit 1; }
"$link" --help | grep -q -- "--add-to-xscreensaver" || { echo "the linked program's --help lacks the list options" >&2; exit 1; }

# The application-menu entry: valid, a settings program, and it starts the linked program.
entry="$root/usr/share/applications/quillorne.desktop"
desktop-file-validate "$entry" >&2 || { echo "the menu entry does not validate" >&2; exit 1; }
grep -qx 'Name=Quillorne' "$entry"
grep -qx 'Exec=/usr/bin/quillorne' "$entry" || { echo "the menu entry does not start /usr/bin/quillorne" >&2; exit 1; }
grep -q '^Categories=.*Settings;' "$entry" || { echo "the menu entry is in no settings category" >&2; exit 1; }

# The settings description: no quote and no blank inside any value, and every preset word names
# a preset file of the installed data (the file name without .DAT, lower case, blanks as dashes).
xml="$root/usr/share/xscreensaver/config/quillorne.xml"
if grep -n "arg-set=\"[^\"]*\\(&apos;\\|&quot;\\|'\\)" "$xml" >&2; then
  echo "an arg-set carries a quote" >&2
  exit 1
fi
declare -A words=()
for preset in "$root"/usr/share/quillorne/*.DAT; do
  name="$(basename "$preset" .DAT)"
  name="${name,,}"
  words["${name// /-}"]=1
done
offered=0
while IFS= read -r value; do
  set -- $value
  case "$1" in
    --preset)
      [ $# -eq 2 ] || { echo "a preset choice is not one word: $value" >&2; exit 1; }
      [ -n "${words[$2]:-}" ] || { echo "the description offers $2, which no installed preset gives" >&2; exit 1; }
      offered=$((offered + 1));;
    --journey) [ $# -eq 2 ] || { echo "a journey choice is not one number: $value" >&2; exit 1; };;
    *) [ $# -eq 1 ] || { echo "an arg-set with more than one word: $value" >&2; exit 1; };;
  esac
done < <(grep -o 'arg-set="[^"]*"' "$xml" | sed 's/^arg-set="\(.*\)"$/\1/')
[ $offered -eq ${#words[@]} ] || { echo "the description offers $offered of ${#words[@]} presets" >&2; exit 1; }

# Two presets that give one word stop the making of the description, both named.
clash="$E2E_TMP/clash"
mkdir -p "$clash"
cp "$root/usr/share/quillorne/Lava Lamp.DAT" "$clash/Lava Lamp.DAT"
cp "$root/usr/share/quillorne/Lava Lamp.DAT" "$clash/lava lamp.DAT"
describe() {
  cmake -DSETTINGS_MEDIUM="$clash" -DSETTINGS_TEMPLATE="$(dirname "$0")/../../data/xscreensaver/quillorne.xml.in" \
        -DSETTINGS_OUTPUT="$E2E_TMP/clash.xml" -P "$(dirname "$0")/../../cmake/settings_description.cmake" \
        >"$E2E_OUT/clash.log" 2>&1
}
if describe; then echo "two presets with one word were merged into one choice" >&2; exit 1; fi
grep -q 'Lava Lamp.DAT and lava lamp.DAT both give the word "lava-lamp"' "$E2E_OUT/clash.log" ||
  { echo "the clash is not reported with both names:" >&2; cat "$E2E_OUT/clash.log" >&2; exit 1; }
rm "$clash/lava lamp.DAT"
describe || { cat "$E2E_OUT/clash.log" >&2; exit 1; }
grep -q 'arg-set="--preset lava-lamp"' "$E2E_TMP/clash.xml"

# ~/.xscreensaver on a fresh home, made from a copy of the system's default list (found along
# the toolkit's search path, as the daemon finds it).
home="$E2E_TMP/home"
mkdir -p "$home" "$E2E_TMP/x/app-defaults"
if [ -f /etc/X11/app-defaults/XScreenSaver ]; then
  cp /etc/X11/app-defaults/XScreenSaver "$E2E_TMP/x/app-defaults/XScreenSaver"
else
  printf '*timeout:\t0:10:00\n*programs:\t\\\n\t\t  maze -root \\n\\\n- GL:\t\t  gears -root \\n\\\n\t\t  qix -root \\n\n' \
    >"$E2E_TMP/x/app-defaults/XScreenSaver"
fi
# The programs of a list, one a line, without the resource's name and the line ends.
programs() {
  awk '/^\*?programs:/ { on = 1; sub(/^\*?programs:[ \t]*/, "") }
       on { line = $0; more = sub(/\\$/, "", line); sub(/\\n[ \t]*$/, "", line); gsub(/[ \t]+$/, "", line);
            if (line != "") print line; if (!more) on = 0 }' "$1"
}
list_command() {  # OPTION: runs the packaged program on the fresh home, its report in the output folder
  HOME="$home" XFILESEARCHPATH="$E2E_TMP/x/%T/%N" "$link" "$1" >"$E2E_OUT/list.out" 2>&1 ||
    { cat "$E2E_OUT/list.out" >&2; return 1; }
  cat "$E2E_OUT/list.out"
}
programs "$E2E_TMP/x/app-defaults/XScreenSaver" >"$E2E_TMP/system.list"
[ -s "$E2E_TMP/system.list" ] || { echo "the system list holds no program" >&2; exit 1; }

list_command --add-to-xscreensaver | grep -q "app-defaults/XScreenSaver" ||
  { echo "the report does not name the system list it started from" >&2; exit 1; }
programs "$home/.xscreensaver" >"$E2E_TMP/user.list"
[ "$(grep -c 'quillorne --root' "$E2E_TMP/user.list")" -eq 1 ] || { echo "Quillorne is not listed once" >&2; exit 1; }
grep -q "^[[:space:]]*\"Quillorne\"  $(readlink -f "$link") --root$" "$E2E_TMP/user.list" ||
  { echo "the entry does not run the packaged program:" >&2; grep -i quillorne "$E2E_TMP/user.list" >&2; exit 1; }
grep -v 'quillorne --root' "$E2E_TMP/user.list" | diff "$E2E_TMP/system.list" - >&2 ||
  { echo "the user's list lost or changed a program of the system list" >&2; exit 1; }

cp "$home/.xscreensaver" "$E2E_TMP/added"
list_command --add-to-xscreensaver | grep -q "already" || { echo "a second add did not say it was listed" >&2; exit 1; }
cmp "$home/.xscreensaver" "$E2E_TMP/added" || { echo "a second add changed the file" >&2; exit 1; }

list_command --remove-from-xscreensaver | grep -q "taken out" || { echo "remove did not say what it did" >&2; exit 1; }
cmp "$home/.xscreensaver.bak" "$E2E_TMP/added" || { echo "the backup is not the file before the removal" >&2; exit 1; }
programs "$home/.xscreensaver" | diff "$E2E_TMP/system.list" - >&2 ||
  { echo "after the removal the list is not the system list" >&2; exit 1; }

e2e_start_x 1024x768x24

# The packaged hack finds a preset by its word in the installed data when the user's data folder
# lacks it, and says in one line that it starts from the defaults when no preset has the word.
rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/Lava Lamp.DAT" "$QUILLORNE_WINDOWS_DIR/Quillorne/default.dat"
run_hack() {  # WORD: runs the packaged hack in a window of its own until its first frame
  rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt"
  "$root/usr/libexec/xscreensaver/quillorne" --window --preset "$1" >"$E2E_OUT/hack-$1.stderr" 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait 60 "the hack's first frame with --preset $1" e2e_log_has "Entering Run_Quillorne"
  kill -TERM "$pid"
  e2e_wait 20 "the hack to end" e2e_process_gone "$pid"
  wait "$pid" || { echo "the hack with --preset $1 did not end cleanly" >&2; return 1; }
}
run_hack lava-lamp
e2e_log_has "Exitting Read_Plasma_Settings_From_File" || { echo "--preset lava-lamp read no preset" >&2; exit 1; }
if grep -q . "$E2E_OUT/hack-lava-lamp.stderr"; then cat "$E2E_OUT/hack-lava-lamp.stderr" >&2; exit 1; fi
run_hack no-such
[ "$(grep -c . "$E2E_OUT/hack-no-such.stderr")" -eq 1 ] &&
  grep -q "no preset is named no-such.*starting from the default settings" "$E2E_OUT/hack-no-such.stderr" ||
  { echo "an unknown preset is not reported in one line:" >&2; cat "$E2E_OUT/hack-no-such.stderr" >&2; exit 1; }

# With no argument the packaged program opens the configure window (the data folder is the
# test's own; e2e_init filled it).
rm -f "$QUILLORNE_WINDOWS_DIR/Quillorne/error_log.txt"
"$link" >"$E2E_OUT/configure.stderr" 2>&1 &
E2E_PIDS+=($!)
e2e_wait 60 "the configure window's first frame" e2e_log_has "Entering Run_Quillorne"
e2e_log_has "Saver_Mode = CONFIGURE" || { echo "the program did not start in the configure mode" >&2; exit 1; }
e2e_wait 20 "the configure window's plasma" e2e_pixel_lit 512 384
echo "package: lintian clean, link, menu entry, settings description, list and configure window checked"

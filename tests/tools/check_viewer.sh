#!/bin/sh
# The live viewer in a real X server (Xvfb): it plays a type, saves a screenshot of its window
# that shows the picture (far more than a handful of colours) and quits on its own; scripted
# keys change the type, the direction, the interval and the mode.
#   check_viewer.sh VIEWER COUNT_COLOURS AVAILABLE_TYPES WORK_FOLDER
set -u
viewer=$1 count_colours=$2 available_types=$3 work=$4
. "$(dirname "$0")/common.sh"

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run or Xvfb is not installed (Debian package xvfb)"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work" || fail "cannot prepare $work"
type=$(first_of "$("$available_types")")
[ -n "$type" ] || fail "no type is available"

# Under AddressSanitizer, leak reports are turned off for the viewer alone: the X11, D-Bus and
# GL libraries that SDL loads keep some allocations for the life of the process.
run_viewer() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 120 xvfb-run -a -s "-screen 0 800x600x24" "$viewer" "$@"
}

run_viewer --type "$type" --test-seconds 1 --screenshot "$work/single.bmp" >"$work/single.log" 2>&1 ||
  fail "the viewer failed: $(cat "$work/single.log")"
grep -q "screenshot of type $type in, 30 ms saved" "$work/single.log" ||
  fail "the viewer did not report its screenshot: $(cat "$work/single.log")"
"$count_colours" "$work/single.bmp" 32 || fail "the viewer's window looks blank"

# Right: next type; D: out; M: four panels; =: the next interval (40 ms); 2 4 Enter: type 24.
run_viewer --type "$type" --test-seconds 1.5 --test-keys Right,D,M,=,2,4,Return \
  --screenshot "$work/panels.bmp" >"$work/panels.log" 2>&1 ||
  fail "the viewer failed with keys: $(cat "$work/panels.log")"
grep -q "screenshot of type 24 out, panels, 40 ms saved" "$work/panels.log" ||
  fail "the keys did not take effect: $(cat "$work/panels.log")"
"$count_colours" "$work/panels.bmp" 4 || fail "the panels window looks blank"
echo "viewer: ok"

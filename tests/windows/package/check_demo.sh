#!/bin/sh
# The demo from the archive under Wine.
#   check_demo.sh bad-input  DEMO WORK WINE_RUN...
#     every bad command line gets a message and exit code 2;
#   check_demo.sh screenshot DEMO WORK WINE_RUN...
#     in a fresh Xvfb server, the demo holds a frame of a panel enlarging as it comes in; a screenshot of the
#     screen then shows, where the panel is, exactly that frame composited over the black
#     background (it has both transparent and visible parts), its names are the English one and
#     the catalogue's decoded from GBK, and the last frame the window shows when the panel has
#     come in is the picture.
# WINE_RUN is cmake/wine-run.sh with its prefix. The demo runs where the archive put it, beside
# its DLL; its files go to WORK.
set -u
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
mode=$1 demo=$2 work=$3
shift 3

fail() {
  echo "FAIL: $*"
  exit 1
}

case "$demo" in /*) ;; *) demo=$(pwd)/$demo ;; esac
if [ "$mode" != screenshot-inside ]; then
  rm -rf "$work" && mkdir -p "$work" || fail "cannot prepare $work"
fi
cd "$work" || fail "cannot enter $work"

if [ "$mode" = bad-input ]; then
  for arguments in "--type 81" "--type 0" "--type x" "--size 0x10" "--size 100x3000" "--size 100" \
    "--interval 0" "--panels 5" "--unknown" "--type"; do
    # shellcheck disable=SC2086  # the arguments are split on purpose
    "$@" "$demo" $arguments >out.txt 2>&1
    status=$?
    [ "$status" -eq 2 ] || fail "uianim-demo $arguments exits with $status, not 2: $(cat out.txt)"
    grep -q "^uianim-demo: " out.txt || fail "uianim-demo $arguments gives no message: $(cat out.txt)"
  done
  echo "bad input: every case refused with a message"
  exit 0
fi

if [ "$mode" = screenshot-inside ]; then
  # Running inside xvfb-run, which has set DISPLAY.
  UIANIM_WINE_DISPLAY=$DISPLAY "$@" "$demo" --type 25 --size 200x120 --at 40,30 --once \
    --hold 4 --held-frame held.pam --release release >demo.txt 2>&1 &
  demo_pid=$!
  waited=0
  while [ ! -f held.pam ] && kill -0 "$demo_pid" 2>/dev/null && [ "$waited" -lt 600 ]; do
    sleep 0.2
    waited=$((waited + 1))
  done
  [ -f held.pam ] && import -window root screen.png
  touch release
  wait "$demo_pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the demo exits with $status: $(cat demo.txt)"
  [ -f screen.png ] || fail "the demo held no frame: $(cat demo.txt)"
  exit 0
fi

[ "$mode" = screenshot ] || fail "unknown mode $mode"
for tool in xvfb-run Xvfb import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIPPED: $tool is missing (Debian packages xvfb, xauth, imagemagick)"
    exit 77
  }
done
timeout 300 xvfb-run -a -s "-screen 0 640x400x24 -br -nolisten tcp" \
  sh "$script" screenshot-inside "$demo" "$work" "$@" || fail "the demo did not run under Xvfb"

# Windows programs end their lines with CR LF.
tr -d '\r' <demo.txt >report.txt
where=$(sed -n 's/^held frame 4 of type 25 at \([0-9-]*\),\([0-9-]*\) size 200x120$/+\1+\2/p' report.txt)
[ -n "$where" ] || fail "the demo did not say where the held frame is: $(cat demo.txt)"
convert screen.png -crop "200x120$where" +repage shown.png || fail "cannot crop the screenshot"
convert held.pam -background black -flatten expected.png || fail "cannot read the held frame"

# The held frame must be a frame between the ends: some of it transparent, most of it visible.
visible=$(convert held.pam -alpha extract -threshold 0 -format '%[fx:round(mean*w*h)]' info:)
[ "$visible" -gt 2000 ] && [ "$visible" -lt 23000 ] ||
  fail "the held frame has $visible visible pixels of 24000: not a frame between the ends"
# Colours match to within rounding: the screen composites the premultiplied pixels.
different=$(compare -metric AE -fuzz 1% shown.png expected.png null: 2>&1)
[ "$different" = 0 ] || fail "$different pixels of the screenshot differ from the held frame"

# The catalogue name, decoded from GBK (code page 936) by the system: type 25 is 放大.
grep -qx 'names: enlarge; Catalogue name: 放大' report.txt ||
  fail "the demo does not show the type's names: $(cat report.txt)"
last=$(sed -n 's/^last frame in \([0-9a-f]*\) picture \([0-9a-f]*\)$/\1 \2/p' report.txt)
[ -n "$last" ] || fail "the demo did not report its last frame: $(cat demo.txt)"
set -- $last
[ "$1" = "$2" ] || fail "the last frame shown ($1) is not the picture ($2)"
echo "screenshot: the panel's $visible visible pixels shown as drawn; the last frame is the picture"

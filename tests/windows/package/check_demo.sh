#!/bin/sh
# The demo from the archive under Wine.
#   check_demo.sh bad-input  DEMO WORK WINE_RUN...
#     every bad command line gets a message and exit code 2;
#   check_demo.sh screenshot DEMO WORK WINE_RUN...
#     in a fresh Xvfb server, the demo holds a frame of a panel enlarging as it comes in; a screenshot of the
#     screen then shows, where the panel is, exactly that frame composited over the black
#     background (it has both transparent and visible parts), its names are the English one and
#     the catalogue's decoded from GBK, and the last frame the window shows when the panel has
#     come in is the picture;
#   check_demo.sh screenshot-panels DEMO WORK WINE_RUN...
#     on a 1024x768 screen, four panels too many for one row: the window lies wholly on the
#     screen, centred, with two rows of two panels at full size, and the screenshot shows every
#     panel's held frame where the demo says it is.
# WINE_RUN is cmake/wine-run.sh with its architecture and prefix. The demo runs where the
# archive put it, beside its DLL; its files go to WORK.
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
  # Running inside xvfb-run, which has set DISPLAY; the demo's own arguments come first.
  arguments=$1
  shift
  # shellcheck disable=SC2086  # the arguments are split on purpose
  UIANIM_WINE_DISPLAY=$DISPLAY "$@" "$demo" $arguments --once \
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

case "$mode" in screenshot | screenshot-panels) ;; *) fail "unknown mode $mode" ;; esac
for tool in xvfb-run Xvfb import convert compare; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "SKIPPED: $tool is missing (Debian packages xvfb, xauth, imagemagick)"
    exit 77
  }
done

# hold_and_shoot SCREEN ARGUMENTS WINE_RUN ARCH PREFIX: on a fresh Xvfb screen of SCREEN pixels,
# the demo started with ARGUMENTS holds the 4th distinct frame of its first panel coming in;
# screen.png is the screen meanwhile, report.txt what the demo printed.
# Wine learns the screen's size when its server starts: a server still running from an earlier
# screen, or started by a program without one, tells the demo a size that is not this screen's.
# So the demo runs in a copy of the prefix, whose server starts with it and ends before the
# copy goes.
hold_and_shoot() {
  screen=$1 arguments=$2 wine_run=$3 arch=$4 prefix=$5
  "$wine_run" "$arch" "$prefix" --boot || fail "cannot make the Wine prefix $prefix"
  own_prefix=$work/wineprefix
  cp -a "$prefix" "$own_prefix" || fail "cannot copy the Wine prefix $prefix"
  timeout 300 xvfb-run -a -s "-screen 0 ${screen}x24 -br -nolisten tcp" \
    sh "$script" screenshot-inside "$demo" "$work" "$arguments" "$wine_run" "$arch" "$own_prefix"
  ran=$?
  WINEPREFIX=$own_prefix wineserver -w
  rm -rf "$own_prefix"
  [ "$ran" -eq 0 ] || fail "the demo did not run under Xvfb"
  # Windows programs end their lines with CR LF.
  tr -d '\r' <demo.txt >report.txt
}

# shows_frame FRAME WxH+X+Y: the screenshot shows there exactly FRAME composited over the black
# background; colours match to within rounding, as the screen composites premultiplied pixels.
shows_frame() {
  convert screen.png -crop "$2" +repage shown.png || fail "cannot crop the screenshot"
  convert "$1" -background black -flatten expected.png || fail "cannot read $1"
  different=$(compare -metric AE -fuzz 1% shown.png expected.png null: 2>&1)
  [ "$different" = 0 ] || fail "$different pixels of the screenshot at $2 differ from $1"
}

# visible_pixels FRAME: how many of its pixels are not wholly transparent.
visible_pixels() {
  convert "$1" -alpha extract -threshold 0 -format '%[fx:round(mean*w*h)]' info:
}

if [ "$mode" = screenshot-panels ]; then
  hold_and_shoot 1024x768 "--type 25 --panels 4" "$@"
  window=$(sed -n 's/^window at \([0-9-]*\),\([0-9-]*\) size \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4/p' \
    report.txt)
  [ -n "$window" ] || fail "the demo did not say where its window is: $(cat demo.txt)"
  # shellcheck disable=SC2086  # split into its numbers
  set -- $window
  left=$1 top=$2 right=$(($1 + $3)) bottom=$(($2 + $4))
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1024 ] && [ "$bottom" -le 768 ] ||
    fail "the window ($3x$4 at $1,$2) is not wholly on the 1024x768 screen"
  # Four 320x200 panels need 1320 columns in one row with their margins: in two rows of two
  # at full size the window is 664x486 with the caption, centred on the screen.
  [ "$window" = "180 141 664 486" ] || fail "the window is $3x$4 at $1,$2, not 664x486 at 180,141"

  # Nothing shown outside the window, and its caption strip (opaque, a margin inside the
  # window's edges) whole: the window is on the screen where it says it is.
  # shellcheck disable=SC2046  # split into its numbers
  set -- $(convert screen.png -trim -format '%X %Y %w %h' info: | tr -d +)
  [ "$1" -eq $((left + 8)) ] && [ "$2" -eq $((top + 8)) ] && [ "$3" -eq $((right - left - 16)) ] &&
    [ $(($2 + $4)) -le $((bottom - 8)) ] ||
    fail "the screen shows $3x$4 at $1,$2, not the caption and panels of the window"

  panels=0
  while read -r number x y size file; do
    [ "$size" = 320x200 ] || fail "panel $number is $size, not 320x200"
    [ "$x" -ge "$left" ] && [ "$y" -ge "$top" ] && [ $((x + 320)) -le "$right" ] &&
      [ $((y + 200)) -le "$bottom" ] || fail "panel $number at $x,$y is not inside the window"
    shows_frame "$file" "$size+$x+$y"
    panels=$((panels + 1))
  done <<PANELS
$(sed -n 's/^panel \([1-4]\) at \([0-9-]*\),\([0-9-]*\) size \([0-9x]*\) frame \(held[-0-9]*\.pam\)$/\1 \2 \3 \4 \5/p' report.txt)
PANELS
  [ "$panels" -eq 4 ] || fail "the demo placed $panels panels, not 4: $(cat demo.txt)"
  visible=$(visible_pixels held.pam)
  [ "$visible" -gt 2000 ] && [ "$visible" -lt 63000 ] ||
    fail "the first panel's held frame has $visible visible pixels of 64000: not between the ends"
  echo "screenshot: the 664x486 window wholly on the 1024x768 screen, its 4 panels shown as drawn"
  exit 0
fi

hold_and_shoot 640x400 "--type 25 --size 200x120 --at 40,30" "$@"
where=$(sed -n 's/^held frame 4 of type 25 at \([0-9-]*\),\([0-9-]*\) size 200x120$/+\1+\2/p' report.txt)
[ -n "$where" ] || fail "the demo did not say where the held frame is: $(cat demo.txt)"

# The held frame must be a frame between the ends: some of it transparent, most of it visible.
visible=$(visible_pixels held.pam)
[ "$visible" -gt 2000 ] && [ "$visible" -lt 23000 ] ||
  fail "the held frame has $visible visible pixels of 24000: not a frame between the ends"
shows_frame held.pam "200x120$where"

# The catalogue name, decoded from GBK (code page 936) by the system: type 25 is 放大.
grep -qx 'names: enlarge; Catalogue name: 放大' report.txt ||
  fail "the demo does not show the type's names: $(cat report.txt)"
last=$(sed -n 's/^last frame in \([0-9a-f]*\) picture \([0-9a-f]*\)$/\1 \2/p' report.txt)
[ -n "$last" ] || fail "the demo did not report its last frame: $(cat demo.txt)"
set -- $last
[ "$1" = "$2" ] || fail "the last frame shown ($1) is not the picture ($2)"
echo "screenshot: the panel's $visible visible pixels shown as drawn; the last frame is the picture"

#!/bin/sh
# The renderer end to end: every output appears, the animated WebP holds exactly the frames the
# library drew (as many as the type's frame count, each decoding to its PNG frame, each lasting
# the interval), lists and ranges of types, both directions, PNG and JPEG input pictures.
#   check_render_outputs.sh RENDER CHECK_WEBP MAKE_JPEG AVAILABLE_TYPES WORK_FOLDER
set -u
render=$1 check_webp=$2 make_jpeg=$3 available_types=$4 work=$5
. "$(dirname "$0")/common.sh"

rm -rf "$work" && mkdir -p "$work" || fail "cannot prepare $work"
available=$("$available_types") || fail "cannot list the available types"
contains_word "$available" 24 || fail "the fade (type 24) must be available for this test"

# The fade draws 10 frames in both directions.
out=$work/fade
"$render" --type 24 --direction both --size 64x40 --interval 30 --out "$out" >"$work/fade.log" 2>&1 ||
  fail "rendering the fade failed: $(cat "$work/fade.log")"
for direction in in out; do
  base=$out/type24-$direction
  for file in "$base.webp" "$base-sheet.png" "$base/frame-001.png" "$base/frame-010.png"; do
    [ -s "$file" ] || fail "missing output $file"
  done
  [ ! -e "$base/frame-011.png" ] || fail "more PNG frames than the fade draws in $base"
  "$check_webp" "$base.webp" "$base" 30 10 || fail "$base.webp does not hold the 10 frames drawn"
  [ "$(png_size "$base/frame-001.png")" = "64 40" ] || fail "frames of $base are not 64x40"
  set -- $(png_size "$base-sheet.png")
  [ "$1" -gt 64 ] && [ "$2" -gt 40 ] || fail "the contact sheet $base-sheet.png is too small"
done
expect_no_temporaries "$out"

# A range and a list, another interval; the frame folders left out on request.
pair=""
for type in $available; do
  if contains_word "$available" $((type + 1)); then
    pair="$type-$((type + 1))"
    first=$type
    break
  fi
done
[ -n "$pair" ] || fail "no two neighbouring types are available"
out=$work/list
"$render" --types "$pair,24" --direction out --size 48x32 --interval 7 --no-frames --out "$out" \
  >"$work/list.log" 2>&1 || fail "rendering --types $pair,24 failed: $(cat "$work/list.log")"
for type in $first $((first + 1)) 24; do
  name=$(printf 'type%02d-out' "$type")
  [ -s "$out/$name.webp" ] && [ -s "$out/$name-sheet.png" ] || fail "missing outputs for $name"
  [ ! -e "$out/$name" ] || fail "frames written for $name despite --no-frames"
  [ ! -e "$out/$(printf 'type%02d-in' "$type").webp" ] || fail "type $type in rendered unasked"
done
grep -q '\[3/3\]' "$work/list.log" || fail "no progress shown for a list of types"

# Input pictures: a PNG at its own size, a JPEG scaled to the chosen size.
"$make_jpeg" "$work/input.jpg" 90 60 || fail "cannot make the test JPEG"
out=$work/jpeg
"$render" --type 24 --input "$work/input.jpg" --size 50x30 --interval 12 --out "$out" \
  >"$work/jpeg.log" 2>&1 || fail "rendering a JPEG failed: $(cat "$work/jpeg.log")"
[ "$(png_size "$out/type24-in/frame-001.png")" = "50 30" ] || fail "the JPEG was not scaled to 50x30"
"$check_webp" "$out/type24-in.webp" "$out/type24-in" 12 10 || fail "JPEG input: WebP and frames differ"
out=$work/png
"$render" --type 24 --input "$work/fade/type24-out/frame-005.png" --out "$out" \
  >"$work/png.log" 2>&1 || fail "rendering a PNG failed: $(cat "$work/png.log")"
[ "$(png_size "$out/type24-in/frame-001.png")" = "64 40" ] || fail "the PNG was not kept at its size"
"$check_webp" "$out/type24-in.webp" "$out/type24-in" 30 10 || fail "PNG input: WebP and frames differ"

# A second run over the same folder replaces the outputs cleanly.
"$render" --type 24 --size 32x20 --out "$work/fade" >/dev/null 2>&1 || fail "re-rendering failed"
"$check_webp" "$work/fade/type24-in.webp" "$work/fade/type24-in" 30 10 || fail "re-rendered outputs differ"
expect_no_temporaries "$work"
echo "renderer outputs: ok"

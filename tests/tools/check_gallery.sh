#!/bin/sh
# The gallery in a real browser: one command renders every type both ways; headless Chromium
# opens index.html, and the page's own script reports that every available animation decoded
# (img.complete && naturalWidth > 0) while the types the library refuses show as not available.
# Every catalogue name must be drawn with real glyphs (a CJK font installed and chosen), which
# is shown not to pass with the CJK fonts hidden. A screenshot is taken, and a damaged
# animation must be reported as broken.
#   check_gallery.sh RENDER AVAILABLE_TYPES WORK_FOLDER
set -u
render=$1 available_types=$2 work=$3
. "$(dirname "$0")/common.sh"

chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then
  echo "SKIPPED: Chromium is not installed (Debian package chromium)"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work" || fail "cannot prepare $work"
gallery=$work/gallery
"$render" --gallery --out "$gallery" --size 64x40 --interval 20 >"$work/gallery.log" 2>&1 ||
  fail "the gallery command failed: $(cat "$work/gallery.log")"
page=$(sed -n 's/^open //p' "$work/gallery.log")
case "$page" in /*/index.html) ;; *) fail "the gallery did not print the absolute path of index.html" ;; esac
[ -s "$page" ] || fail "$page was not written"
expect_no_temporaries "$gallery"

available_count=$(echo $("$available_types") | wc -w)
expected_loaded=$((available_count * 2))
expected_unavailable=$(((80 - available_count) * 2))

# The catalogue names arrive decoded, and from type 64 on both entries are shown.
grep -q '褪色' "$page" || fail "the catalogue entry of position 64 is missing or not decoded"
grep -q 'entry 65, which describes it: &ldquo;<span lang="zh-CN">左下角阻尼滑动' "$page" ||
  fail "type 64 does not show the entry that describes it"
grep -q 'CSepcialBlindsEffect' "$page" || fail "the class names are missing"

browse() {
  profile=$(mktemp -d "$work/profile.XXXXXX")
  sandbox=""
  [ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
  timeout 120 "$chromium" --headless $sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "$@" 2>>"$work/chromium.log"
}

# The page's verdict, as its script left it in the DOM: "status loaded broken unavailable".
verdict() {
  browse --virtual-time-budget=20000 --dump-dom "file://$page" >"$work/dom.html"
  sed -n 's/.*<p id="load-check" data-status="\([a-z]*\)" data-loaded="\([0-9]*\)" data-broken="\([0-9]*\)" data-broken-names="[^"]*" data-unavailable="\([0-9]*\)".*/\1 \2 \3 \4/p' \
    "$work/dom.html"
}

result=$(verdict)
[ "$result" = "ok $expected_loaded 0 $expected_unavailable" ] ||
  fail "page check: '$result', expected 'ok $expected_loaded 0 $expected_unavailable' (see $work/dom.html)"

# The names' glyphs, as glyph_check.js finds them in a copy of the page: "names missing".
glyphs() {
  cp "$(dirname "$0")/glyph_check.js" "$gallery/glyph_check.js"
  sed 's#</body>#<script src="glyph_check.js"></script></body>#' "$page" >"$gallery/glyph-check.html"
  browse --virtual-time-budget=5000 --dump-dom "file://$gallery/glyph-check.html" >"$work/glyphs.html"
  sed -n 's/.*<p id="glyph-check" data-names="\([0-9]*\)" data-missing="\([0-9]*\)">\([^<]*\)<.*/\1 \2 \3/p' \
    "$work/glyphs.html"
}
name_count=$(grep -o 'lang="zh-CN"' "$page" | wc -l)
[ "$name_count" -gt 0 ] || fail "no catalogue name is marked lang=\"zh-CN\""
result=$(glyphs)
[ "$result" = "$name_count 0 " ] ||
  fail "catalogue names drawn as missing glyphs (names, missing, which): '$result' (no CJK font? Debian package fonts-wqy-microhei)"
# The check is real: with every font that covers Chinese hidden from fontconfig, every name
# is reported missing.
{
  echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
  echo '<include ignore_missing="yes">/etc/fonts/fonts.conf</include><selectfont><rejectfont>'
  fc-list :lang=zh file | sed 's/: *$//' | sort -u | sed 's#.*#<glob>&</glob>#'
  echo '</rejectfont></selectfont></fontconfig>'
} >"$work/no-cjk-fonts.conf"
result=$(FONTCONFIG_FILE=$work/no-cjk-fonts.conf glyphs)
[ "${result%% *}" = "$name_count" ] && [ "$(echo "$result" | cut -d' ' -f2)" = "$name_count" ] ||
  fail "with the CJK fonts hidden the names were not reported missing: '$(echo "$result" | cut -c1-80)'"

browse --window-size=1280,2400 --screenshot="$work/gallery.png" "file://$page" >/dev/null
[ -s "$work/gallery.png" ] || fail "no screenshot of the gallery"

# The check is real: an animation cut short is reported broken.
damaged=$(ls "$gallery"/*.webp | head -n 1)
printf 'RIFF' >"$damaged"
result=$(verdict)
[ "$result" = "broken $((expected_loaded - 1)) 1 $expected_unavailable" ] ||
  fail "a damaged animation was not reported: '$result'"
echo "gallery: ok ($expected_loaded animations, $expected_unavailable not available, $name_count names drawn)"

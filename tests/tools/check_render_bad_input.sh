#!/bin/sh
# Every kind of bad input stops the renderer with its message and exit code, and leaves nothing
# behind: no output, no temporary (.part) file.
#   check_render_bad_input.sh RENDER AVAILABLE_TYPES WORK_FOLDER
set -u
render=$1 available_types=$2 work=$3
. "$(dirname "$0")/common.sh"

rm -rf "$work" && mkdir -p "$work" || fail "cannot prepare $work"
case_number=0

# expect CODE MESSAGE ARGUMENT... : runs the renderer writing into a folder that does not exist
# yet (unless --out is among the arguments) and checks the code, the message and the leftovers.
expect() {
  code=$1 message=$2
  shift 2
  case_number=$((case_number + 1))
  out=$work/out-$case_number
  "$render" --out "$out" "$@" >"$work/stdout" 2>"$work/stderr"
  actual=$?
  [ "$actual" -eq "$code" ] || fail "'$*' exited $actual, not $code: $(cat "$work/stderr")"
  grep -q -- "$message" "$work/stderr" || fail "'$*' did not say '$message': $(cat "$work/stderr")"
  [ ! -e "$out" ] || fail "'$*' left $out behind"
  expect_no_temporaries "$work"
}

printf 'not a picture\n' >"$work/notes.png"
mkdir -p "$work/folder-input"
printf 'x' >"$work/a-file"

expect 2 "unknown type '0'" --type 0
expect 2 "unknown type '81'" --type 81
expect 2 "unknown type 'abc'" --type abc
expect 2 "unknown type range '5-3'" --types 5-3
expect 2 "unknown type '99'" --types 1-3,99
expect 2 "say which types" --size 32x20
expect 2 "impossible size '0x10'" --type 24 --size 0x10
expect 2 "impossible size '5000x10'" --type 24 --size 5000x10
expect 2 "impossible size '64'" --type 24 --size 64
expect 2 "impossible interval '0'" --type 24 --interval 0
expect 2 "direction must be" --type 24 --direction sideways
expect 2 "unknown option '--colour'" --type 24 --colour red
expect 2 "missing value after --interval" --type 24 --interval
expect 3 "cannot read '$work/missing.png'" --type 24 --input "$work/missing.png"
expect 3 "is not a PNG or JPEG picture" --type 24 --input "$work/notes.png"
expect 3 "not a file" --type 24 --input "$work/folder-input"

# A PNG cut short after its header, and a JPEG cut short likewise.
"$render" --type 24 --size 40x30 --out "$work/good" >/dev/null 2>&1 || fail "cannot render a picture"
size=$(wc -c <"$work/good/type24-in/frame-010.png")
head -c $((size / 2)) "$work/good/type24-in/frame-010.png" >"$work/cut.png"
expect 3 "cannot decode PNG file" --type 24 --input "$work/cut.png"
printf '\377\330\377\340garbage' >"$work/cut.jpg"
expect 3 "cannot decode JPEG file" --type 24 --input "$work/cut.jpg"
rm -rf "$work/good"

# Unwritable output folders: one below a file, one whose outputs' names are taken by folders.
"$render" --type 24 --size 32x20 --out "$work/a-file/sub" >/dev/null 2>"$work/stderr"
[ $? -eq 4 ] && grep -q "cannot use '$work/a-file' as a folder" "$work/stderr" ||
  fail "a folder below a file: $(cat "$work/stderr")"
[ -f "$work/a-file" ] || fail "the file in the way was touched"
mkdir -p "$work/taken/type24-in.webp"
"$render" --type 24 --size 32x20 --out "$work/taken" >/dev/null 2>"$work/stderr"
[ $? -eq 4 ] && grep -q "cannot write '$work/taken/type24-in.webp'" "$work/stderr" ||
  fail "an output name taken by a folder: $(cat "$work/stderr")"
[ "$(ls -A "$work/taken")" = "type24-in.webp" ] || fail "partial outputs left: $(ls -A "$work/taken")"
[ -z "$(ls -A "$work/taken/type24-in.webp")" ] || fail "the folder in the way was filled"
expect_no_temporaries "$work"

# A type the library refuses fails the renderer (while there is one).
refused=$(first_of "$("$available_types" --refused)")
if [ -n "$refused" ]; then
  expect 5 "type $refused .* is not available" --type "$refused"
  expect 5 "is not available" --types "24,$refused" --direction both
else
  echo "every type is available: the refused-type case has nothing to check"
fi

mkdir -p "$work/empty"
(cd "$work/empty" && "$render" --gallery >/dev/null 2>"$work/stderr")
[ $? -eq 2 ] && grep -q -- "--gallery needs --out" "$work/stderr" || fail "a gallery without --out"
[ -z "$(ls -A "$work/empty")" ] || fail "a gallery without --out wrote something"
echo "renderer bad input: ok ($case_number cases)"

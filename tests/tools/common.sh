# Helpers shared by the tools' test scripts (POSIX sh). Sourced, not run.

fail() {
  echo "FAIL: $*"
  exit 1
}

# Width and height of a PNG file, from its header: "W H".
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# Fails when any temporary (.part) file or folder is left under the given folder.
expect_no_temporaries() {
  leftovers=$(find "$1" -name '*.part' 2>/dev/null)
  [ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"
}

# The first type of a space-separated list, or empty.
first_of() {
  echo "$1" | awk '{ print $1 }'
}

contains_word() {
  case " $1 " in *" $2 "*) return 0 ;; esac
  return 1
}

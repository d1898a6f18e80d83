# What the install checks share (POSIX sh). Sourced, not run; sets here, root, version, major.
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(uianimation VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
major=${version%%.*}
[ -n "$version" ] || {
  echo "FAIL: no project version in $root/CMakeLists.txt"
  exit 1
}

#!/usr/bin/env bash
# The DLLs' speed beside the native Linux libraries of the same width: the 32-bit DLL beside
# the 32-bit library (g++ -m32), the 64-bit DLL beside the 64-bit one. Builds the frame timer
# (bench/timer) with the cross compiler and the native one, runs the two in turn on one core,
# type by type, in rounds over all the types (the machine's other work shifts the times by
# more than the builds differ, and comes and goes), keeps the best time of each, and prints ms
# per frame for every type and direction with the ratio, then the worst ratio and the slowest
# frame.
#
#   scripts/bench-dll.sh [--arch x86|x64|both] [--core N] [--size WxH] [--repeat N]
#                        [--rounds N] [--type N]... [--smoke]
#
# --arch picks the pairs (default both, the 32-bit one first), --repeat the number of plays per
# type and run (default 5), --rounds the number of runs of each build per type (default 3),
# --type limits the types. The core defaults to 12; pick one that nothing else uses. Needs what
# scripts/test-m32.sh and scripts/test-windows.sh need.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arch=both
core=12
repeat=5
rounds=3
types=()
timer_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --arch) arch=$2; shift 2 ;;
    --core) core=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --type) types+=("$2"); shift 2 ;;
    --size) timer_args+=("$1" "$2"); shift 2 ;;
    --smoke) timer_args+=("$1"); shift ;;
    *)
      echo "usage: $0 [--arch x86|x64|both] [--core N] [--size WxH] [--repeat N] [--rounds N]" \
        "[--type N]... [--smoke]" >&2
      exit 2
      ;;
  esac
done
[ ${#types[@]} -gt 0 ] || types=($(seq 1 80))
case $arch in
  x86 | x64) pairs=("$arch") ;;
  both) pairs=(x86 x64) ;;
  *)
    echo "bench-dll: --arch is x86, x64 or both, not '$arch'" >&2
    exit 2
    ;;
esac

options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DUIANIM_BUILD_TESTS=OFF -DUIANIM_BUILD_TOOLS=OFF
         -DUIANIM_BUILD_BENCH=OFF)
prefixes=()
stop_wineservers() {
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  done
}
out=$(mktemp -d)
trap 'stop_wineservers; rm -rf "$out"' EXIT

# bench x86|x64: builds the pair's two frame timers, times them and prints the table.
bench() {
  local native windows native_options=() windows_toolchain wine_arch
  if [ "$1" = x86 ]; then
    echo "the 32-bit DLL beside the native 32-bit library:"
    native="$root/build/bench-m32"
    native_options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/linux-i686.cmake")
    windows="$root/build/bench-mingw"
    windows_toolchain="$root/cmake/mingw-i686.cmake"
    wine_arch=win32
  else
    echo "the 64-bit DLL beside the native 64-bit library:"
    native="$root/build/bench-native64"
    windows="$root/build/bench-mingw64"
    windows_toolchain="$root/cmake/mingw-x86_64.cmake"
    wine_arch=win64
  fi
  local prefix="$windows/wineprefix" runs="$out/$1"
  prefixes+=("$prefix")
  mkdir -p "$runs"
  cmake -S "$root" -B "$native" "${options[@]}" "${native_options[@]}" >/dev/null
  cmake --build "$native" --target uianim-frame-timer >/dev/null
  cmake -S "$root" -B "$windows" "${options[@]}" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    >/dev/null
  cmake --build "$windows" --target uianim-frame-timer >/dev/null

  # Wine makes its prefix on first use, outside the timed runs; its server stays up, on the
  # same core, while the programs come and go (a server already up elsewhere is ended first).
  "$root/cmake/wine-run.sh" "$wine_arch" "$prefix" --boot
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" taskset -c "$core" wineserver -p
  for round in $(seq 1 "$rounds"); do
    for type in "${types[@]}"; do
      taskset -c "$core" "$native/bench/timer/uianim-frame-timer" "${timer_args[@]}" \
        --repeat "$repeat" --type "$type" >>"$runs/native-$round.txt"
      taskset -c "$core" "$root/cmake/wine-run.sh" "$wine_arch" "$prefix" \
        "$windows/bench/timer/uianim-frame-timer.exe" "${timer_args[@]}" --repeat "$repeat" \
        --type "$type" | tr -d '\r' >>"$runs/dll-$round.txt"
    done
  done
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true

  # Lines "type direction frames ms class" (and "floor memcpy ms"), best of the rounds.
  awk '
    function keep(table, key, ms) { if (!(key in table) || ms < table[key]) table[key] = ms }
    FILENAME ~ /native/ { if ($1 == "floor") keep(nfloor, "memcpy", $3);
                          else { keep(native, $1 " " $2, $4); name[$1 " " $2] = $5;
                                 frames[$1 " " $2] = $3; order[$1 " " $2] = $1 * 2 + ($2 == "out") } }
    FILENAME ~ /dll/    { if ($1 == "floor") keep(dfloor, "memcpy", $3); else keep(dll, $1 " " $2, $4) }
    END {
      printf "%-5s %-24s %-4s %6s %10s %10s %7s\n", "type", "class", "dir", "frames", "native ms",
             "DLL ms", "ratio"
      n = 0
      for (key in native) keys[++n] = key
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
        if (order[keys[j]] < order[keys[i]]) { t = keys[i]; keys[i] = keys[j]; keys[j] = t }
      worst = 0; slowest = 0; over = 0; late = 0
      for (i = 1; i <= n; ++i) {
        key = keys[i]; split(key, part, " ")
        ratio = native[key] > 0 ? dll[key] / native[key] : 0
        printf "%-5s %-24s %-4s %6d %10.3f %10.3f %7.2f\n", part[1], name[key], part[2],
               frames[key], native[key], dll[key], ratio
        if (ratio > worst) { worst = ratio; worstKey = key }
        if (dll[key] > slowest) { slowest = dll[key]; slowestKey = key }
        if (ratio > 1.25) ++over
        if (dll[key] > 16.7) ++late
      }
      printf "\nmemcpy of one frame: native %.3f ms, DLL %.3f ms\n", nfloor["memcpy"], dfloor["memcpy"]
      printf "worst ratio %.2f (%s %s), %d of %d pairs above 1.25\n", worst, worstKey,
             name[worstKey], over, n
      printf "slowest DLL frame %.3f ms (%s %s), %d pairs above 16.7 ms\n", slowest, slowestKey,
             name[slowestKey], late
    }' "$runs"/native-*.txt "$runs"/dll-*.txt
}

for pair in "${pairs[@]}"; do
  bench "$pair"
  [ "$pair" = "${pairs[-1]}" ] || echo
done

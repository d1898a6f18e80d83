#!/usr/bin/env bash
# Installs the Debian packages the builds, tools and tests need; does nothing when they are all
# present. Runs non-interactively (CI has no standard input).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev valgrind
  libgtest-dev libbenchmark-dev libopencv-dev
  libpng-dev libjpeg-dev libwebp-dev libsdl2-dev
  chromium chromium-driver firefox-esr xvfb xauth imagemagick fontconfig fonts-wqy-microhei
  dpkg-dev devscripts file pkgconf llvm-14 lld-14 zip unzip
  mingw-w64 wine wine32:i386 wine64
  # g++ -m32: the versioned multilib compiler and the i386 C library's headers (with the
  # kernel's asm headers). Not g++-multilib: Debian's gcc-multilib conflicts with every cross
  # compiler, g++-aarch64-linux-gnu among them, for its link /usr/include/asm, which the i386
  # headers make needless.
  g++-12-multilib libc6-dev:i386
  g++-aarch64-linux-gnu qemu-user-static lintian
  # The WebAssembly build, and the Node that runs its tests.
  emscripten nodejs
  libbenchmark-dev:i386 libopencv-core-dev:i386 libopencv-imgproc-dev:i386
  # The arm64 packages' build: the tools' libraries, and the C and C++ libraries whose
  # packages dpkg-shlibdeps names as the arm64 library's dependencies.
  libc6:arm64 libstdc++6:arm64 libpng-dev:arm64 libjpeg-dev:arm64 libwebp-dev:arm64
  libsdl2-dev:arm64
)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Whether NAME[:ARCH] is installed for ARCH (the machine's own when none is named); a package
# installed for several architectures is listed once for each.
installed() {
  local name=${1%%:*} arch=${1#*:}
  [ "$arch" = "$1" ] && arch=$(dpkg --print-architecture)
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
    grep -qE "^($arch|all) install ok installed$"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
# The foreign architectures named by the missing packages (NAME:ARCH): i386 for the 32-bit
# builds, arm64 for the cross build's libraries.
native=$(dpkg --print-architecture)
for package in "${missing[@]}"; do
  case $package in
    *:*) arch=${package#*:} ;;
    *) continue ;;
  esac
  [ "$arch" = "$native" ] && continue
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    sudo_if_needed dpkg --add-architecture "$arch"
  fi
done
export DEBIAN_FRONTEND=noninteractive
sudo_if_needed apt-get update -q
sudo_if_needed apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Shared by tools/test and tools/play: installs what a fresh Debian 12 machine lacks,
# then configures and builds the tree. Sourced, not run.
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root_dir/build}"

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  zlib1g-dev libzopfli-dev libfreetype-dev libjpeg62-turbo-dev
  libsdl2-dev libvorbis-dev libogg-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-paratype xvfb
)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Builds the targets named in build_targets (an array the caller may set), or everything.
configure_and_build() {
  cmake -S "$root_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
  local targets=()
  [ -n "${build_targets+set}" ] && targets=(--target "${build_targets[@]}")
  cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
}

#!/usr/bin/env bash
# Installs the Debian packages zela needs (only those missing), then configures and builds it
# in build/ (ZELV_JOBS compile jobs at once, default all cores). Safe to run again: with
# everything in place it only rebuilds what changed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${ZELV_BUILD_DIR:-$top/build}"

fail() {
    echo "zela setup: $*" >&2
    exit 1
}

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libbenchmark-dev
    libtiff-dev libhdf5-dev libfftw3-dev libpng-dev libeigen3-dev
    fonts-ipafont-gothic
    slurm-wlm munge
    qt6-translations-l10n
    qt6-svg-dev
)
if [ "${ZELV_FUZZ:-0}" = 1 ]; then
    packages+=(clang libclang-rt-dev)
fi
if [ "${ZELV_SCREENSHOTS:-0}" = 1 ]; then
    packages+=(xvfb xauth)
fi
# The numpy peer programs of bench/ and their job generators.
if [ "${ZELV_PEERS:-0}" = 1 ]; then
    packages+=(python3-numpy python3-tifffile)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    command -v apt-get >/dev/null || fail "apt-get not found; this script is for Debian 12"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=()
    else
        command -v sudo >/dev/null || fail "missing packages (${missing[*]}) and sudo is not available"
        as_root=(sudo)
    fi
    echo "==> installing Debian packages: ${missing[*]}"
    "${as_root[@]}" apt-get update -q || fail "apt-get update failed"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" \
        || fail "apt-get install failed"
else
    echo "==> Debian packages: all present"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "==> configuring $build"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${ZELV_CMAKE_ARGS:-} \
        || fail "cmake configure failed"
fi
echo "==> building in $build"
cmake --build "$build" --parallel "${ZELV_JOBS:-$(nproc)}" || fail "build failed"

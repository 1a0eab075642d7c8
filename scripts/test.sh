#!/usr/bin/env bash
# Installs what is missing, builds zela and runs the whole test suite headless: as built for use
# (build/), then built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), where
# any report, a leak included, fails the test. ZELV_SANITIZE=0 runs only the first.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"
build="${ZELV_BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen
echo "==> running the tests"
ctest --test-dir "$build" --output-on-failure --parallel "${ZELV_JOBS:-$(nproc)}" || {
    echo "zela tests: some tests failed" >&2
    exit 1
}

if [ "${ZELV_SANITIZE:-1}" != 0 ]; then
    asan="$top/build-asan"
    ZELV_BUILD_DIR="$asan" \
        ZELV_CMAKE_ARGS="-DZELV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
-DZELV_BUILD_BENCHMARKS=OFF" \
        bash "$top/scripts/setup.sh"
    echo "==> running the tests with AddressSanitizer and UndefinedBehaviorSanitizer"
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
        ctest --test-dir "$asan" --output-on-failure --parallel "${ZELV_JOBS:-$(nproc)}" || {
        echo "zela tests: some tests failed under the sanitizers" >&2
        exit 1
    }
fi

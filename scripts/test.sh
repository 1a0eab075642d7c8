#!/usr/bin/env bash
# Installs what is missing, builds zela and runs the whole test suite headless.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"
build="${ZELV_BUILD_DIR:-$top/build}"
export QT_QPA_PLATFORM=offscreen
echo "==> running the tests"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" || {
    echo "zela tests: some tests failed" >&2
    exit 1
}

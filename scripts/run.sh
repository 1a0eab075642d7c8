#!/usr/bin/env bash
# Installs what is missing, builds zela and starts it. Arguments go to the program (-e: English).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/scripts/setup.sh"
build="${ZELV_BUILD_DIR:-$top/build}"
echo "==> starting zela $*"
exec "$build/zela" "$@"

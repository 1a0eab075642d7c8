#!/usr/bin/env bash
# Takes the README's pictures: builds zela (installing what is missing, the virtual X server
# Xvfb included), then, under Xvfb, analyses the example data set in the real main window with
# zela-shots, once in Japanese and once in English, and saves
#   <folder>/main-<lang>.png       the main window after the analysis
#   <folder>/graphs-<lang>.png     the graph window ("Show Graphs")
#   <folder>/resultmap-<lang>.png  the valence map ("Show Res. Map")
# with lang ja and en; the folder is docs/ unless given:
#   bash scripts/screenshots.sh [folder]
# ZELV_SCREEN=WIDTHxHEIGHT takes them on a screen of that size (default 1366x768).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZELV_SCREENSHOTS=1 bash "$top/scripts/setup.sh"
build="${ZELV_BUILD_DIR:-$top/build}"
out="${1:-$top/docs}"
mkdir -p "$out"

# The file fields in the pictures show a copy of the data in a neutral folder, not this tree.
work=$(mktemp -d "${TMPDIR:-/tmp}/zela.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/examples"
mkdir -m 700 "$work/runtime"
cp -r "$top/examples/data" "$work/examples/data"

for lang in ja en; do
    if [ "$lang" = ja ]; then flag=-j; else flag=-e; fi
    rm -f "$work"/example-result*.dat
    echo "==> pictures in $lang"
    # A desktop's platform theme would bring its own file dialog, which zela-shots cannot
    # drive; the map readers' size reports are not wanted here.
    env -u XDG_CURRENT_DESKTOP QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
        XDG_RUNTIME_DIR="$work/runtime" QT_LOGGING_RULES="default.debug=false" \
        xvfb-run --auto-servernum --server-args="-screen 0 ${ZELV_SCREEN:-1366x768}x24" \
        "$build/zela-shots" "$flag" "$out" "$work/examples/data" "$work/example-result.dat"
done

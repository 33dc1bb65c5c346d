#!/usr/bin/env bash
# Saves a screen shot of each main window into docs/screenshots/: on a 1366x768 screen at
# scale 1, and at QT_SCALE_FACTOR=2 on a screen twice as large. Needs xvfb-run (package xvfb).
# Usage: screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target ui-screenshots -j1
out="$root/docs/screenshots"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" "$build/bin/ui-screenshots" "$out" ""
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2732x1536x24" \
    "$build/bin/ui-screenshots" "$out" "@2x"

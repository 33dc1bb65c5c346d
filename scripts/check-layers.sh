#!/usr/bin/env bash
# Checks that no folder includes a folder above it: app/ on top, the windows and their logic
# below it, the widget kit below the windows, engine/ and kb/ at the bottom. Prints every
# offending include and fails when there is one.
# Usage: check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

# The bottom layers name the folders they may include; the rest only have to leave app/ alone.
allowed() {
    case "$1" in
    kb) echo "kb" ;;
    engine) echo "kb engine" ;;
    widgets) echo "kb engine widgets" ;;
    esac
}

found=0
for folder in kb engine widgets shell bayes review consult lecture; do
    [ -d "$folder" ] || continue
    # Quoted includes with a folder part, as file:line:folder/rest.
    while IFS= read -r hit; do
        target="${hit#*:*:}"
        target="${target#../}"
        top="${target%%/*}"
        may="$(allowed "$folder")"
        if [ -n "$may" ]; then
            [[ " $may " == *" $top "* ]] && continue
            why="$folder/ may include only: $may"
        else
            [ "$top" != app ] && continue
            why="$folder/ must not include app/"
        fi
        echo "$hit   <- $why"
        found=1
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' \
        "$folder" | sed -E 's/^([^:]*:[0-9]+):.*"([^"]*)".*/\1:\2/')
done

if [ "$found" -ne 0 ]; then
    echo "layer check failed" >&2
    exit 1
fi
echo "layers ok"

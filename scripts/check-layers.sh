#!/usr/bin/env bash
# Checks the shape of the tree: a folder includes only the folders it declares below, and no
# file of the logic (the sources a folder's CMakeLists.txt adds to zembro_core, and their
# headers) includes a window header, the widget kit or Qt Widgets. Prints every breach, fails
# when there is one.
# Usage: check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

# The folders each folder may include besides itself. A folder not listed may include nothing.
declare -A may=(
    [kb]=""
    [install]="kb"
    [engine]="kb"
    [widgets]="kb engine"
    [graph]="kb engine widgets"
    [shell]="kb engine widgets"
    [lecture]="kb engine widgets"
    [bayes]="kb engine widgets graph"
    [consult]="kb engine widgets graph lecture"
    [app]="kb install engine widgets graph shell bayes consult lecture"
    [cli]="kb install engine shell consult lecture"
    [kbc]="kb consult"
    [bench]="kb engine bayes consult"
    [fuzz]="consult"
    [pictures]=""
    [packaging]=""
)

# Sources a folder's CMakeLists.txt adds to a target, one name per line.
sources_of() { # folder target
    local list="$1/CMakeLists.txt"
    [ -f "$list" ] || return 0
    tr '\n' ' ' < "$list" | grep -oE "target_sources\($2 PRIVATE[^)]*\)" |
        sed -E "s/target_sources\($2 PRIVATE//; s/\)//" | tr ' ' '\n' | grep -E '\.cpp$' || true
}

# Window headers: those of every source added to zembro_ui, and the widget kit.
declare -A window=()
for folder in "${!may[@]}"; do
    for source in $(sources_of "$folder" zembro_ui); do
        window["$folder/${source%.cpp}.h"]=1
    done
done

includes() { # file: prints line:path for each quoted include with a folder part
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$1" | sed -E 's/^([0-9]+):.*"([^"]*)".*/\1:\2/' || true
}

found=0
breach() { echo "$1   <- $2"; found=1; }

for folder in "${!may[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r file; do
        while IFS=: read -r line target; do
            top="${target%%/*}"
            [ "$top" = "$folder" ] && continue
            [[ " ${may[$folder]} " == *" $top "* ]] && continue
            breach "$file:$line:$target" "$folder/ may include only: ${may[$folder]:-itself}"
        done < <(includes "$file")
    done < <(find "$folder" -name '*.h' -o -name '*.cpp' | sort)

    for source in $(sources_of "$folder" zembro_core); do
        for file in "$folder/$source" "$folder/${source%.cpp}.h"; do
            [ -f "$file" ] || continue
            while IFS=: read -r line target; do
                if [ -n "${window[$target]:-}" ] || [ "${target%%/*}" = widgets ]; then
                    breach "$file:$line:$target" "logic must not include a window header"
                fi
            done < <(includes "$file")
            while IFS=: read -r line target; do
                breach "$file:$line:$target" "logic must not use Qt Widgets"
            done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/|QWidget|QDialog|QApplication|QLabel|QPushButton|QTableView|QChart)' "$file" |
                sed -E 's/^([0-9]+):.*<([^>]*)>.*/\1:\2/' || true)
        done
    done
done

if [ "$found" -ne 0 ]; then
    echo "layer check failed" >&2
    exit 1
fi
echo "layers ok"

#!/usr/bin/env bash
# Writes a small tree with one breach of each kind and runs the layer check on it; the check
# must fail and name each breach with its file and line.
set -euo pipefail
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/kb" "$tree/shell" "$tree/consult"
printf '#include "kb/statement.h"\n#include "engine/bayesengine.h"\n' > "$tree/kb/reachesup.h"
printf '#include "widgets/modal.h"\n#include "app/modes.h"\n' > "$tree/shell/reachesup.cpp"
printf 'target_sources(zembro_core PRIVATE tutor.cpp)\ntarget_sources(zembro_ui PRIVATE tutorwindow.cpp)\n' \
    > "$tree/consult/CMakeLists.txt"
printf '#include "consult/tutor.h"\n#include "consult/tutorwindow.h"\n#include <QDialog>\n' > "$tree/consult/tutor.cpp"
check="$(dirname "${BASH_SOURCE[0]}")/../../scripts/check-layers.sh"
if report="$("$check" "$tree" 2>&1)"; then
    echo "the check passed a tree with breaches"
    exit 1
fi
echo "$report"
for expected in 'kb/reachesup.h:2:engine/bayesengine.h' 'shell/reachesup.cpp:2:app/modes.h' \
    'consult/tutor.cpp:2:consult/tutorwindow.h' 'consult/tutor.cpp:3:QDialog'; do
    grep -qF "$expected " <<< "$report" || { echo "not reported: $expected"; exit 1; }
done
[ "$(grep -c '<-' <<< "$report")" -eq 4 ] || { echo "reported more than the four breaches"; exit 1; }

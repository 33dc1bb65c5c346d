#!/usr/bin/env bash
# Kills zembro-cli with SIGKILL at random moments, COUNT times (default 200), while it runs a
# case, a random consultation that it saves, or a saved consultation that it replays, in turn.
# After every kill the knowledge base must pass PRAGMA integrity_check, the next case on it must
# give exactly the numbers of a fresh copy, and every saved consultation (DIAG*.xml) must load
# whole: a kill leaves the old file or the new one, never part of one.
# usage: scripts/kill-test.sh BIN_DIR [COUNT]
set -euo pipefail
bin="$(cd "${1:?usage: kill-test.sh BIN_DIR [COUNT]}" && pwd)"
count="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

items=(+1 +2 -27 +5 -14 +18 undo +11 -9 +4 +3 -16)
cp "$bin/ZEMBRO_VII.IB" "$work/fresh.IB"
cp "$bin/ZEMBRO_VII.IB" "$work/victim.IB"
cp "$bin/ZEMBRO_VII.IB" "$work/check.IB"
expected="$("$bin/zembro-cli" --kb "$work/fresh.IB" case --json "${items[@]}")"
mkdir "$work/saves"
"$bin/zembro-cli" --kb "$work/fresh.IB" consult --random --save-dir "$work/saves" save > /dev/null
saved="$(ls "$work"/saves/DIAG*.xml | head -n 1)"
touch "$work/checked"

killed=0
for ((i = 1; i <= count; i++)); do
    case $((i % 3)) in
    0)  run=("$bin/zembro-cli" --kb "$work/victim.IB" case --json "${items[@]}")
        # 0 to 35 ms: a case takes about 25, so kills land before, during and after its statements.
        pause="0.0$(printf '%02d' $((RANDOM % 36)))" ;;
    1)  run=("$bin/zembro-cli" --kb "$work/victim.IB" consult --random --save-dir "$work/saves" save)
        pause="0.$(printf '%03d' $((RANDOM % 150)))" ;;
    2)  run=("$bin/zembro-cli" --kb "$work/victim.IB" consult --load "$saved")
        pause="0.$(printf '%03d' $((RANDOM % 150)))" ;;
    esac
    "${run[@]}" > /dev/null 2>&1 &
    pid=$!
    sleep "$pause"
    if kill -9 "$pid" 2> /dev/null; then killed=$((killed + 1)); fi
    wait "$pid" 2> /dev/null || true

    check="$(sqlite3 "$work/victim.IB" "PRAGMA integrity_check")"
    if [[ "$check" != "ok" ]]; then
        echo "kill $i (${run[*]:3}): integrity_check says: $check" >&2
        exit 1
    fi
    got="$("$bin/zembro-cli" --kb "$work/victim.IB" case --json "${items[@]}")"
    if [[ "$got" != "$expected" ]]; then
        echo "kill $i (${run[*]:3}): the next case differs from a fresh copy" >&2
        diff <(echo "$expected") <(echo "$got") >&2 || true
        exit 1
    fi
    while IFS= read -r -d '' file; do
        if ! "$bin/zembro-cli" --kb "$work/check.IB" consult --load "$file" > /dev/null 2>&1; then
            echo "kill $i (${run[*]:3}): $(basename "$file") does not load whole" >&2
            exit 1
        fi
    done < <(find "$work/saves" -maxdepth 1 -iname 'diag*.xml' -newer "$work/checked" -print0)
    touch "$work/checked"
done
echo "kill-test: $count runs, $killed killed while running; integrity ok, identical results and whole saved files after every one"

#!/usr/bin/env bash
# Kills zembro-cli with SIGKILL at random moments while it runs a case, COUNT times (default
# 200). After every kill the knowledge base must pass PRAGMA integrity_check and the next case
# on it must give exactly the numbers of a fresh copy.
# usage: scripts/kill-test.sh BIN_DIR [COUNT]
set -euo pipefail
bin="$(cd "${1:?usage: kill-test.sh BIN_DIR [COUNT]}" && pwd)"
count="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

items=(+1 +2 -27 +5 -14 +18 undo +11 -9 +4 +3 -16)
cp "$bin/ZEMBRO_VII.IB" "$work/fresh.IB"
cp "$bin/ZEMBRO_VII.IB" "$work/victim.IB"
expected="$("$bin/zembro-cli" --kb "$work/fresh.IB" case --json "${items[@]}")"

killed=0
for ((i = 1; i <= count; i++)); do
    "$bin/zembro-cli" --kb "$work/victim.IB" case --json "${items[@]}" > /dev/null 2>&1 &
    pid=$!
    # 0 to 35 ms: a run takes about 25, so kills land before, during and after its statements.
    sleep "0.0$(printf '%02d' $((RANDOM % 36)))"
    if kill -9 "$pid" 2> /dev/null; then killed=$((killed + 1)); fi
    wait "$pid" 2> /dev/null || true

    check="$(sqlite3 "$work/victim.IB" "PRAGMA integrity_check")"
    if [[ "$check" != "ok" ]]; then
        echo "kill $i: integrity_check says: $check" >&2
        exit 1
    fi
    got="$("$bin/zembro-cli" --kb "$work/victim.IB" case --json "${items[@]}")"
    if [[ "$got" != "$expected" ]]; then
        echo "kill $i: the next case differs from a fresh copy" >&2
        diff <(echo "$expected") <(echo "$got") >&2 || true
        exit 1
    fi
done
echo "kill-test: $count runs, $killed killed while running; integrity ok and identical results after every one"

#!/usr/bin/env bash
# Kills zembro-cli with SIGKILL at random moments, COUNT times (default 200), while it runs a
# case, a case with a power table, a random consultation that it saves, or a saved consultation
# that it replays, in turn.
# After every kill the knowledge base must pass PRAGMA integrity_check, the next case on it must
# give exactly the numbers of a fresh copy, and every saved consultation (DIAG*.xml) must load
# whole: a kill leaves the old file or the new one, never part of one.
# Then kills zembro-cli setup at random moments, COUNT/4 times (see the setup phase).
# Then kills zembro-kbc at random moments while it compiles into a folder that holds an earlier
# compile, COUNT/4 times. After every kill both files must pass PRAGMA integrity_check and be
# both the old or both the new pair (new knowledge beside old pictures only with the swap marker
# of a compile that died between its renames); the next compile, even one that refuses its
# sources, must leave a whole pair and no temporary file, and so must the next successful one.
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
expected_power="$("$bin/zembro-cli" --kb "$work/fresh.IB" powertable --json "${items[@]}")"
# The power table is built at the end of its run: its kills land anywhere within 1.25 times what a
# warm run takes here (machines differ), so some land inside the build and some after the run.
cp "$bin/ZEMBRO_VII.IB" "$work/timing.IB"
started=$(date +%s%N)
for _ in 1 2; do "$bin/zembro-cli" --kb "$work/timing.IB" powertable --json "${items[@]}" > /dev/null; done
power_ms=$((($(date +%s%N) - started) / 2000000))
mkdir "$work/saves"
"$bin/zembro-cli" --kb "$work/fresh.IB" consult --random --save-dir "$work/saves" save > /dev/null
saved="$(ls "$work"/saves/DIAG*.xml | head -n 1)"
touch "$work/checked"

killed=0
for ((i = 1; i <= count; i++)); do
    case $((i % 4)) in
    0)  run=("$bin/zembro-cli" --kb "$work/victim.IB" case --json "${items[@]}")
        # 0 to 35 ms: a case takes about 25, so kills land before, during and after its statements.
        pause="0.0$(printf '%02d' $((RANDOM % 36)))" ;;
    3)  run=("$bin/zembro-cli" --kb "$work/victim.IB" powertable --json "${items[@]}")
        ms=$((RANDOM % (power_ms * 5 / 4 + 1)))
        pause="$((ms / 1000)).$(printf '%03d' $((ms % 1000)))" ;;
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
    if ((i % 4 == 3)); then
        got="$("$bin/zembro-cli" --kb "$work/victim.IB" powertable --json "${items[@]}")"
        if [[ "$got" != "$expected_power" ]]; then
            echo "kill $i (${run[*]:3}): the next power table differs from a fresh copy's" >&2
            diff <(echo "$expected_power") <(echo "$got") >&2 || true
            exit 1
        fi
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

# ==== setup phase ============================================================================
# Kills zembro-cli setup with SIGKILL at random moments, COUNT/4 times, alternating between two
# choices of language and region. After every kill the knowledge base must pass
# PRAGMA integrity_check, and the stored choice and the active tables must belong together: the
# next case gives exactly what it gives after a clean setup of the choice asked for or of the
# one the base held before.
setup_count=$((count / 4))
choices=("--lang FR --region P_ASIA" "--lang EN --region P_AFRICA")
setup_expected=()
for c in 0 1; do
    cp "$bin/ZEMBRO_VII.IB" "$work/setup-clean.IB"
    # shellcheck disable=SC2086 # a choice is two options with their values
    "$bin/zembro-cli" --kb "$work/setup-clean.IB" setup ${choices[$c]}
    setup_expected[c]="$("$bin/zembro-cli" --kb "$work/setup-clean.IB" case --json "${items[@]}")"
done
if [[ "${setup_expected[0]}" == "${setup_expected[1]}" ]]; then
    echo "setup kill: the two choices give the same case, so a mix could not be told apart" >&2
    exit 1
fi
# Kills land from before the start to past the end of a run: 0 to the duration of a warm run as
# timed here (machines differ), which counts more than the run itself, so some land after it.
setup_ms=0
for c in 0 1 0 1; do
    started=$(date +%s%N)
    # shellcheck disable=SC2086
    "$bin/zembro-cli" --kb "$work/setup-clean.IB" setup ${choices[$c]}
    setup_ms=$((setup_ms + ($(date +%s%N) - started) / 4000000))
done
setup_window=$((setup_ms + 1))

cp "$bin/ZEMBRO_VII.IB" "$work/setup-victim.IB"
state=1 # the compiled base holds the second choice
setup_killed=0
kept_before=0
for ((i = 1; i <= setup_count; i++)); do
    asked=$((i % 2))
    # shellcheck disable=SC2086
    "$bin/zembro-cli" --kb "$work/setup-victim.IB" setup ${choices[$asked]} > /dev/null 2>&1 &
    pid=$!
    delay=$((RANDOM % setup_window))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    if kill -9 "$pid" 2> /dev/null; then setup_killed=$((setup_killed + 1)); fi
    wait "$pid" 2> /dev/null || true

    check="$(sqlite3 "$work/setup-victim.IB" "PRAGMA integrity_check")"
    if [[ "$check" != "ok" ]]; then
        echo "setup kill $i: integrity_check says: $check" >&2
        exit 1
    fi
    got="$("$bin/zembro-cli" --kb "$work/setup-victim.IB" case --json "${items[@]}")"
    if [[ "$got" == "${setup_expected[$asked]}" ]]; then
        state=$asked
    elif [[ "$got" == "${setup_expected[$state]}" ]]; then
        kept_before=$((kept_before + 1))
    else
        echo "setup kill $i: the next case is neither that of the choice asked for nor of the one before" >&2
        diff <(echo "${setup_expected[$asked]}") <(echo "$got") >&2 || true
        exit 1
    fi
done
echo "kill-test setup: $setup_count runs, $setup_killed killed while running, $kept_before of them before" \
    "the choice was stored; integrity ok and the next case that of a clean setup after every one"

# ==== compile phase ==========================================================================
sources="$(cd "$(dirname "${BASH_SOURCE[0]}")/../knowledge" && pwd)"
pictures="$(cd "$bin/../pictures" && pwd)"
compiles=$(((count + 3) / 4))
fail() {
    echo "compile kill $1: $2" >&2
    exit 1
}
compile() {
    "$bin/zembro-kbc" "$@" > /dev/null 2> "$work/kbc.err" || fail "$i" "a compile failed: $(cat "$work/kbc.err")"
}
# The checksums of both files, knowledge first.
pair() { echo "$(sha1sum < "$1/ZEMBRO_VII.IB" | cut -c1-40) $(sha1sum < "$1/IMAGES_VII.IB" | cut -c1-40)"; }
temporaries() { find "$work/out" -maxdepth 1 -name '*.IB.tmp*'; }

# The old pair differs from the new one in both files: one text and one picture more.
cp -r "$sources" "$work/old-sources"
printf '\n999999\tkill-test\tkill-test\tkill-test\tkill-test\tkill-test\tkill-test\tkill-test\tkill-test\n' \
    >> "$work/old-sources/texts.tsv"
cp -r "$pictures" "$work/old-pictures"
cp "$(find "$pictures" -type f -name '*.png' | head -n 1)" "$work/old-pictures/kill-test.png"
mkdir "$work/old" "$work/new" "$work/out" "$work/no-sources"
i=0
compile "$work/old-sources" "$work/old" --pictures "$work/old-pictures"
started=$(date +%s%N)
compile "$sources" "$work/new" --pictures "$pictures"
took=$((($(date +%s%N) - started) / 1000000))
old="$(pair "$work/old")"
new="$(pair "$work/new")"
[[ "${old% *}" != "${new% *}" && "${old#* }" != "${new#* }" ]] ||
    fail 0 "the old and the new pair do not differ in both files"
compile "$work/old-sources" "$work/out" --pictures "$work/old-pictures"
[[ "$(pair "$work/out")" == "$old" ]] || fail 0 "the same sources do not compile to the same files"

compileKilled=0 leftOld=0 leftNew=0 between=0
for ((i = 1; i <= compiles; i++)); do
    "$bin/zembro-kbc" "$sources" "$work/out" --pictures "$pictures" > /dev/null 2>&1 &
    pid=$!
    # Anywhere within 1.25 times what a whole compile took: some kills come after its end.
    ms=$((RANDOM % (took * 5 / 4 + 1)))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    kill -9 "$pid" 2> /dev/null || true
    # Counted by how it ended: a compile that had already finished ignores the signal.
    status=0
    wait "$pid" 2> /dev/null || status=$?
    if ((status == 137)); then compileKilled=$((compileKilled + 1)); fi

    got="$(pair "$work/out")"
    finished="$got"
    for file in ZEMBRO_VII.IB IMAGES_VII.IB; do
        check="$(sqlite3 "$work/out/$file" "PRAGMA integrity_check")"
        [[ "$check" == "ok" ]] || fail "$i" "$file: integrity_check says: $check"
    done
    if [[ "$got" == "$old" ]]; then
        leftOld=$((leftOld + 1))
        # Killed after its swap marker, before the first rename: both temporaries are whole and
        # the next compile finishes the swap.
        if compgen -G "$work/out/ZEMBRO_VII.IB.tmp*.swap" > /dev/null; then
            finished="$new"
        fi
    elif [[ "$got" == "$new" ]]; then
        leftNew=$((leftNew + 1))
    elif [[ "$got" == "${new% *} ${old#* }" ]] &&
        compgen -G "$work/out/ZEMBRO_VII.IB.tmp*.swap" > /dev/null; then
        between=$((between + 1))
        finished="$new"
    else
        fail "$i" "the pair is neither the old nor the new one"
    fi

    # A compile that refuses its sources still finishes or clears what the killed one left.
    if "$bin/zembro-kbc" "$work/no-sources" "$work/out" > /dev/null 2>&1; then
        fail "$i" "a compile without sources succeeded"
    fi
    [[ "$(pair "$work/out")" == "$finished" ]] || fail "$i" "the next compile did not leave a whole pair"
    [[ -z "$(temporaries)" ]] || fail "$i" "temporary files remain after the next compile: $(temporaries)"
    # Back to the old pair for the next kill.
    compile "$work/old-sources" "$work/out" --pictures "$work/old-pictures"
    [[ "$(pair "$work/out")" == "$old" ]] || fail "$i" "a successful compile did not write the old pair"
    [[ -z "$(temporaries)" ]] || fail "$i" "temporary files remain after a successful compile: $(temporaries)"
done
echo "kill-test: compile: $compiles runs, $compileKilled killed while compiling ($leftOld left the old pair," \
    "$leftNew the new, $between between the renames); integrity ok, a whole pair and no temporary file" \
    "after the next compile every time"

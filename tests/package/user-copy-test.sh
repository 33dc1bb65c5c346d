#!/usr/bin/env bash
# Runs the packaged zembro-cli from a read-only unpacked root, as users with their own homes:
# the first run copies the base into the user's data folder, setup and cases work on that copy,
# a second user gets a copy of their own, a newer installed base replaces a copy keeping its
# language and region, a damaged copy is set aside with a message, and nothing under the root
# ever changes. The tests run as root, whom permissions do not stop: the root is compared by a
# checksum listing before and after.
# Usage: user-copy-test.sh PACKAGE_DIR BUILD_BIN_DIR
set -euo pipefail
debs=("$1"/zembro_*_*.deb)
deb="${debs[0]}"
portable="$2"
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

listing() { # the names, modes and contents of everything under a folder
    (cd "$1" && find . -printf '%p %M %s\n' && find . -type f -exec sha256sum {} +) | LC_ALL=C sort
}

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root"
listing "$root" > "$tmp/before"

# One user: a home whose documents folder is named through the XDG user folders.
run() { # root home args...
    local r="$1" h="$2"
    shift 2
    mkdir -p "$h/.config"
    echo 'XDG_DOCUMENTS_DIR="$HOME/Papers"' > "$h/.config/user-dirs.dirs"
    env -i PATH=/usr/bin:/bin HOME="$h" XDG_DATA_HOME="$h/.local/share" XDG_CONFIG_HOME="$h/.config" \
        XDG_DOCUMENTS_DIR="$h/Papers" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen \
        "$r/usr/bin/zembro-cli" "$@"
}
copy_of() { echo "$1/.local/share/Zembro/zembro/ZEMBRO_VII.IB"; }
stored() { sqlite3 "$1" "select group_concat(param_str, ' ') from (select param_str from paramtable where name in ('str_str', 'p_str') order by name desc)"; }

ann="$tmp/ann"
run "$root" "$ann" setup --lang IT --region P_ASIA 2> "$tmp/err" || fail "setup: $(cat "$tmp/err")"
[ -s "$tmp/err" ] && fail "a first run says nothing: $(cat "$tmp/err")"
[ -f "$(copy_of "$ann")" ] && [ -f "$ann/.local/share/Zembro/zembro/IMAGES_VII.IB" ] || fail "no copy made"
[ "$(stored "$(copy_of "$ann")")" = "IT P_ASIA" ] || fail "setup did not land in the copy"
run "$root" "$ann" case --json +1 +2 > "$tmp/installed.json" || fail "case on the copy"

# The same numbers as the portable program on the same setup.
cp "$portable/ZEMBRO_VII.IB" "$tmp/portable.IB"
"$portable/zembro-cli" --kb "$tmp/portable.IB" setup --lang IT --region P_ASIA
"$portable/zembro-cli" --kb "$tmp/portable.IB" case --json +1 +2 > "$tmp/portable.json"
cmp -s "$tmp/installed.json" "$tmp/portable.json" || fail "the installed case differs from the portable one"

# A saved consultation goes into the user's documents folder, made for it.
run "$root" "$ann" consult --json --random --seed 7 save stop > "$tmp/consult.json" || fail "consult"
saved=$(grep -o '"saved":"[^"]*"' "$tmp/consult.json" | cut -d'"' -f4)
[[ "$saved" == "$ann/Papers/Zembro/DIAG"*.xml && -f "$saved" ]] || fail "not saved in the documents: $saved"

# Another user starts from the shipped base, not from the first user's choices.
bob="$tmp/bob"
run "$root" "$bob" case --json > /dev/null || fail "second user's case"
[ "$(stored "$(copy_of "$bob")")" = "EN P_AFRICA" ] || fail "the second user sees $(stored "$(copy_of "$bob")")"
[ "$(stored "$(copy_of "$ann")")" = "IT P_ASIA" ] || fail "the first user's choice changed"

listing "$root" > "$tmp/after"
diff "$tmp/before" "$tmp/after" || fail "the installed tree changed"

# A newer installed base: the copy is replaced at the next start, language and region kept.
newer="$tmp/newer"
cp -a "$root" "$newer"
chmod -R u+w "$newer"
edition=$(sqlite3 "$newer/usr/share/zembro/ZEMBRO_VII.IB" 'PRAGMA user_version')
sqlite3 "$newer/usr/share/zembro/ZEMBRO_VII.IB" "PRAGMA user_version = $((edition + 1))"
run "$newer" "$ann" case --json +1 +2 > "$tmp/newer.json" 2> "$tmp/err" || fail "case after the update"
grep -q "replaced by the newer one" "$tmp/err" || fail "no message for the update: $(cat "$tmp/err")"
[ "$(sqlite3 "$(copy_of "$ann")" 'PRAGMA user_version')" = $((edition + 1)) ] || fail "the copy was not replaced"
[ "$(stored "$(copy_of "$ann")")" = "IT P_ASIA" ] || fail "the update lost the setup: $(stored "$(copy_of "$ann")")"
cmp -s "$tmp/newer.json" "$tmp/portable.json" || fail "the updated copy computes otherwise"

# A damaged copy is set aside under a dated name and replaced, with a message naming both.
head -c 3000 /dev/urandom > "$(copy_of "$bob")"
run "$root" "$bob" case --json > /dev/null 2> "$tmp/err" || fail "case after the damage: $(cat "$tmp/err")"
aside=$(ls "$bob"/.local/share/Zembro/zembro/ZEMBRO_VII.damaged-*.IB)
grep -qF "set aside as $aside" "$tmp/err" && grep -qF "$(copy_of "$bob")" "$tmp/err" ||
    fail "the message does not name both files: $(cat "$tmp/err")"
[ "$(stored "$(copy_of "$bob")")" = "EN P_AFRICA" ] || fail "no fresh copy"

listing "$root" > "$tmp/after"
diff "$tmp/before" "$tmp/after" || fail "the installed tree changed"
echo ok

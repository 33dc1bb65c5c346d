#!/usr/bin/env bash
# After a configure and build: every package configuration the build found (the *_DIR entries of
# the CMake cache) and every library found by a find module that a program links (the *_LIBRARY
# entries that appear in a link line) must come from a package that install-deps.sh names or
# that one of those Depends on, directly or further down; Recommends do not count, since the
# installer leaves them out. A machine that happens to hold a recommended package would
# otherwise hide a missing install step.
# usage: check-deps.sh BUILD_DIR [PACKAGE...]   (packages default to install-deps.sh's list)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: check-deps.sh BUILD_DIR [PACKAGE...]}"
cache="$build/CMakeCache.txt"
shift
[[ -f "$cache" ]] || { echo "check-deps: no $cache; configure first" >&2; exit 2; }
if (($#)); then listed=("$@"); else mapfile -t listed < <("$root/scripts/install-deps.sh" --list); fi

# The listed packages and everything they depend on (Depends and Pre-Depends only).
declare -A allowed=()
while read -r name; do
    allowed["${name%%:*}"]=1
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances "${listed[@]}" 2> /dev/null | sed -n -e 's/^ *\(Pre\)\{0,1\}Depends: //p' -e '/^[^ <]/p' | tr -d '<>')

# The files that stand for what the build used: each package configuration file, each library.
used=()
while IFS='=' read -r key value; do
    [[ "$value" == *NOTFOUND || -z "$value" ]] && continue
    case "$key" in
    *_DIR:PATH)
        [[ "$key" == *INCLUDE_DIR:PATH ]] && continue # a shared folder, owned by many packages
        name="${key%_DIR:PATH}"
        lower="$(echo "$name" | tr '[:upper:]' '[:lower:]')"
        for config in "$value/${name}Config.cmake" "$value/${lower}-config.cmake"; do
            if [[ -f "$config" ]]; then used+=("$config"); break; fi
        done ;;
    *_LIBRARY:FILEPATH)
        # Find modules also record optional libraries nothing links (FindOpenGL's GLU, EGL).
        if grep -rqsF --include=link.txt "$value" "$build/CMakeFiles"; then used+=("$value"); fi ;;
    esac
done < <(grep -E '^[A-Za-z0-9_]+:(PATH|FILEPATH)=' "$cache")

status=0
for file in "${used[@]}"; do
    real="$(readlink -f "$file")"
    owners="$(dpkg -S "$file" 2> /dev/null || dpkg -S "$real" 2> /dev/null || true)"
    if [[ -z "$owners" ]]; then
        echo "check-deps: $file belongs to no package" >&2
        status=1
        continue
    fi
    ok=0
    first=""
    for owner in $(echo "$owners" | sed 's/: .*//' | tr ',' ' '); do
        owner="${owner%%:*}"
        first="${first:-$owner}"
        [[ -n "${allowed[$owner]:-}" ]] && ok=1
    done
    if ((!ok)); then
        echo "check-deps: missing package $first (for $file); add it to scripts/install-deps.sh" >&2
        status=1
    fi
done
((status == 0)) && echo "check-deps: ${#used[@]} configurations and libraries, each from a listed package or its dependencies"
exit "$status"

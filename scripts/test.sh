#!/usr/bin/env bash
# Installs what is missing, builds, checks that the installer names everything the build used,
# and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# What the build used must be installable by install-deps.sh alone on a fresh machine.
"$root/scripts/check-deps.sh" "$root/build"
cd "$root/build"
ctest --output-on-failure -j2

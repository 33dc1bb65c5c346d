#!/usr/bin/env bash
# Builds what is missing and writes build/zembro_<version>_<arch>.deb, then has lintian check it
# (installing lintian first when it is missing). Fails when lintian reports an error.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
rm -f zembro_*.deb
cpack -G DEB --config CPackConfig.cmake
deb=$(ls zembro_*.deb)
if ! command -v lintian > /dev/null; then
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends lintian
fi
lintian --fail-on error "$deb"
echo "$root/build/$deb"

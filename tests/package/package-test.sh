#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks what it holds: exactly the installed
# files, read-only knowledge bases, computed dependencies, and a desktop entry and metainfo
# that the freedesktop validators accept (when they are installed).
# Usage: package-test.sh BUILD_DIR OUT_DIR   (the package is left in OUT_DIR for the next test)
set -euo pipefail
build="$1"
out="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    fail "cpack failed"
}
debs=("$out"/zembro_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single zembro_<version>_<arch>.deb in $out"
deb="${debs[0]}"
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "zembro_${version}_${arch}.deb" ] || fail "package name $(basename "$deb")"

expected="./usr/bin/zembro
./usr/bin/zembro-cli
./usr/bin/zembro-kbc
./usr/share/applications/org.zembro.Zembro.desktop
./usr/share/doc/zembro/changelog.gz
./usr/share/doc/zembro/copyright
./usr/share/icons/hicolor/128x128/apps/org.zembro.Zembro.png
./usr/share/icons/hicolor/256x256/apps/org.zembro.Zembro.png
./usr/share/icons/hicolor/48x48/apps/org.zembro.Zembro.png
./usr/share/icons/hicolor/scalable/apps/org.zembro.Zembro.svg
./usr/share/man/man1/zembro-cli.1.gz
./usr/share/man/man1/zembro-kbc.1.gz
./usr/share/man/man1/zembro.1.gz
./usr/share/metainfo/org.zembro.Zembro.metainfo.xml
./usr/share/zembro/IMAGES_VII.IB
./usr/share/zembro/ZEMBRO_VII.IB"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$files" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$files") >&2 || true
    fail "the package's files differ from the install layout (- expected, + packaged)"
fi
while read -r mode _ _ _ _ path; do
    [[ "$mode" == d* ]] && continue
    case "$path" in
    ./usr/share/zembro/*) [ "$mode" = "-rw-r--r--" ] || fail "$path is $mode, not read-only for users" ;;
    ./usr/bin/*) [ "$mode" = "-rwxr-xr-x" ] || fail "$path is $mode" ;;
    esac
done <<< "$(dpkg-deb -c "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6charts6 libsqlite3-0 libc6; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "section"
[[ "$(dpkg-deb -f "$deb" Maintainer)" == *"<"*"@"*">" ]] || fail "maintainer"

root="$out/root"
dpkg-deb -x "$deb" "$root"
zcat "$root/usr/share/man/man1/zembro-cli.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "zembro-cli(1) has no exit statuses"
if command -v desktop-file-validate > /dev/null; then
    report=$(desktop-file-validate "$root/usr/share/applications/org.zembro.Zembro.desktop" 2>&1) ||
        fail "desktop-file-validate: $report"
    # Hints (two main categories, Education and Science, on purpose) are advice; warnings are not.
    if grep -v ': hint: ' <<< "$report" | grep -q .; then fail "desktop-file-validate: $report"; fi
else
    echo "desktop-file-validate not installed: entry not validated"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.zembro.Zembro.metainfo.xml" ||
        fail "appstreamcli validate"
else
    echo "appstreamcli not installed: metainfo not validated"
fi
echo "ok: $(basename "$deb")"

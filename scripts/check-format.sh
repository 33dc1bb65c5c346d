#!/usr/bin/env bash
# Every C++ file of the project follows the committed .clang-format; prints the first
# differences and fails otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format > /dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2> /tmp/check-format.$$; then
    head -n 40 /tmp/check-format.$$ >&2
    echo "check-format: $(grep -cE '(warning|error): code should be' /tmp/check-format.$$) places differ; run: clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    rm -f /tmp/check-format.$$
    exit 1
fi
rm -f /tmp/check-format.$$
echo "check-format: ${#files[@]} files formatted"

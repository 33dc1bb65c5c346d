#!/usr/bin/env bash
# Installs what is missing, builds, generates the large synthetic knowledge bases and runs the
# benchmarks on them and on the seed base (medians of 5 repetitions). At the end every engine
# figure of a base is printed as a multiple of that base's number-identical floor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
bin="$root/build/bin"
bench="$root/build/bench"
[[ -f "$bench/large/ZEMBRO_VII.IB" ]] ||
    "$bin/zembro-kbc" --synthetic 42 500 1500 20 "$bench/large" --texts-from "$root/knowledge"
[[ -f "$bench/huge/ZEMBRO_VII.IB" ]] ||
    "$bin/zembro-kbc" --synthetic 42 2500 5000 20 "$bench/huge" --texts-from "$root/knowledge"
[[ -f "$bench/10k/ZEMBRO_VII.IB" ]] ||
    "$bin/zembro-kbc" --synthetic 42 10000 20000 20 "$bench/10k" --texts-from "$root/knowledge"
"$bin/zembro-bench" seed="$bin/ZEMBRO_VII.IB" large="$bench/large/ZEMBRO_VII.IB" huge="$bench/huge/ZEMBRO_VII.IB" \
    10k="$bench/10k/ZEMBRO_VII.IB" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"

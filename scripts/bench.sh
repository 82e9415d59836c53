#!/usr/bin/env bash
# Builds the optimised benchmarks, runs them all (medians of five repetitions, interleaved at random)
# and ends with one summary table of our times against each peer's: build/release/bench-summary.md.
# Arguments go to every benchmark (for example --benchmark_filter=composite).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
ov_install_missing

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_BUILD_TESTS=OFF -DOV_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for benchmark in "$build"/bench/ov_bench_*; do
    name="$(basename "$benchmark")"
    echo "== $name"
    "$benchmark" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_out="$results/$name.csv" \
        --benchmark_out_format=csv "$@"
done
summary="$build/bench-summary.md"
bash "$root/scripts/bench-table.sh" "$root/bench/targets.tsv" "$summary" "$results"/*.csv
echo "Summary: $summary"

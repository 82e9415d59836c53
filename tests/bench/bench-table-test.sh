#!/usr/bin/env bash
# The summary table of the benchmarks: medians over single runs, Google Benchmark's suffixes, peers
# that stand for a family of works, targets in file order, works without a peer.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/a.csv" <<'CSV'
Running ./bench
name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message
"blend/normal alpha@ours_mean",5,1.1,1.1,ms,,,,,
"blend/normal alpha@ours_median",5,1.0,1.0,ms,,,,,
"blend/normal alpha@qt argb32p/real_time_median",5,800,800,us,,,,,
"blend/* alpha@memcpy/min_time:0.200_median",5,0.4,0.4,ms,,,,,
"zoom@ours/37",1,2000000,2000000,ns,,,,,
"zoom@qt/37",1,4,4,ms,,,,,
"failed@ours_median",5,1,1,ms,,,,true,"boom"
CSV
cat > "$work/b.csv" <<'CSV'
name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message
"alone, cache hit@ours_median",5,3,3,s,,,,,
CSV
printf '# comment\n^blend/\t^qt\t0.83\n^blend/\t^memcpy$\t2\n^zoom/\t.\t1\n' > "$work/targets.tsv"
bash "$script" "$work/targets.tsv" "$work/out.md" "$work/a.csv" "$work/b.csv"
cat > "$work/expected.md" <<'MD'
| work | ours | peer | peer time | ratio | target |
|---|---:|---|---:|---:|---|
| alone, cache hit | 3 s | — | | | |
| blend/normal alpha | 1 ms | qt argb32p | 800 µs | 1.25 | ≤ 0.83 **missed** |
| blend/normal alpha | 1 ms | memcpy | 400 µs | 2.50 | ≤ 2 **missed** |
| zoom/37 | 2 ms | qt | 4 ms | 0.50 | ≤ 1 met |
MD
diff -u "$work/expected.md" "$work/out.md"

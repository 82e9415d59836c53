#!/usr/bin/env bash
# Writes the summary of benchmark runs as one markdown table: every row named "<work>@ours" beside each
# row of the same work by another contender ("<work>@qt argb32p", "<work>@memcpy", ...), with the ratio
# of our median wall time to theirs (below 1: we are faster) and the target for that pair.
#
#   bench-table.sh TARGETS OUT.md RESULTS.csv...
#
# The results are Google Benchmark CSV files (--benchmark_out_format=csv); medians are taken when the
# runs were repeated. Google Benchmark's own suffixes ("/100", "/threads:2") belong to the work, and
# "/real_time" and the like are dropped. A work with one "*" ("composite/* alpha@memcpy") is a peer
# of every work it matches. TARGETS has one line per target: a regular expression for the work, one for the
# contender, and the largest ratio allowed, separated by tabs; the first matching line counts.
set -euo pipefail
if [ $# -lt 3 ]; then
    echo "usage: $0 TARGETS OUT.md RESULTS.csv..." >&2
    exit 2
fi
targets="$1"
out="$2"
shift 2

awk -F'\t' -v out="$out" '
function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value
}
function shown(t) {
    if (t < 1) return sprintf("%.3g µs", t * 1e3)
    if (t >= 1000) return sprintf("%.3g s", t / 1e3)
    return sprintf("%.3g ms", t)
}
FNR == NR {
    if ($0 ~ /^#/ || NF < 3) next
    nt++; trow[nt] = $1; tpeer[nt] = $2; tmax[nt] = $3
    next
}
FNR == 1 { header = 0 }
/^name,iterations,real_time/ { header = 1; next }
!header || substr($0, 1, 1) != "\"" { next }
{
    # "name",iterations,real_time,cpu_time,time_unit,...; our names hold neither quotes nor commas.
    line = $0
    close_quote = index(substr(line, 2), "\"")
    name = substr(line, 2, close_quote - 1)
    split(substr(line, close_quote + 3), f, ",")
    if (f[8] == "true") next # error_occurred
    median = 0
    if (name ~ /_median$/) { name = substr(name, 1, length(name) - 7); median = 1 }
    else if (name ~ /_(mean|stddev|cv)$/) next
    at = 0
    for (i = length(name); i > 0; i--) if (substr(name, i, 1) == "@") { at = i; break }
    if (!at) next
    work = substr(name, 1, at - 1); who = substr(name, at + 1)
    slash = index(who, "/")
    if (slash) {
        suffix = substr(who, slash); who = substr(who, 1, slash - 1)
        gsub(/\/(real_time|process_time|manual_time|min_time:[^\/]*|iterations:[^\/]*|repeats:[^\/]*)/, "", suffix)
        work = work suffix
    }
    key = work SUBSEP who
    # A median outranks a single run of the same row.
    if ((key in time) && !median && (key in isMedian)) next
    if (!(work in seen)) { seen[work] = 1; nw++; works[nw] = work }
    if (!(key in time)) { np[work]++; peers[work, np[work]] = who }
    time[key] = ms(f[2], f[4])
    if (median) isMedian[key] = 1
}
END {
    # Peers that stand for a whole family of works.
    for (w = 1; w <= nw; w++) {
        star = index(works[w], "*")
        if (!star) continue
        head = substr(works[w], 1, star - 1); tail = substr(works[w], star + 1)
        for (v = 1; v <= nw; v++) {
            work = works[v]
            if (v == w || index(work, "*") || length(work) < length(head) + length(tail)) continue
            if (substr(work, 1, length(head)) != head || substr(work, length(work) - length(tail) + 1) != tail) continue
            for (p = 1; p <= np[works[w]]; p++) {
                who = peers[works[w], p]
                if ((work SUBSEP who) in time) continue
                time[work, who] = time[works[w], who]
                np[work]++; peers[work, np[work]] = who
            }
        }
    }
    # Works in name order, so that each family stays together.
    for (i = 2; i <= nw; i++)
        for (j = i; j > 1 && works[j - 1] > works[j]; j--) { t = works[j]; works[j] = works[j - 1]; works[j - 1] = t }
    print "| work | ours | peer | peer time | ratio | target |" > out
    print "|---|---:|---|---:|---:|---|" > out
    for (w = 1; w <= nw; w++) {
        work = works[w]
        if (!((work SUBSEP "ours") in time)) continue
        ours = time[work, "ours"]
        printed = 0
        for (p = 1; p <= np[work]; p++) {
            who = peers[work, p]
            if (who == "ours") continue
            peer = time[work, who]
            ratio = peer > 0 ? ours / peer : 0
            target = ""
            for (t = 1; t <= nt; t++)
                if (work ~ trow[t] && who ~ tpeer[t]) {
                    target = sprintf("≤ %s %s", tmax[t], ratio <= tmax[t] + 0 ? "met" : "**missed**")
                    break
                }
            printf "| %s | %s | %s | %s | %.2f | %s |\n", work, shown(ours), who, shown(peer), ratio, target > out
            printed = 1
        }
        if (!printed) printf "| %s | %s | — | | | |\n", work, shown(ours) > out
    }
}
' "$targets" "$@"

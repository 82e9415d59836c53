#!/usr/bin/env bash
# A real fuzzing run of one target: scripts/fuzz.sh TARGET [SECONDS] [MAX_LEN]
# Builds the libFuzzer programs with clang and the sanitizers into build/fuzz, then fuzzes TARGET for
# SECONDS (600) with inputs up to MAX_LEN bytes (1 MB by default, so that size-driven faults are within
# reach from the first mutation on, beside the short saved inputs it starts from). It works on a copy of the
# saved corpus; crashes land in build/fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target: conversions, raw_record, rtf_reader, rtf_engine, text_layer, layer_stream, layer_properties, png_decode or jpeg_decode}
seconds=${2:-600}
max_len=${3:-1048576}
corpus=$target
case "$target" in rtf_engine | text_layer) corpus=rtf_reader ;; esac
if [ ! -f build/fuzz/CMakeCache.txt ]; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DOV_FUZZ=ON -DOV_SANITIZE=address,undefined
fi
cmake --build build/fuzz --target "${target}_fuzz"
work=build/fuzz/corpus/$target
artifacts=build/fuzz/artifacts/$target
mkdir -p "$work" "$artifacts"
cp -n "fuzz/corpus/$corpus"/* "$work"/
QT_QPA_PLATFORM=offscreen "build/fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" \
    -len_control=0 -rss_limit_mb=4096 -timeout=60 -artifact_prefix="$artifacts/" -print_final_stats=1 "$work"

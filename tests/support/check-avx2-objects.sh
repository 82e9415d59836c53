#!/bin/sh
# The AVX2 objects define their kernels in ov::avx2 and nothing the linker could share with plain code
# (weak inline functions or template instances, built with AVX2 instructions, could be picked for every
# caller and fail on processors without AVX2). Arguments: the library's object files.
status=0
found=0
for object in "$@"; do
    case "$object" in *_avx2.cpp.o) ;; *) continue ;; esac
    found=1
    shared=$(nm -C --defined-only "$object" | awk '$2 ~ /^[WVuT]$/' | grep -v " T ov::avx2::")
    if [ -n "$shared" ]; then
        echo "$object defines code outside ov::avx2 or shared with other objects:"
        echo "$shared"
        status=1
    fi
done
[ "$found" = 1 ] || { echo "no AVX2 objects given"; exit 1; }
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds with address and undefined-behaviour sanitizers and runs every test:
# unit, widget (offscreen) and end-to-end (the real program under Xvfb). A second run is incremental.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
ov_install_missing

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=address,undefined \
    -DOV_BUILD_TESTS=ON >/dev/null
cmake --build "$build"
# The optimised program as the run command builds it, and the benchmarks, so that a break there shows
# here too.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_BUILD_TESTS=OFF \
    -DOV_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build/release"

# The installed package as another program uses it: install into a temporary folder, build a small
# consumer with find_package(Ovralux) against it, and run it.
package="$(mktemp -d)"
trap 'rm -rf "$package"' EXIT
cmake --install "$root/build/release" --prefix "$package/prefix" >/dev/null
cmake -S "$root/tests/package" -B "$package/build" -G Ninja -DCMAKE_PREFIX_PATH="$package/prefix" >/dev/null
cmake --build "$package/build"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$package" "$package/build/consumer"
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)")

# The graphics tests once more on the plain kernels only, as a processor without AVX2 or a build
# without OV_SIMD runs them.
plain="$root/build/plain"
cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=address,undefined -DOV_SIMD=OFF \
    -DOV_BUILD_TESTS=ON >/dev/null
cmake --build "$plain" --target ov_graphics_tests
QT_QPA_PLATFORM=offscreen "$plain/tests/ov_graphics_tests"

# The threaded code once more under ThreadSanitizer: the worker pool and the resampling and rotation
# that run on it.
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=thread -DOV_BUILD_TESTS=ON >/dev/null
cmake --build "$tsan" --target ov_platform_tests ov_graphics_tests
"$tsan/tests/ov_platform_tests" --gtest_filter='WorkerPool.*'
QT_QPA_PLATFORM=offscreen "$tsan/tests/ov_graphics_tests" --gtest_filter='Resample.*:Rotate.*'


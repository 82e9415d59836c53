#!/usr/bin/env bash
# Installs what is missing, builds an optimised ovralux and starts it. Without a display it runs on a
# virtual one, saves a screenshot of the window and prints its path; Ctrl+C stops it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
ov_install_missing

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_BUILD_TESTS=OFF -DOV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target ovralux
program="$build/shell/ovralux"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$build/xdg-runtime"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi

display=""
for n in $(seq 90 189); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "No free display number for Xvfb" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY="$display" "$program" &
program_pid=$!

for _ in $(seq 300); do
    DISPLAY="$display" xdotool search --name '^Main form$' >/dev/null 2>&1 && break
    kill -0 "$program_pid" 2>/dev/null || { echo "ovralux ended before its window appeared" >&2; exit 1; }
    sleep 0.1
done
sleep 1
shot="$build/screenshot.png"
DISPLAY="$display" import -window root -crop 1280x1024+0+0 "$shot"
echo "ovralux is running on the virtual display $display (no screen attached)."
echo "Screenshot: $shot"
echo "Press Ctrl+C to stop."
wait "$program_pid"

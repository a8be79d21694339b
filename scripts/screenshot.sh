#!/bin/sh
# docs/screenshot.png: the real main window after it recognised one demo
# plate, and docs/curve.png: the training curve of the demo's MLP2 training
# run in the real window, both drawn on a virtual X server. Builds what is
# missing, installs Xvfb when it is missing (Debian), and works in fresh
# copies of demo/.
# Usage: scripts/screenshot.sh [PLATE_DIR_IN_DEMO]   (default plates/05)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMOR_BUILD_DIR:-$root/build-release}
case $build in /*) ;; *) build=$PWD/$build ;; esac
plate=${1:-plates/05}

if ! command -v Xvfb >/dev/null; then
    [ "$(id -u)" -eq 0 ] && sudo= || sudo=sudo
    $sudo apt-get install -y -q xvfb >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" velmor-shot >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$root/demo" "$work/demo"
cp -r "$root/demo" "$work/training"

# The first free display number from 99 up.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
tries=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done

first=$(ls "$work/demo/$plate" | head -n 1)
(cd "$work/demo" && DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/tools/velmor-shot" "$plate/$first" "$work/shot.png")
(cd "$work/training" && DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/tools/velmor-shot" --curve "$work/curve.png")
mkdir -p "$root/docs"
# Few colours: keep the committed pictures small.
for name in screenshot curve; do
    from=$work/shot.png
    [ "$name" = curve ] && from=$work/curve.png
    if command -v convert >/dev/null; then
        convert "$from" -strip -colors 64 "PNG8:$root/docs/$name.png"
    else
        cp "$from" "$root/docs/$name.png"
    fi
done
echo "wrote docs/screenshot.png and docs/curve.png"

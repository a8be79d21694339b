#!/bin/sh
# docs/screenshot.png: the real main window after it recognised one demo
# plate, drawn on a virtual X server. Builds what is missing, installs Xvfb
# when it is missing (Debian), and works in a fresh copy of demo/.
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

# The first free display number from 99 up.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
tries=0
until [ -e "/tmp/.X11-unix/X$display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 50 ] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done

first=$(ls "$work/demo/$plate" | head -n 1)
(cd "$work/demo" && DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/tools/velmor-shot" "$plate/$first" "$work/shot.png")
mkdir -p "$root/docs"
# Few colours: keep the committed picture small.
if command -v convert >/dev/null; then
    convert "$work/shot.png" -strip -colors 64 "PNG8:$root/docs/screenshot.png"
else
    cp "$work/shot.png" "$root/docs/screenshot.png"
fi
echo "wrote docs/screenshot.png"

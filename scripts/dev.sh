#!/usr/bin/env bash
# Set-up, build and run for a fresh Debian 12 machine.
#   scripts/dev.sh run    install what is missing, build, start the window in a
#                         fresh copy of demo/, removed when the window closes
#   scripts/dev.sh check  install what is missing, build, run every test once
#   scripts/dev.sh test   install what is missing, build, run every test, then
#                         again under AddressSanitizer and UndefinedBehaviorSanitizer,
#                         then every fuzz harness for about a minute
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(cmake ninja-build g++ clang qt6-base-dev qt6-svg-dev googletest libgtest-dev libbenchmark-dev libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev libopencv-imgcodecs-dev opencv-data qt6-image-formats-plugins fonts-dejavu-core fonts-dejavu-extra fonts-lato fonts-hack fonts-crosextra-carlito fonts-cantarell fonts-noto-core fonts-noto-extra fonts-liberation2 fonts-league-spartan fonts-b612 fonts-inter fonts-oxygen fonts-manrope fonts-liberation fonts-urw-base35 fonts-open-sans fonts-roboto-unhinted fonts-paratype fonts-freefont-ttf)

source "$ROOT/scripts/packages.sh"

build() {  # build DIR [cmake options...]
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

run_tests() {  # run_tests DIR
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}

case "${1:-}" in
run)
    install_missing "${PACKAGES[@]}"
    build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "velmor: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
        echo "Start it from a desktop session, or use build/cli/velmor-cli for headless work." >&2
        exit 1
    fi
    # The program writes into its working directory: give it a fresh copy of
    # the demo so the checkout stays clean, and take the copy away when the
    # window closes, however it ends.
    work="$(mktemp -d "${TMPDIR:-/tmp}/velmor-demo.XXXXXX")"
    trap 'rm -rf -- "$work"' EXIT
    # A signal ends the script only once the window has closed, so the copy
    # is never taken from under a running window.
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    cp -R "$ROOT/demo/." "$work/"
    echo "Working directory: $work (a copy of demo/, removed when the window closes)"
    cd "$work"
    "$ROOT/build/app/velmor"
    ;;
check)
    install_missing "${PACKAGES[@]}"
    build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
    run_tests "$ROOT/build"
    ;;
test)
    install_missing "${PACKAGES[@]}"
    build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
    run_tests "$ROOT/build"
    build "$ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVELMOR_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS=suppressions="$ROOT/scripts/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests "$ROOT/build-sanitize"
    # Every reader of outside input under libFuzzer, about a minute in all.
    "$ROOT/scripts/fuzz.sh" 60
    ;;
*)
    echo "usage: scripts/dev.sh run|check|test" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang, address and
# undefined-behaviour sanitizers (in build-fuzz/), and runs each over a copy
# of its seed corpus for its share of the time.
#   scripts/fuzz.sh [SECONDS_TOTAL]   default 60
# A fixed seed (FUZZ_SEED, default 1) makes each run walk the same inputs, so
# CI does not fail one day on a path it happened to try; long hunts set another.
# Prints "harness: N executions, K findings" per harness and fails when any
# harness finds a crash, a leak, a timeout or a broken invariant; the input
# that did it is kept in build-fuzz/findings/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
TOTAL="${1:-60}"
HARNESSES=(description weights pattern_file projection_file text_items propagation picture any_format_picture plate_syntax plate_cutter training_fields)
PACKAGES=(cmake ninja-build clang libclang-rt-14-dev qt6-base-dev googletest libgtest-dev libopencv-core-dev libopencv-imgproc-dev)

if ! [[ "$TOTAL" =~ ^[0-9]+$ ]] || [ "$TOTAL" -lt "${#HARNESSES[@]}" ]; then
    echo "usage: scripts/fuzz.sh [SECONDS_TOTAL]  (at least one second per harness: ${#HARNESSES[@]})" >&2
    exit 2
fi

source "$ROOT/scripts/packages.sh"

install_missing "${PACKAGES[@]}"
started=$SECONDS
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMOR_FUZZ=ON -DVELMOR_SANITIZE=OFF -DVELMOR_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" --target fuzzers
built=$SECONDS
echo "fuzz: harnesses built in $((built - started)) s"

# The readers that take paths work on files in a scratch directory; memory
# is the quickest place for it.
scratch="$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/velmor-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

findings_dir="$BUILD/findings"
mkdir -p "$findings_dir"
count=${#HARNESSES[@]}
failed=0
for i in "${!HARNESSES[@]}"; do
    name="${HARNESSES[$i]}"
    # The seconds that do not divide evenly go to the first harnesses.
    share=$((TOTAL / count + (i < TOTAL % count ? 1 : 0)))
    corpus="$BUILD/corpus/$name"
    mkdir -p "$corpus"
    cp -n "$ROOT/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
    log="$BUILD/fuzz-$name.log"
    rc=0
    "$BUILD/fuzz/fuzz_$name" "$corpus" -max_total_time="$share" -print_final_stats=1 -seed="${FUZZ_SEED:-1}" \
        -timeout=20 -rss_limit_mb=3072 \
        -artifact_prefix="$findings_dir/$name-" >"$log" 2>&1 || rc=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$rc" -eq 0 ]; then
        echo "$name: ${executions:-0} executions, 0 findings"
    else
        failed=$((failed + 1))
        echo "$name: ${executions:-0} executions, 1 finding (exit $rc)"
        grep -E "^==[0-9]+==ERROR|SUMMARY|invariant does not hold|runtime error|Test unit written" "$log" | head -8 |
            sed 's/^/    /'
        echo "    full log: $log"
    fi
done
echo "fuzz: ran in $((SECONDS - built)) s, $((SECONDS - started)) s with the build"
echo "fuzz: $count harnesses, $failed with findings"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Long batch runs of the command-line tool on generated data: `plates` over
# SMALL and LARGE plate directories and `classify` over SMALL and LARGE
# pictures, each with its peak resident memory, then one small `plates` run
# under valgrind's leak check.
#   scripts/stress.sh [SMALL LARGE]   default 1000 5000
# Uses $VELMOR_CLI when set, else builds velmor-cli (Release) in build-stress/.
# Fails when a run fails, a report misses plates or pictures, the peak memory
# of the large run exceeds the small one's by more than 10% or 8 MiB, or
# valgrind finds a definite leak.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SMALL="${1:-1000}"
LARGE="${2:-5000}"
PACKAGES=(time valgrind python3)

if ! [[ "$SMALL" =~ ^[0-9]+$ && "$LARGE" =~ ^[0-9]+$ ]] || [ "$SMALL" -lt 1 ] || [ "$LARGE" -le "$SMALL" ]; then
    echo "usage: scripts/stress.sh [SMALL LARGE]  (counts, SMALL < LARGE)" >&2
    exit 2
fi

source "$ROOT/scripts/packages.sh"
install_missing "${PACKAGES[@]}"

CLI="${VELMOR_CLI:-}"
if [ -z "$CLI" ]; then
    cmake -S "$ROOT" -B "$ROOT/build-stress" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_BENCHMARKS=OFF >/dev/null
    cmake --build "$ROOT/build-stress" --target velmor-cli
    CLI="$ROOT/build-stress/cli/velmor-cli"
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmor-stress.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
printf '#3\n640\n64\n38\n' >mlp_s
printf '#3\n52\n20\n10\n' >mlp2_s.txt
mkdir klasifikacija
"$CLI" -C "$WORK" init-weights
# Recognition needs the trained set; what the weights are does not matter here.
cp w12f.mlp trained_w12f.mlp
cp w23f.mlp trained_w23f.mlp

python3 "$ROOT/scripts/make_plates.py" "$WORK" "$SMALL" "$LARGE"

# run LABEL COUNT COMMAND...: peak memory and time of one run; checks that its
# report covers every plate or picture.
declare -A PEAK
run() {
    local label="$1" count="$2"
    shift 2
    local stats="$WORK/time.txt" out="$WORK/out.txt"
    if ! /usr/bin/time -v -o "$stats" "$@" >"$out" 2>"$WORK/err.txt"; then
        echo "stress: $label failed:" >&2
        cat "$WORK/err.txt" >&2
        exit 1
    fi
    local kib seconds covered
    kib=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$stats")
    seconds=$(sed -n 's/^\tElapsed (wall clock) time (h:mm:ss or m:ss): //p' "$stats")
    case "$label" in
    plates*) covered=$(grep -cE '^[0-9]+ : ' "$out" || true) ;;
    classify*) covered=$(awk -F'    :    ' 'NF == 2 { s += $2 } END { print s + 0 }' "$out") ;;
    esac
    if [ "$covered" -ne "$count" ]; then
        echo "stress: $label covered $covered of $count" >&2
        exit 1
    fi
    PEAK[$label]=$kib
    printf '%-16s %6d  peak RSS %8d KiB  %s\n' "$label" "$count" "$kib" "$seconds"
}

echo "command           count  peak memory           wall time"
run "plates $SMALL" "$SMALL" "$CLI" -C "$WORK" plates "$WORK/plates-$SMALL"
run "plates $LARGE" "$LARGE" "$CLI" -C "$WORK" plates "$WORK/plates-$LARGE"
run "classify $SMALL" "$SMALL" "$CLI" -C "$WORK" classify "$WORK/pictures-$SMALL"
run "classify $LARGE" "$LARGE" "$CLI" -C "$WORK" classify "$WORK/pictures-$LARGE"

status=0
for cmd in plates classify; do
    small=${PEAK["$cmd $SMALL"]} large=${PEAK["$cmd $LARGE"]}
    growth=$((large - small))
    per_item=$((growth * 1024 / (LARGE - SMALL)))
    echo "$cmd: $((LARGE - SMALL)) more items, peak memory $growth KiB higher ($per_item bytes per item)"
    if [ "$growth" -gt $((small / 10)) ] && [ "$growth" -gt 8192 ]; then
        echo "stress: $cmd grows with the number of items" >&2
        status=1
    fi
done

# A leak shows as definitely lost blocks at exit; Qt's and the C library's
# one-time allocations are still reachable and not counted.
mkdir "$WORK/leak"
for p in $(seq -f '%05g' 0 19); do cp -r "$WORK/plates-$SMALL/$p" "$WORK/leak/"; done
if valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=3 \
    --log-file="$WORK/valgrind.txt" "$CLI" -C "$WORK" plates "$WORK/leak" >/dev/null 2>&1; then
    echo "valgrind, plates over 20 plates:"
    grep -E "definitely lost:|indirectly lost:|ERROR SUMMARY:" "$WORK/valgrind.txt" | sed 's/^==[0-9]*== */    /'
else
    echo "stress: valgrind found a problem:" >&2
    cat "$WORK/valgrind.txt" >&2
    status=1
fi
exit "$status"

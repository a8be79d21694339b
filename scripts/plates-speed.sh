#!/usr/bin/env bash
# Time of `velmor-cli plates` over COUNT generated plate directories against
# the time of merely reading every picture file of them, in one run.
#   scripts/plates-speed.sh [COUNT]   default 1000
# Uses $VELMOR_CLI when set, else builds velmor-cli (Release) in build-stress/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
COUNT="${1:-1000}"

CLI="${VELMOR_CLI:-}"
if [ -z "$CLI" ]; then
    cmake -S "$ROOT" -B "$ROOT/build-stress" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_BENCHMARKS=OFF >/dev/null
    cmake --build "$ROOT/build-stress" --target velmor-cli >/dev/null
    CLI="$ROOT/build-stress/cli/velmor-cli"
fi

WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmor-speed.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
printf '#3\n640\n64\n38\n' >"$WORK/mlp_s"
"$CLI" -C "$WORK" init-weights >/dev/null
cp "$WORK/w12f.mlp" "$WORK/trained_w12f.mlp"
cp "$WORK/w23f.mlp" "$WORK/trained_w23f.mlp"
python3 "$ROOT/scripts/make_plates.py" "$WORK" "$COUNT"

# Warm the page cache, so both runs read from memory.
cat "$WORK/plates-$COUNT"/*/*.bmp >/dev/null

seconds() {  # seconds COMMAND...: wall time of the command, best of three
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

read_all() { find "$WORK/plates-$COUNT" -name '*.bmp' -exec cat {} + >/dev/null; }
read_time=$(seconds read_all)
plates_time=$(seconds "$CLI" -C "$WORK" plates "$WORK/plates-$COUNT")
printf 'reading %d plates (%d pictures): %.3f s\n' "$COUNT" $((COUNT * 9)) "$read_time"
printf 'velmor-cli plates:                 %.3f s\n' "$plates_time"
awk -v p="$plates_time" -v r="$read_time" 'BEGIN { printf "ratio: %.2f\n", p / r }'

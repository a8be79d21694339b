#!/usr/bin/env bash
# User time of `velmor-cli train` per epoch, for 640-64-38 and 640-128-38 on
# 760 character-like samples (a sparse prototype per class, 12 pixels flipped
# in each sample): runs of 20 and 80 epochs, the difference over 60 epochs
# leaves out start-up, loading and saving. Median of RUNS runs each.
#   scripts/train-speed.sh [RUNS]   default 3
# Uses $VELMOR_CLI when set, else build/cli/velmor-cli.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${1:-3}"
CLI="${VELMOR_CLI:-$ROOT/build/cli/velmor-cli}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/velmor-train-speed.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

make_dir() {  # make_dir DIR HIDDEN
    python3 - "$1" "$2" <<'PY'
import os, random, sys
work, hidden = sys.argv[1], int(sys.argv[2])
rng = random.Random(20240612)
for d in ("data", "test"):
    os.makedirs(os.path.join(work, d), exist_ok=True)
open(os.path.join(work, "mlp_s"), "w").write("#3\n640\n%d\n38\n" % hidden)
def write(proto, d, name):
    s = proto[:]
    for _ in range(12):
        s[rng.randrange(640)] ^= 1
    text = "".join(str(v) + (" \n" if i % 20 == 19 else " ") for i, v in enumerate(s))
    open(os.path.join(work, d, name), "w").write(text)
for c in range(38):
    proto = [1 if rng.random() < 0.15 else 0 for _ in range(640)]
    for n in range(20):
        write(proto, "data", "%d_%d.txt" % (c, n))
    for n in range(10):
        write(proto, "test", "%d_%d.txt" % (c, n))
PY
    "$CLI" -C "$1" init-weights >/dev/null
}

user_seconds() {  # user_seconds DIR EPOCHS: median user time of RUNS runs
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -f '%U' "$CLI" -C "$1" train --samples 20 --epochs "$2" 2>&1 >/dev/null | tail -1
    done | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

for hidden in 64 128; do
    make_dir "$WORK/$hidden" "$hidden"
    short=$(user_seconds "$WORK/$hidden" 20)
    long=$(user_seconds "$WORK/$hidden" 80)
    awk -v h="$hidden" -v s="$short" -v l="$long" 'BEGIN {
        printf "640-%d-38: 20 epochs %.2f s, 80 epochs %.2f s, %.1f ms per epoch\n", h, s, l, (l - s) / 60 * 1000 }'
done

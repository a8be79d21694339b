#!/bin/bash
# Kills `train` and `init-weights` at random instants and checks, after the
# next command that reads the weight set, that the pair on disk is one whole
# pair (the old or a new one), never the hidden layer of one beside the
# output layer of another.
# Usage: tools/kill-test.sh [BUILD_DIR [RUNS]]
# Prints one line per run and the figures at the end; exits 1 on a mixed pair.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-100}
cli=$build/cli/velmor-cli
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Training starts from the initial set, so the two commands get a working
# directory each: a killed init-weights never changes what training makes.
cp -r "$root/demo" "$work/train"
cp -r "$root/demo" "$work/init"
w=$work/train
picture=$root/demo/pictures/$(ls "$root/demo/pictures" | head -n 1)

pair_hash() { cat "$w/$1" | md5sum | cut -c1-8; }
state() { echo "$(pair_hash "$1")-$(pair_hash "$2")"; }

# The runs alternate between two parameter sets (two seeds), so that every
# whole pair a run can leave is known beforehand.
train_args() { echo "train --epochs 20 --rate 0.$((4 + $1))"; }
init_args() { echo "init-weights --force --seed $((1 + $1))"; }

declare -A whole_train whole_init
whole_train[$(w=$work/train state trained_w12f.mlp trained_w23f.mlp)]=old
whole_init[$(w=$work/init state w12f.mlp w23f.mlp)]=old
ms_now() { date +%s%3N; }
declare -A duration
for k in 0 1; do
    ref=$work/ref$k
    cp -r "$root/demo" "$ref"
    start=$(ms_now)
    "$cli" -C "$ref" $(train_args $k) >/dev/null 2>&1 || { echo "reference train failed"; exit 2; }
    duration[train$k]=$(($(ms_now) - start))
    start=$(ms_now)
    "$cli" -C "$ref" $(init_args $k) >/dev/null 2>&1 || { echo "reference init-weights failed"; exit 2; }
    duration[init$k]=$(($(ms_now) - start))
    whole_train[$(w=$ref state trained_w12f.mlp trained_w23f.mlp)]=new$k
    whole_init[$(w=$ref state w12f.mlp w23f.mlp)]=new$k
    rm -rf "$ref"
done
echo "reference runs: train ${duration[train0]} ms, init-weights ${duration[init0]} ms"

mixed=0 interrupted=0 completed=0 finished=0
for ((i = 1; i <= runs; i++)); do
    k=$((RANDOM % 2))
    if ((i % 2)); then kind=train; args=$(train_args $k); else kind=init; args=$(init_args $k); fi
    w=$work/$kind
    # Any instant of the run, the last tenth (where the pair is put in place)
    # as likely as the rest together.
    d=${duration[$kind$k]}
    if ((RANDOM % 2)); then delay=$((RANDOM * d / 32768)); else delay=$((d * 9 / 10 + RANDOM * d / 5 / 32768)); fi
    "$cli" -C "$w" $args >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL $pid 2>/dev/null
    wait $pid 2>/dev/null
    status=$?
    if ((status == 0)); then ((finished++)); fi
    record=no
    if ls "$w" | grep -q '\.commit$'; then record=yes; ((interrupted++)); fi
    # The next command that reads the set.
    if [ $kind = train ]; then
        "$cli" -C "$w" plate "$w/plates/01" >/dev/null 2>&1
        s=$(state trained_w12f.mlp trained_w23f.mlp)
        verdict=${whole_train[$s]:-MIXED}
    else
        "$cli" -C "$w" recognize --weights initial "$picture" >/dev/null 2>&1
        s=$(state w12f.mlp w23f.mlp)
        verdict=${whole_init[$s]:-MIXED}
    fi
    [ $record = yes ] && ! ls "$w" | grep -q '\.commit$' && ((completed++))
    [ "$verdict" = MIXED ] && ((mixed++))
    printf '%3d %-5s killed at %5d ms of %5d: exit %3d, record left %-3s -> pair %s\n' \
        "$i" $kind $delay "$d" $status $record "$verdict"
done
leftovers=$(ls "$work/train" "$work/init" | grep -c -e '\.tmp-' -e '\.old-')
echo "runs: $runs  killed mid-commit (record left): $interrupted  completed by the next command: $completed" \
     " finished before the kill: $finished  mixed pairs: $mixed  leftover temporary files: $leftovers"
((mixed == 0))

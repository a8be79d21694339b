#!/bin/sh
# Share of rendered plate pictures (held-out faces) that the program reads
# exactly, per difficulty, without and with the syntax check, and the share
# where the cutter finds the right number of characters.
# Usage: plate-pictures-accuracy.sh VELMOR_CLI VELMOR_GEN WORKDIR [COUNT [SEED]]
# COUNT pictures per difficulty (default 100); the network is WORKDIR's trained set.
set -eu
[ $# -ge 3 ] && [ $# -le 5 ] || { echo "usage: $0 VELMOR_CLI VELMOR_GEN WORKDIR [COUNT [SEED]]" >&2; exit 2; }
cli=$1 gen=$2 work=$3 count=${4:-100} seed=${5:-1250}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$gen" --seed "$seed" --count "$count" "$scratch/set" plate-pictures
# Plate commands read the network only; a copy keeps the real directory out of it.
mkdir "$scratch/work"
cp "$work"/mlp_s "$work"/mlp2_s.txt "$work"/trained_w12f.mlp "$work"/trained_w23f.mlp "$scratch/work/"
echo "| difficulty | pictures | right character count | read exactly | read exactly with the syntax check |"
echo "|---|---|---|---|---|"
for set in clean photo hard; do
    total=0 counted=0 exact=0 checked=0
    while IFS= read -r line; do
        name=${line%% : *} rest=${line#* : }
        code=${rest%% : *} reg=${rest#* : }
        picture="$scratch/set/plate-pictures/$set/$name"
        rm -rf "$scratch/cut"
        # segment splits characters run together with the trained set, as plate does.
        if "$cli" -C "$scratch/work" segment "$picture" "$scratch/cut" >/dev/null 2>&1; then
            ncode=$(find "$scratch/cut" -name 'd*.bmp' | wc -l)
            nreg=$(find "$scratch/cut" -name '*.bmp' ! -name 'd*' | wc -l)
            # Character counts in characters, not bytes: the caron letters are two bytes in UTF-8.
            [ "$ncode" -eq "$(printf %s "$code" | wc -m)" ] && [ "$nreg" -eq "$(printf %s "$reg" | wc -m)" ] &&
                counted=$((counted + 1))
        fi
        [ "$("$cli" -C "$scratch/work" plate "$picture" 2>/dev/null)" = "$code : $reg" ] && exact=$((exact + 1))
        [ "$("$cli" -C "$scratch/work" plate "$picture" --syntax 2>/dev/null)" = "$code : $reg" ] &&
            checked=$((checked + 1))
        total=$((total + 1))
    done <"$scratch/set/plate-pictures/$set/expected.txt"
    share() { awk "BEGIN{printf \"%.1f %%\", 100*$1/$total}"; }
    echo "| $set | $total | $(share $counted) | $(share $exact) | $(share $checked) |"
done

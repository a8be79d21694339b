#!/bin/sh
# The held-out benchmark: characters and plates of the faces that training
# never sees, in every layout that cutting tools produce, clean and degraded,
# read by the trained network of a working directory. Prints one table, then
# the most frequent confusions over all character sets.
# Usage: held-out-benchmark.sh VELMOR_CLI VELMOR_GEN WORKDIR
set -eu
[ $# -eq 3 ] || { echo "usage: $0 VELMOR_CLI VELMOR_GEN WORKDIR" >&2; exit 2; }
cli=$1 gen=$2 work=$3
# Its own seed, so that no training set made with the generator's default
# seed shares a picture with it.
seed=4711
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$gen" --held-out --seed "$seed" --samples 20 --bench-plates 50 "$scratch/bench" benchmark
# The plate command writes its report into the working directory; a copy
# keeps the real one clean.
mkdir "$scratch/work"
cp "$work"/mlp_s "$work"/mlp2_s.txt "$work"/trained_w12f.mlp "$work"/trained_w23f.mlp "$scratch/work/"

percent() { awk "BEGIN{printf \"%.1f %%\", 100*$1/$2}"; }
# Plates of a set read exactly, with the syntax check when $2 is --syntax.
exact_plates() {
    "$cli" -C "$scratch/work" plates "$scratch/bench/plates/$1" $2 | tail -n +4 >"$scratch/read.txt"
    grep -cxFf "$scratch/bench/plates/$1/expected.txt" "$scratch/read.txt" || true
}

echo "| layout | clean characters | degraded characters | clean plates exact (with / without syntax check) | degraded plates exact (with / without) |"
echo "|---|---|---|---|---|"
all_right=0 all_total=0 plates_syntax=0 plates_plain=0 plates_total=0
for layout in stretched fitted small off-centre; do
    row="| $layout"
    plate_cells=""
    for kind in clean degraded; do
        set_name="$layout-$kind"
        "$cli" -C "$scratch/work" evaluate "$scratch/bench/characters/$set_name" >"$scratch/$set_name.txt"
        right=$(sed -n 's/^accuracy: \([0-9]*\) of \([0-9]*\).*/\1/p' "$scratch/$set_name.txt")
        total=$(sed -n 's/^accuracy: \([0-9]*\) of \([0-9]*\).*/\2/p' "$scratch/$set_name.txt")
        all_right=$((all_right + right)) all_total=$((all_total + total))
        row="$row | $(percent "$right" "$total")"
        plates=$(wc -l <"$scratch/bench/plates/$set_name/expected.txt")
        with=$(exact_plates "$set_name" --syntax)
        without=$(exact_plates "$set_name" "")
        plates_syntax=$((plates_syntax + with)) plates_plain=$((plates_plain + without)) plates_total=$((plates_total + plates))
        plate_cells="$plate_cells | $with / $without of $plates"
    done
    echo "$row$plate_cells |"
done
echo "| all | $(percent "$all_right" "$all_total") of $all_total characters | | $(percent "$plates_syntax" "$plates_total") / $(percent "$plates_plain" "$plates_total") of $plates_total plates | |"
echo
echo "most frequent confusions over all character sets:"
cat "$scratch"/*-clean.txt "$scratch"/*-degraded.txt | sed -n 's/^  \(.* read as .*\): \([0-9]*\)$/\2\t\1/p' |
    awk -F'\t' '{n[$2]+=$1} END{for (k in n) print n[k] "\t" k}' | sort -k1,1nr -k2 | head -15 |
    awk -F'\t' '{print "  " $2 ": " $1}'

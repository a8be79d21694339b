#!/bin/sh
# Share of the held-out faces' test samples that the trained network of a
# working directory names right, counted by the program's own sample
# classification. Usage: held-out-accuracy.sh VELMOR_CLI VELMOR_GEN WORKDIR
set -eu
[ $# -eq 3 ] || { echo "usage: $0 VELMOR_CLI VELMOR_GEN WORKDIR" >&2; exit 2; }
cli=$1 gen=$2 work=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$gen" --held-out "$scratch/held-out" pictures
# Classification writes its reports into the working directory; a copy keeps
# the real one clean.
mkdir "$scratch/work" "$scratch/work/klasifikacija"
cp "$work"/mlp_s "$work"/mlp2_s.txt "$work"/trained_w12f.mlp "$work"/trained_w23f.mlp "$scratch/work/"
labels="0 1 2 3 4 5 6 7 8 9 A B C C-caron D E F G H I J K L M N O P R S S-caron T U V W X Y Z Z-caron"
right=0 total=0 index=0 wrong=""
for label in $labels; do
    index=$((index + 1))
    "$cli" -C "$scratch/work" classify "$scratch/held-out/pictures/$label" >/dev/null
    # The report lists the classes in class order, one "char : count" line each.
    count=$(sed -n "${index}p" "$scratch/work/klasifikacija/$label.txt" | awk '{print $NF}')
    pictures=$(ls "$scratch/held-out/pictures/$label" | wc -l)
    right=$((right + count)) total=$((total + pictures))
    [ "$count" -eq "$pictures" ] || wrong="$wrong $label:$count/$pictures"
done
echo "held-out faces: $right of $total right ($(awk "BEGIN{printf \"%.1f\", 100*$right/$total}") %)"
[ -z "$wrong" ] || echo "classes with misreadings:$wrong"

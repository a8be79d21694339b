#!/bin/sh
# Real plate crops read in real scenes, the nearest to photos of European
# cars the sets beside the checkout give: each crop of a part of a directory
# of crops is pasted (velmor-paste) over the plate of a photo of a whole car,
# the photos taken in turn, and the pasted photos are measured as
# car-photos-accuracy.sh measures photos (plate found, best plate found,
# registration exact, and the photos not read exactly).
# Usage: plates-in-photos.sh [--syntax] VELMOR_CLI VELMOR_PASTE WORKDIR [held-out|training|all [CROPS_DIR [PHOTOS_DIR]]]
# The part (see real-crops-part.sh) defaults to training; CROPS_DIR to
# ../shared/real-plates/eu-crops and PHOTOS_DIR to ../shared/real-plates/car-photos-br
# beside the checkout. The pasted photos live in a scratch directory only.
set -eu
syntax=
if [ "${1:-}" = --syntax ]; then syntax=--syntax; shift; fi
[ $# -ge 3 ] && [ $# -le 6 ] || {
    echo "usage: $0 [--syntax] VELMOR_CLI VELMOR_PASTE WORKDIR [held-out|training|all [CROPS_DIR [PHOTOS_DIR]]]" >&2
    exit 2
}
. "$(dirname "$0")/real-crops-part.sh"
paste_tool=$2
photos=${6:-$(real_plates_default car-photos-br)}
require_truth "$photos" "car photos" "nothing measured"
crops_setup "$1" "$3" "${4:-training}" ${5:+"$5"}

tab=$(printf '\t')
mkdir "$scratch/set" "$scratch/set/pictures"
tail -n +2 "$photos/truth.tsv" >"$scratch/scenes"
nscenes=$(wc -l <"$scratch/scenes")
printf 'file\tx\ty\tw\th\tregistration\n' >"$scratch/set/truth.tsv"
k=0
part_rows | while IFS="$tab" read -r file band reg inclasses; do
    scene=$(sed -n "$((k % nscenes + 1))p" "$scratch/scenes")
    k=$((k + 1))
    name=${file%.*}.png
    # shellcheck disable=SC2046
    box=$(QT_LOGGING_RULES="qt.gui.imageio*=false" "$paste_tool" "$photos/pictures/$(printf %s "$scene" | cut -f1)" $(printf %s "$scene" | cut -f2-5 | tr "$tab" ' ') \
        "$crops/pictures/$file" "$scratch/set/pictures/$name") || continue
    printf '%s\t%s\t%s\n' "$name" "$(printf %s "$box" | tr ' ' "$tab")" "$reg" >>"$scratch/set/truth.tsv"
done
echo "$(($(wc -l <"$scratch/set/truth.tsv") - 1)) crops of the $part part pasted into the photos of $photos"
sh "$(dirname "$0")/car-photos-accuracy.sh" $syntax "$cli" "$scratch/work" "$scratch/set"

#!/bin/sh
# Makes the shipped default main network: generates its training set with
# velmor-gen from a fixed seed (outside the checkout), trains it from fixed
# initial weights, measures it on its test set, installs the description,
# both weight sets and the training logs into demo/, and runs the held-out
# benchmark and the demo plates on what it installed.
# Usage: tools/train-default.sh [BUILD_DIR [DATA_DIR]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
data=${2:-${TMPDIR:-/tmp}/velmor-default}
cli=$build/cli/velmor-cli
gen=$build/tools/velmor-gen

# The recipe. The set's seed is the demo's: demo/data holds its first 20
# samples of every class.
seed=1250
samples=1300
hidden=256
epochs=20
rate=0.1
momentum=0.5
weight_seed=1
# Country-code letters that the program's own cutter cuts from the blue band
# of plate pictures (training faces, clean, photo-like and hard) take the
# place of up to this many of each class's last samples: at 8 to 15 pixels
# tall they look like nothing the generator draws. O is left out, since a
# band's O is a blur that the registration's zeros would then be read as;
# the registration's characters are left out, since they cost more
# generated characters than they gain cut plates.
plates=6000
plate_seed=1251
cut_share=300
left_out_class=25
# Characters cut from the training part of the real plate crops
# (tools/real-samples.sh, in their variants) take the place of up to this
# many of each class's samples before the band letters: plate typefaces
# (DIN-like faces, open-topped 4, flagged 1) that no font package draws.
real_share=300
crops=${VELMOR_REAL_CROPS:-$(cd "$root/.." && pwd)/shared/real-plates/eu-crops}
if [ ! -f "$crops/truth.tsv" ]; then
    echo "The default network learns from real plate crops, and there are none at $crops" >&2
    echo "(set VELMOR_REAL_CROPS to a directory with truth.tsv and pictures/)." >&2
    exit 3
fi

rm -rf "$data"
mkdir -p "$data"
start=$(date +%s)
"$gen" --seed "$seed" --samples "$samples" "$data" data test
"$gen" --seed "$plate_seed" --count "$plates" "$data" plate-samples
# replace_last SOURCE_DIR HIGHEST_INDEX SHARE [LEFT_OUT_CLASS]: up to SHARE of
# each class's pattern files in SOURCE_DIR (CLASS_N.txt, by N) take the place
# of the samples of that class from HIGHEST_INDEX down; SOURCE_DIR goes.
replace_last() {
    for class in $(seq 0 37); do
        [ "$class" = "${4:-}" ] && continue
        k=$2
        for file in $(ls "$1" | grep "^${class}_" | sort -t_ -k2 -n | head -n "$3"); do
            mv "$1/$file" "$data/data/${class}_$k.txt"
            k=$((k - 1))
        done
    done
    rm -rf "$1"
}
replace_last "$data/plate-samples/code" $((samples - 1)) "$cut_share" "$left_out_class"
rm -rf "$data/plate-samples"
# Cut with the network in demo/, as the plate command cuts.
"$root/tools/real-samples.sh" "$cli" "$root/demo" "$data/real" "$crops"
replace_last "$data/real" $((samples - 1 - cut_share)) "$real_share"
generated=$(date +%s)
echo "generated $samples samples per class, up to $cut_share band letters and $real_share real characters of them cut from plates, in $((generated - start)) s"
printf '#3\n640\n%s\n38\n' "$hidden" >"$data/mlp_s"
cp "$root/demo/mlp2_s.txt" "$data/"
"$cli" -C "$data" init-weights --seed "$weight_seed" >/dev/null
"$cli" -C "$data" train --samples "$samples" --epochs "$epochs" --rate "$rate" --momentum "$momentum" >/dev/null
trained=$(date +%s)
echo "trained 640-$hidden-38 for $epochs epochs in $((trained - generated)) s"
echo "on its own test set: $("$cli" -C "$data" evaluate "$data/test" | head -n 1)"

for file in mlp_s w12f.mlp w23f.mlp trained_w12f.mlp trained_w23f.mlp sr_gr.txt test_err.txt; do
    cp "$data/$file" "$root/demo/$file"
done
echo "installed into $root/demo"
echo
"$root/tools/held-out-benchmark.sh" "$cli" "$gen" "$root/demo"
echo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$root/demo/." "$scratch/"
"$cli" -C "$scratch" plates "$scratch/plates" --syntax | tail -n +4 >"$scratch/read.txt"
echo "demo plates read exactly: $(grep -cxFf "$root/demo/plates/expected.txt" "$scratch/read.txt") of $(wc -l <"$root/demo/plates/expected.txt")"
echo "all in $(($(date +%s) - start)) s"

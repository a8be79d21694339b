# Which part of a directory of real plate crops a crop belongs to, and what
# the scripts that train on real pictures and measure them share. The same car may be
# photographed twice, so the part follows the registration, not the file: a
# crop whose registration's CRC (cksum) is odd is held out, never trained or
# tuned on.
# held_out REGISTRATION: true when the crop is held out.
held_out() {
    [ $(($(printf %s "$1" | cksum | cut -d' ' -f1) % 2)) -eq 1 ]
}

# real_plates_default SET: the default place of a set of real pictures
# (eu-crops, car-photos-br, ...), beside the checkout.
real_plates_default() {
    printf '%s\n' "$(cd "$(dirname "$0")/../.." && pwd)/shared/real-plates/$1"
}

# copy_trained_set WORKDIR DEST: the plate commands read the network only;
# a copy in DEST keeps the real working directory out of a measurement.
copy_trained_set() {
    mkdir -p "$2"
    cp "$1"/mlp_s "$1"/mlp2_s.txt "$1"/trained_w12f.mlp "$1"/trained_w23f.mlp "$2/"
}

# require_truth DIR WHAT OUTCOME: stops with exit 3, saying so, when DIR
# (a set of WHAT) holds no truth.tsv; OUTCOME says what is then not done.
require_truth() {
    [ -f "$1/truth.tsv" ] && return 0
    echo "No $2 at $1 (a truth.tsv and pictures/ are expected); $3." >&2
    exit 3
}

# scratch_with_trained_set WORKDIR: sets scratch to a new directory, removed
# on exit, that holds a copy of WORKDIR's trained set in scratch/work.
scratch_with_trained_set() {
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    copy_trained_set "$1" "$scratch/work"
}

# crops_setup "$@": for the scripts over a part of a directory of real plate
# crops (VELMOR_CLI WORKDIR [held-out|training|all [CROPS_DIR]]): sets cli,
# work, part and crops, and a scratch directory with a copy of the trained
# set in scratch/work, removed on exit; refuses other arguments (exit 2) and
# a directory without truth.tsv (exit 3).
crops_setup() {
    [ $# -ge 2 ] && [ $# -le 4 ] || { echo "usage: $0 VELMOR_CLI WORKDIR [held-out|training|all [CROPS_DIR]]" >&2; exit 2; }
    cli=$1 work=$2 part=${3:-held-out} crops=${4:-$(real_plates_default eu-crops)}
    case $part in held-out | training | all) ;; *) echo "$0: the part is held-out, training or all" >&2; exit 2 ;; esac
    require_truth "$crops" "real plate crops" "nothing measured"
    scratch_with_trained_set "$work"
}

# part_rows: the rows of $crops/truth.tsv in $part (file, band, registration,
# in_classes, tab-separated), "-" in place of an empty field: a tab is white
# space to read, which would join an empty field to the next.
part_rows() {
    tail -n +2 "$crops/truth.tsv" |
        awk -F '\t' -v OFS='\t' '{ for (i = 1; i <= NF; i++) if ($i == "") $i = "-"; print }' |
        while IFS="$(printf '\t')" read -r file band reg inclasses; do
            case $part in
            held-out) held_out "$reg" || continue ;;
            training) held_out "$reg" && continue ;;
            esac
            printf '%s\t%s\t%s\t%s\n' "$file" "$band" "$reg" "$inclasses"
        done
}

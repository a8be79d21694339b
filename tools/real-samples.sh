#!/bin/sh
# Characters cut from real plate crops, as training samples: every crop of
# the training part (see real-crops-part.sh) that the cutter cuts into as
# many characters as its truth.tsv lists gives each of its characters, the
# band's letters too (but O, as the generated band letters leave it out).
# Each character is written as it was cut and in a few variants (one pixel
# to either side, one pixel bolder) as pattern files CLASS_N.txt in OUT_DIR.
# Usage: real-samples.sh VELMOR_CLI WORKDIR OUT_DIR [CROPS_DIR]
# The crops are cut with WORKDIR's trained set, as the plate command cuts them.
set -eu
[ $# -ge 3 ] && [ $# -le 4 ] || { echo "usage: $0 VELMOR_CLI WORKDIR OUT_DIR [CROPS_DIR]" >&2; exit 2; }
. "$(dirname "$0")/real-crops-part.sh"
cli=$1 work=$2 out=$3 crops=${4:-$(real_plates_default eu-crops)}
require_truth "$crops" "real plate crops" "no samples written"
scratch_with_trained_set "$work"
mkdir -p "$out" "$scratch/chars"

chars() { printf %s "$1" | LC_ALL=C tr -d '\200-\277' | wc -c; }
# list_characters TEXT PATTERN_PREFIX KEY_PREFIX: one line per character of
# TEXT: the character, its pattern file and its key (UTF-8 split by hand).
list_characters() {
    printf '%s\n' "$1" | LC_ALL=C sed 's/[^\x80-\xbf][\x80-\xbf]*/&\n/g' | grep -v '^$' |
        awk -v pattern="$2" -v key="$3" '{ print $0 "\t" pattern NR ".txt\t" key NR }'
}
tab=$(printf '\t')
part=training
part_rows >"$scratch/truth"
while IFS="$tab" read -r file band reg inclasses; do
    [ "$band" = "-" ] && band=
    rm -rf "$scratch/cut" "$scratch/work/konverzija"
    mkdir "$scratch/work/konverzija"
    "$cli" -C "$scratch/work" segment "$crops/pictures/$file" "$scratch/cut" >/dev/null 2>&1 || continue
    [ "$(find "$scratch/cut" -name 'd*.bmp' | wc -l)" -eq "$(chars "$band")" ] || continue
    [ "$(find "$scratch/cut" -name '*.bmp' ! -name 'd*' | wc -l)" -eq "$(chars "$reg")" ] || continue
    "$cli" -C "$scratch/work" convert "$scratch/cut" >/dev/null 2>&1 || continue
    # One line per character: its truth and its pattern file.
    list_characters "$reg" "$scratch/work/konverzija/" "${file}_" >>"$scratch/list"
    list_characters "$band" "$scratch/work/konverzija/d" "${file}_d" | grep -v '^O' >>"$scratch/list" || true
    # The pattern files go before the next crop's conversion replaces them.
    while IFS="$tab" read -r character pattern key; do
        [ -f "$pattern" ] && cp "$pattern" "$scratch/chars/$key.txt"
    done <"$scratch/list"
    cat "$scratch/list" >>"$scratch/manifest"
    rm "$scratch/list"
done <"$scratch/truth"
[ -f "$scratch/manifest" ] || { echo "No crop was cut into its listed characters; no samples written." >&2; exit 1; }

# Characters to classes, and each character's variants. A character outside
# the 38 classes (Q, umlauts, Greek) is left out. Awk may count bytes, so the
# UTF-8 letters are split into characters by hand.
awk -F "$tab" -v chars="$scratch/chars" -v out="$out" '
function split_utf8(s, parts,    n, i, c) {
    n = 0
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (n > 0 && c in continuation) parts[n] = parts[n] c; else parts[++n] = c
    }
    return n
}
BEGIN {
    for (i = 128; i < 192; i++) continuation[sprintf("%c", i)] = 1
    n = split_utf8("0123456789ABCČDEFGHIJKLMNOPRSŠTUVWXYZŽ", letters)
    for (i = 1; i <= n; i++) class[letters[i]] = i - 1
}
function emit(c) {
    file = out "/" c "_" count[c]++ ".txt"
    for (y = 0; y < 32; y++) { line = ""; for (x = 0; x < 20; x++) line = line v[y, x] " "; print line > file }
    close(file)
}
{
    if (!($1 in class)) next
    path = chars "/" $3 ".txt"
    y = 0
    while ((getline line < path) > 0) { n = split(line, p, " "); for (x = 0; x < 20; x++) pix[y, x] = (x < n ? p[x + 1] : 0); y++ }
    close(path)
    if (y != 32) next
    c = class[$1]
    for (dx = -1; dx <= 1; dx++) {
        for (y = 0; y < 32; y++) for (x = 0; x < 20; x++) { sx = x - dx; v[y, x] = (sx >= 0 && sx < 20) ? pix[y, sx] : 0 }
        emit(c)
    }
    for (y = 0; y < 32; y++) for (x = 0; x < 20; x++) v[y, x] = (pix[y, x] || (x > 0 && pix[y, x - 1])) ? 1 : 0
    emit(c)
}
END { for (c in count) { total += count[c]; classes_seen++ }; printf "%d samples of %d classes\n", total, classes_seen }' "$scratch/manifest"

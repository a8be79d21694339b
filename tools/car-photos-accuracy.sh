#!/bin/sh
# How well the plate reader finds and reads plates in photos of whole cars
# listed in a truth.tsv (file, x, y, w, h, registration): the share of photos
# where a plate read overlaps the true box (found), where the best plate
# does, where the best plate's registration is exact, and the time per photo
# (the whole command's reading of the picture, as --json reports it); then
# the photos that failed, so they can be looked at.
# Usage: car-photos-accuracy.sh [--syntax] VELMOR_CLI WORKDIR [PHOTOS_DIR]
# PHOTOS_DIR defaults to ../shared/real-plates/car-photos-br beside the
# checkout; --syntax reads with the syntax check.
set -eu
syntax=
if [ "${1:-}" = --syntax ]; then syntax=--syntax; shift; fi
[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: $0 [--syntax] VELMOR_CLI WORKDIR [PHOTOS_DIR]" >&2; exit 2; }
. "$(dirname "$0")/real-crops-part.sh"
cli=$1 work=$2 photos=${3:-$(real_plates_default car-photos-br)}
require_truth "$photos" "car photos" "nothing measured"
scratch_with_trained_set "$work"
tail -n +2 "$photos/truth.tsv" | cut -f1 | sed "s|^|$photos/pictures/|" >"$scratch/list"
# One process reads every photo, as a user's batch would; failures are counted, not fatal.
# shellcheck disable=SC2046
"$cli" -C "$scratch/work" plate --all --json $syntax $(cat "$scratch/list") >"$scratch/read.jsonl" 2>/dev/null || true

tab=$(printf '\t')
# One line per plate read: file, time, x0 y0 x1 y1 ... of its corners, registration.
sed -e 's/^{"file": "\([^"]*\)", "time_ms": \([0-9.]*\), "plates": \[/\1\t\2\t/' \
    -e 's/{"corners": \[\[\([^]]*\)\], \[\([^]]*\)\], \[\([^]]*\)\], \[\([^]]*\)\]\], "code": "[^"]*", "registration": "\([^"]*\)"[^]]*\]}/\1, \2, \3, \4;\5|/g' \
    -e 's/\]}$//' "$scratch/read.jsonl" >"$scratch/read.tsv"

awk -F "$tab" -v truth="$photos/truth.tsv" '
BEGIN {
    while ((getline line < truth) > 0) {
        split(line, t, "\t")
        if (t[1] == "file") continue
        tx[t[1]] = t[2]; ty[t[1]] = t[3]; tw[t[1]] = t[4]; th[t[1]] = t[5]; treg[t[1]] = t[6]; n++
    }
}
# The overlap of a plate read (corners) with the true box: found when they
# share a third of the union, or the read box holds the true centre and is
# at most three times its area.
function found(corners, name,    c, k, x0, y0, x1, y1, ix, iy, inter, uni, cx, cy) {
    split(corners, c, ", ")
    x0 = x1 = c[1]; y0 = y1 = c[2]
    for (k = 3; k <= 8; k += 2) {
        if (c[k] < x0) x0 = c[k]; if (c[k] > x1) x1 = c[k]
        if (c[k + 1] < y0) y0 = c[k + 1]; if (c[k + 1] > y1) y1 = c[k + 1]
    }
    ix = (x1 < tx[name] + tw[name] ? x1 : tx[name] + tw[name]) - (x0 > tx[name] ? x0 : tx[name])
    iy = (y1 < ty[name] + th[name] ? y1 : ty[name] + th[name]) - (y0 > ty[name] ? y0 : ty[name])
    inter = (ix > 0 && iy > 0) ? ix * iy : 0
    uni = (x1 - x0) * (y1 - y0) + tw[name] * th[name] - inter
    if (uni > 0 && inter / uni >= 0.3) return 1
    cx = tx[name] + tw[name] / 2; cy = ty[name] + th[name] / 2
    return cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1 && (x1 - x0) * (y1 - y0) <= 3 * tw[name] * th[name]
}
{
    k = split($1, path, "/"); name = path[k]
    if (!(name in treg)) next
    seen[name] = 1; times[++nt] = $2
    np = split($3, plates, "|")
    anyfound = 0; bestfound = 0; exact = 0; best = "(none)"
    for (i = 1; i <= np; i++) {
        if (plates[i] == "") continue
        sub(/^, /, "", plates[i])
        split(plates[i], p, ";")
        if (found(p[1], name)) { anyfound = 1; if (i == 1) bestfound = 1 }
        if (i == 1) { best = p[2]; exact = (p[2] == treg[name]) }
    }
    nany += anyfound; nbest += bestfound; nexact += exact
    if (!exact) failed[++nf] = name " " treg[name] " read " best (anyfound ? "" : ", plate not found")
}
END {
    for (name in treg) if (!(name in seen)) { failed[++nf] = name " " treg[name] " not read at all" }
    for (i = 1; i <= nt; i++) for (j = i + 1; j <= nt; j++) if (times[j] < times[i]) { swap = times[i]; times[i] = times[j]; times[j] = swap }
    print "| photos | plate found | best plate found | registration exact | ms per photo, median / max |"
    print "|---|---|---|---|---|"
    printf "| %d | %.1f %% | %.1f %% | %.1f %% | %.0f / %.0f |\n", n, 100 * nany / n, 100 * nbest / n, 100 * nexact / n,
        nt ? times[int((nt + 1) / 2)] : 0, nt ? times[nt] : 0
    print ""
    print "Not read exactly:"
    for (i = 1; i <= nf; i++) print "  " failed[i]
}' "$scratch/read.tsv"

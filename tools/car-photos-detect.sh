#!/bin/sh
# How well velmor-detect proposes the plate in photos of whole cars listed in
# a truth.tsv (file, x, y, w, h, registration): the share of photos where a
# proposal matches the true box (any, the first, one of the first three),
# proposals per photo and the detector's time per photo (median, max; wall
# clock and its own processor time, steadier on a busy machine), then
# the photos whose plate no proposal matched.
# A proposal matches when its box overlaps the true one by at least 0.3
# (intersection over union); as a second, looser count, when it holds the
# true box's centre and is at most three times its area.
# Usage: car-photos-detect.sh VELMOR_DETECT [PHOTOS_DIR [velmor-detect options...]]
# PHOTOS_DIR defaults to ../shared/real-plates/car-photos-br beside the checkout.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 VELMOR_DETECT [PHOTOS_DIR [velmor-detect options...]]" >&2; exit 2; }
. "$(dirname "$0")/real-crops-part.sh"
detect=$1
photos=${2:-$(real_plates_default car-photos-br)}
[ $# -ge 2 ] && shift 2 || shift 1
require_truth "$photos" "car photos" "nothing measured"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tail -n +2 "$photos/truth.tsv" | cut -f1 | sed "s|^|$photos/pictures/|" >"$scratch/list"
# One photo per line in the truth's order; the list goes through xargs in one batch.
tr '\n' '\0' <"$scratch/list" | xargs -0 "$detect" "$@" >"$scratch/found.tsv"

tab=$(printf '\t')
awk -F "$tab" -v dir="$photos/pictures/" '
    FNR == NR { if (FNR > 1) { x[$1] = $2; y[$1] = $3; w[$1] = $4; h[$1] = $5; order[++n] = $1 } next }
    {
        file = substr($1, length(dir) + 1)
        ms[++timed] = $4; cpu[timed] = $5
        k = $6 == "" ? 0 : split($6, boxes, ";")
        proposals += k
        firstIou = 0; firstHold = 0
        for (i = 1; i <= k; i++) {
            split(boxes[i], b, ",")
            ix = max(0, min(b[1] + b[3], x[file] + w[file]) - max(b[1], x[file]))
            iy = max(0, min(b[2] + b[4], y[file] + h[file]) - max(b[2], y[file]))
            shared = ix * iy
            iou = shared / (b[3] * b[4] + w[file] * h[file] - shared)
            cx = x[file] + w[file] / 2; cy = y[file] + h[file] / 2
            hold = cx >= b[1] && cx <= b[1] + b[3] && cy >= b[2] && cy <= b[2] + b[4] && b[3] * b[4] <= 3 * w[file] * h[file]
            if (iou >= 0.3 && !firstIou) firstIou = i
            if (hold && !firstHold) firstHold = i
        }
        seen[file] = 1
        photos++
        if (firstIou) { anyIou++; if (firstIou == 1) top1Iou++; if (firstIou <= 3) top3Iou++ }
        if (firstHold) { anyHold++; if (firstHold == 1) top1Hold++; if (firstHold <= 3) top3Hold++ }
        if (!firstIou) missed[++nMissed] = file "\t" w[file] "x" h[file] (firstHold ? "\t(held, rank " firstHold ")" : "")
    }
    function max(a, b) { return a > b ? a : b }
    function min(a, b) { return a < b ? a : b }
    # Insertion sort: a few hundred photos at most.
    function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
    function share(k) { return sprintf("%5.1f %%", photos ? 100 * k / photos : 0) }
    END {
        if (!photos) { print "no photo was read"; exit 1 }
        printf "photos                        %d\n", photos
        printf "                               any      top-1    top-3\n"
        printf "overlap >= 0.3                %s  %s  %s\n", share(anyIou), share(top1Iou), share(top3Iou)
        printf "holds centre, <= 3x area      %s  %s  %s\n", share(anyHold), share(top1Hold), share(top3Hold)
        printf "proposals per photo           %.1f\n", proposals / photos
        sort(ms, timed); sort(cpu, timed)
        printf "ms per photo                  median %.1f, max %.1f\n", ms[int((timed + 1) / 2)], ms[timed]
        printf "processor ms per photo        median %.1f, max %.1f\n", cpu[int((timed + 1) / 2)], cpu[timed]
        for (i = 1; i <= n; i++) if (!(order[i] in seen)) missed[++nMissed] = order[i] "\tnot read"
        if (nMissed) { print "missed (no proposal overlaps >= 0.3):"; for (i = 1; i <= nMissed; i++) print "  " missed[i] }
    }' "$photos/truth.tsv" "$scratch/found.tsv"

#!/bin/sh
# What a reading's confidence says: reads every crop of a part of a directory
# of real plate crops (truth.tsv: file, band, registration, in_classes) with
# `plate --json --syntax`, and prints for each threshold how many readings
# reach it and how many of those are right (registration exact).
# Usage: confidence-check.sh VELMOR_CLI WORKDIR [held-out|training|all [CROPS_DIR]]
# The part (see real-crops-part.sh) defaults to held-out; CROPS_DIR to
# ../shared/real-plates/eu-crops beside the checkout. The network is
# WORKDIR's trained set.
set -eu
. "$(dirname "$0")/real-crops-part.sh"
crops_setup "$@"

tab=$(printf '\t')
part_rows | cut -f1,3 | sed "s|^|$crops/pictures/|" >"$scratch/truth"
cut -f1 "$scratch/truth" >"$scratch/list"
# One line per picture; a picture without a plate has no registration.
"$cli" -C "$scratch/work" plate --json --syntax $(cat "$scratch/list") 2>/dev/null |
    sed -n 's/^{"file": "\([^"]*\)".*"registration": "\([^"]*\)", "confidence": \([0-9.]*\).*/\1\t\2\t\3/p' >"$scratch/read" || true

awk -F "$tab" -v read="$scratch/read" '
BEGIN {
    while ((getline line < read) > 0) {
        split(line, r, "\t")
        got[r[1]] = r[2]; conf[r[1]] = r[3]
    }
    nt = split("0 0.5 0.7 0.8 0.9 0.95 0.97 0.98 0.99 0.995", threshold, " ")
}
{
    n++
    if ($1 in got)
        for (i = 1; i <= nt; i++)
            if (conf[$1] + 0 >= threshold[i]) { above[i]++; right[i] += (got[$1] == $2) }
}
END {
    printf "%d crops\n\n", n
    print "| confidence at least | readings | share of crops | right among them |"
    print "|---|---|---|---|"
    for (i = 1; i <= nt; i++)
        printf "| %s | %d | %.1f %% | %s |\n", threshold[i], above[i], n ? 100 * above[i] / n : 0,
            above[i] ? sprintf("%.1f %%", 100 * right[i] / above[i]) : "-"
}' "$scratch/truth"

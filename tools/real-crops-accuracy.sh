#!/bin/sh
# How well the plate reader reads photographed plate crops listed in a
# truth.tsv (file, band, registration, in_classes): registration exact with
# the syntax check, band code exact, right character count, per country, and
# the most frequent confusions of characters read in the right count.
# Usage: real-crops-accuracy.sh VELMOR_CLI WORKDIR [held-out|training|all [CROPS_DIR]]
# The part (see real-crops-part.sh) defaults to held-out, the crops the
# default network never learnt from; CROPS_DIR to ../shared/real-plates/eu-crops
# beside the checkout. The network is WORKDIR's trained set.
set -eu
. "$(dirname "$0")/real-crops-part.sh"
crops_setup "$@"

# Characters, not bytes: a caron letter is two bytes in UTF-8.
chars() { printf %s "$1" | LC_ALL=C tr -d '\200-\277' | wc -c; }

tab=$(printf '\t')
part_rows | while IFS="$tab" read -r file band reg inclasses; do
    picture="$crops/pictures/$file"
    read=$("$cli" -C "$scratch/work" plate "$picture" --syntax 2>/dev/null || true)
    code=${read%% : *} got=${read#* : }
    [ -n "$read" ] || { code=; got=; }
    rm -rf "$scratch/cut"
    ncode=-1 nreg=-1
    if "$cli" -C "$scratch/work" segment "$picture" "$scratch/cut" >/dev/null 2>&1; then
        ncode=$(find "$scratch/cut" -name 'd*.bmp' | wc -l)
        nreg=$(find "$scratch/cut" -name '*.bmp' ! -name 'd*' | wc -l)
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$band" "$reg" "$inclasses" "$code" "$got" \
        "$nreg" "$(chars "$reg")" "$ncode"
done >"$scratch/results.tsv"

# The summary counts characters in UTF-8; awk in the C locale counts bytes.
LC_ALL=C.UTF-8 awk -F "$tab" '
function share(a, b) { return b ? sprintf("%.1f %%", 100 * a / b) : "-" }
function add(key, exact, bandok, hasband, countok) {
    n[key]++; e[key] += exact; c[key] += countok
    if (hasband) { nb[key]++; b[key] += bandok }
}
{
    country = $2; exact = ($6 == $3); hasband = ($2 != "-"); bandok = ($5 == $2)
    countok = ($7 == $8)
    add(country, exact, bandok, hasband, countok); add("all", exact, bandok, hasband, countok)
    if ($4 == "yes") add("all in the 38 classes", exact, bandok, hasband, countok)
    if (!exact) failed[++nfailed] = $1 " " $3 " read " ($6 == "" ? "(nothing)" : $6)
    if (countok && length($6) == length($3))
        for (i = 1; i <= length($3); i++) {
            t = substr($3, i, 1); r = substr($6, i, 1)
            if (t != r) confusion[t " read as " r]++
        }
}
END {
    print "| country (band) | crops | registration exact | band code exact | right character count |"
    print "|---|---|---|---|---|"
    for (k in n) if (k !~ /^all/) keys[++nk] = k
    for (i = 1; i <= nk; i++) for (j = i + 1; j <= nk; j++)
        if (n[keys[j]] > n[keys[i]] || (n[keys[j]] == n[keys[i]] && keys[j] < keys[i])) { t = keys[i]; keys[i] = keys[j]; keys[j] = t }
    keys[++nk] = "all in the 38 classes"; keys[++nk] = "all"
    for (i = 1; i <= nk; i++) {
        k = keys[i]
        printf "| %s | %d | %s | %s | %s |\n", (k == "-" ? "no band" : k), n[k], share(e[k], n[k]), share(b[k], nb[k]), share(c[k], n[k])
    }
    print ""
    print "Most frequent confusions (characters of crops cut into the right count):"
    m = 0
    for (k in confusion) order[++m] = k
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++)
        if (confusion[order[j]] > confusion[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= m && i <= 15; i++) printf "  %3d  %s\n", confusion[order[i]], order[i]
    print ""
    print "Not read exactly:"
    for (i = 1; i <= nfailed; i++) print "  " failed[i]
}' "$scratch/results.tsv"

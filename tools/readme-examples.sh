#!/usr/bin/env bash
# Runs the command-line tour of the README as written and fails when a
# command fails or prints anything other than what the README shows.
#   tools/readme-examples.sh README CLI DEMO_DIR
# The tour is the README's ```console block: a line starting with "$ " is a
# command, the lines after it up to the next command are what it prints
# (standard output and standard error together). The commands run one after
# another in one shell, in a scratch directory laid out as a checkout: a copy
# of DEMO_DIR as demo/ and CLI as build/cli/velmor-cli.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: tools/readme-examples.sh README CLI DEMO_DIR" >&2
    exit 2
fi
tour_readme=$(realpath "$1")
tour_cli=$(realpath "$2")
tour_demo=$(realpath "$3")

tour_scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmor-readme.XXXXXX")
trap 'rm -rf -- "$tour_scratch"' EXIT
tour_steps="$tour_scratch/.steps"
mkdir -p "$tour_scratch/build/cli" "$tour_steps"
cp -R "$tour_demo" "$tour_scratch/demo"
ln -s "$tour_cli" "$tour_scratch/build/cli/velmor-cli"

# Each command into .steps/N.cmd, what the README shows after it into .steps/N.out.
awk -v dir="$tour_steps" '
    /^```console[[:space:]]*$/ && !done { inside = 1; next }
    inside && /^```/ { inside = 0; done = 1; next }
    inside && /^\$ / { n++; print substr($0, 3) > (dir "/" n ".cmd"); printf "" > (dir "/" n ".out"); next }
    inside && n > 0 { print > (dir "/" n ".out") }
' "$tour_readme"

tour_count=$(find "$tour_steps" -name '*.cmd' | wc -l)
if [ "$tour_count" -eq 0 ]; then
    echo "readme-examples: no \`\`\`console block with \"\$ \" commands in $tour_readme" >&2
    exit 1
fi

cd "$tour_scratch" || exit 1
tour_failed=0
for ((tour_i = 1; tour_i <= tour_count; tour_i++)); do
    tour_command=$(cat "$tour_steps/$tour_i.cmd")
    # In this shell, so that an export or a cd holds for the commands after it.
    eval "$tour_command" >"$tour_steps/$tour_i.got" 2>&1 </dev/null
    tour_status=$?
    if [ "$tour_status" -ne 0 ]; then
        echo "FAILED (exit $tour_status): \$ $tour_command" >&2
        sed 's/^/    /' "$tour_steps/$tour_i.got" >&2
        tour_failed=1
    elif ! cmp -s "$tour_steps/$tour_i.out" "$tour_steps/$tour_i.got"; then
        echo "OUTPUT DIFFERS from the README (- README, + now): \$ $tour_command" >&2
        diff -u "$tour_steps/$tour_i.out" "$tour_steps/$tour_i.got" | tail -n +3 >&2
        tour_failed=1
    fi
done
if [ "$tour_failed" -ne 0 ]; then
    echo "readme-examples: the README's command-line tour no longer runs as written" >&2
    exit 1
fi
echo "readme-examples: all $tour_count commands ran as the README shows"

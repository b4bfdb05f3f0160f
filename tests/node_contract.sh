#!/usr/bin/env bash
# The contract suite against main under one of its Node wrappers, or npm's
# launcher under Deno or Bun, skipping of the cases tests/node_skips.txt
# lists for that wrapper those, and only those, that a bare program of the
# same runtime doing the same thing fails here too (node_probe.mjs): a case
# the probe holds is not skipped, and PROGRAM must hold it. The probe must
# hold writes_the_line_to_a_file, so that it writes the line and its
# failures are the cases':
#     node_contract.sh SUITE WRAPPER LINE PROBE... -- PROGRAM [ARG...]
# WRAPPER is module, spawn, deno, deno-module, bun or bun-spawn; PROBE, the
# words that start node_probe.mjs (node --no-warnings .../node_probe.mjs, or
# Deno's or Bun's run of it), to which the probe's name and LINE are added.
# Each run is in a session of its own (setsid), whatever the caller's: the
# kernel gives a process group with no parent in its session no stop
# signal, and whether the caller's has one differs from machine to machine,
# so the stop signals an output raises (TSTP, TTIN, TTOU) are held alike by
# wrapper and probe, and the counts are the same everywhere.
set -euo pipefail
usage() { echo "usage: node_contract.sh SUITE WRAPPER LINE PROBE... -- PROGRAM [ARG...]" >&2; exit 2; }
[ $# -ge 6 ] || usage
suite=$1 wrapper=$2 line=$3
shift 3
probe=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do probe+=("$1"); shift; done
if [ $# -lt 2 ] || [ "${#probe[@]}" = 0 ]; then usage; fi
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
control=writes_the_line_to_a_file
skips=() held=()
mapfile -t probes < <(awk -v wrapper="$wrapper" '$1 == wrapper { print $2 }' "$(dirname "$0")/node_skips.txt" | sort -u)
[ "${#probes[@]}" != 0 ] || { echo "node_contract.sh: node_skips.txt has no $wrapper line" >&2; exit 2; }
for mode in "${probes[@]}"; do
  mapfile -t candidates < <(awk -v wrapper="$wrapper" -v mode="$mode" '$1 == wrapper && $2 == mode { sub(/^[^ ]+ [^ ]+ /, ""); print }' \
    "$(dirname "$0")/node_skips.txt")
  filter=program/contract_test.holds/$control
  for candidate in "${candidates[@]}"; do filter+=":program/contract_test.holds/${candidate%%=*}"; done
  setsid -w "$suite" --gtest_filter="$filter" -- "${probe[@]}" "$mode" "$line" > "$log" 2>&1 < /dev/null || true
  if ! grep -q "^\[       OK \] program/contract_test.holds/$control " "$log"; then
    cat "$log"
    echo "node_contract.sh: the $mode probe does not hold $control, so it shows nothing of the cases"
    exit 1
  fi
  for candidate in "${candidates[@]}"; do
    name=${candidate%%=*}
    end='[ ,]'
    [[ "$name" != *\* ]] || end=''
    if grep -q -- "^\[  FAILED  \] program/contract_test.holds/${name%\*}$end" "$log" &&
      ! grep -q -- "^\[       OK \] program/contract_test.holds/${name%\*}$end" "$log"; then
      skips+=(--skip "$candidate")
    else
      held+=("$name")
    fi
  done
done
status=0
setsid -w "$suite" --gtest_brief=1 "${skips[@]}" -- "$@" > "$log" 2>&1 < /dev/null || status=$?
if [ "$status" != 0 ]; then
  cat "$log"
  echo "node_contract.sh: $* fails the contract, but for the $((${#skips[@]} / 2)) cases its bare probe fails too"
  [ "${#held[@]}" = 0 ] || echo "node_contract.sh: listed in node_skips.txt for $wrapper, but held by the bare probe here, and so not skipped: ${held[*]}"
  exit 1
fi
grep -E '^\[  (PASSED|SKIPPED) +\] [0-9]+ tests?' "$log" # Google Test's own count, as ci/figures reads it
echo "$*: the contract suite's cases hold ($(grep -E '^\[  (PASSED|SKIPPED) ' "$log" | sed 's/^\[ *//; s/ *\] */ /' | xargs));" \
  "skipped, as the bare probe fails them too: $((${#skips[@]} / 2)) of node_skips.txt's $wrapper cases${held[*]:+; held by the bare probe here, and by it: ${held[*]}}"

#!/usr/bin/env bash
# Each case skipped for a wrapper of main under Node is one that a bare Node
# program doing the same thing fails too (tests/node_probe.mjs): the
# contract suite runs the skipped cases alone against the probe, which must
# fail every one, while it holds writes_the_line_to_a_file (so it writes the
# line, and its failures are the cases'). A skipped case it holds is a skip
# that hides a fault, and fails this:
#     probe_skips.sh SUITE [--skip CASE=REASON]... -- PROBE [ARG...]
set -euo pipefail
suite=$1
shift
cases=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  if [ "$1" != --skip ] || [ $# -lt 2 ]; then
    echo "usage: probe_skips.sh SUITE [--skip CASE=REASON]... -- PROBE [ARG...]" >&2
    exit 2
  fi
  cases+=("${2%%=*}")
  shift 2
done
shift
if [ "${#cases[@]}" = 0 ] || [ $# = 0 ]; then
  echo "probe_skips.sh: no case, or no probe" >&2
  exit 2
fi
control=writes_the_line_to_a_file
filter=$(printf 'program/contract_test.holds/%s:' "$control" "${cases[@]}")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$suite" --gtest_filter="${filter%:}" -- "$@" > "$log" 2>&1 || true
held=$(sed -n 's|^\[       OK \] program/contract_test.holds/\([^ ]*\).*|\1|p' "$log" | grep -vxF "$control" || true)
failed=$(sed -n 's|^\[  FAILED  \] program/contract_test.holds/\([^ ,]*\).*|\1|p' "$log" | sort -u)
status=0
if ! grep -q "^\[       OK \] program/contract_test.holds/$control " "$log"; then
  echo "probe_skips.sh: ${*:1:$#-1} does not hold $control, so it shows nothing of the cases skipped"
  status=1
fi
if [ -n "$held" ]; then
  echo "probe_skips.sh: ${*:1:$#-1} holds these skipped cases, so their skips are wrong: $(xargs <<< "$held")"
  status=1
fi
for case in "${cases[@]}"; do
  # A case may end with * to name every case whose name starts so.
  if [[ "$case" == *\* ]]; then found=$(grep -c -- "^${case%\*}" <<< "$failed" || true); else found=$(grep -cxF -- "$case" <<< "$failed" || true); fi
  [ "$found" != 0 ] || { echo "probe_skips.sh: ${*:1:$#-1} did not fail $case"; status=1; }
done
[ "$status" = 0 ] || { cat "$log"; exit 1; }
echo "probe_skips.sh: ${*:1:$#-1} fails each of the ${#cases[@]} skipped cases ($(wc -l <<< "$failed") run)"

#!/bin/sh
# until_started.sh COMMAND...: runs COMMAND, a Google Test suite under wine,
# and shows what it printed, ending with its status. Wine has once ended a
# run of the suite here at once with nothing printed, before the suite had
# started (as it does when its heap, placed at random, covers the address of
# Windows' shared user data: tests/windows.cmake): such a run tested nothing,
# so it is run again, and said so, and only three in a row fail. A run in which the suite started is never run
# again, whatever its result.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
for try in 1 2 3; do
  "$@" > "$out" 2>&1
  status=$?
  cat "$out"
  if grep -q '^\[==========\] Running' "$out"; then
    exit "$status"
  fi
  echo "until_started.sh: try $try: the suite did not start (status $status)"
done
exit 1

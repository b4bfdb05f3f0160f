#!/bin/sh
# wine_layout.sh COMMAND...: starts wine twice by COMMAND (the tests' own
# launcher, which ends in wine), each time running cmd until its input ends,
# and passes only if the heap of wine's process was in the same place both
# times (where it starts: it grows as wine runs): a layout that moves from one start to the next can, now and then,
# cover the address Windows keeps for its shared user data, and wine then
# exits before starting anything.
# wine's loader: the launcher's last word.
for loader; do :; done
loader=$(readlink -f "$loader") || exit 1
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
mkfifo "$folder/input" || exit 1
heap() {
  "$@" cmd /c pause < "$folder/input" > /dev/null 2>&1 &
  wine=$!
  found=
  exec 3> "$folder/input"
  # Its heap, once wine itself runs: until then the process is this
  # shell's fork or a command of the launcher's, whose heap is elsewhere.
  for _ in $(seq 200); do
    [ "$(readlink "/proc/$wine/exe")" = "$loader" ] &&
      found=$(grep -m 1 '\[heap\]' "/proc/$wine/maps") && break
    sleep 0.1
  done
  exec 3>&-
  wait "$wine"
  echo "${found%%-*}"
}
first=$(heap "$@") && second=$(heap "$@") || exit 1
echo "wine's heap starts at $first, and again at $second"
[ -n "$first" ] && [ "$first" = "$second" ]

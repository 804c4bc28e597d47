#!/usr/bin/env bash
# Start-up of lumeno against a bare Qt window, under one private X server.
# Each program has a new user of its own (home and XDG folders made here) and
# they take turns; the first round is that user's first start, which fills
# the caches, and is not counted. Prints the
# median time from exec to the first mapped window and the resident memory at
# the first screen, and each as a ratio to the bare window.
#
#   bench/startup/startup.sh [--build DIR] [--rounds N] [--program PATH]
#
# --program replaces lumeno, e.g. by the bare window itself to see the noise.
# Runs in a desktop session of its own (a session bus with an empty, unlocked
# keyring), since lumeno looks for a stored sign-in at start.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
here="$(cd "$(dirname "$self")/../.." && pwd)"
source "$(dirname "$self")/desktop_session.sh"
run_in_desktop_session "$self" "$@"
build="$here/build"
rounds=7
program=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--rounds N] [--program PATH]" >&2; exit 2 ;;
  esac
done
[ -n "$program" ] || program="$build/lumeno"
probe="$build/bench/startup/bench_startup_probe"
bare="$build/bench/startup/bench_bare_window"
for f in "$probe" "$bare" "$program"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 2; }
done
[ "$rounds" -ge 2 ] 2>/dev/null || { echo "--rounds must be 2 or more" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "missing Xvfb: run scripts/setup.sh" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The service is never reached from the sign-in page; the address is a closed port.
random16() { od -An -N8 -tx1 /dev/urandom | tr -d ' \n'; }
cat >"$work/settings.ini" <<INI
[server]
web=http://127.0.0.1:9/
socket=http://127.0.0.1:9/

[envelope]
key=$(random16)
iv=$(random16)
timeField=t
operationField=o
modeField=m
payloadField=p
path=api
INI

new_home() {
  local home
  home="$(mktemp -d "$work/home.XXXXXX")"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  echo "$home"
}
program_home="$(new_home)"
bare_home="$(new_home)"

# One start; appends "map_ms rss_kb" to the named file.
run_once() {
  local exe="$1" home="$2" results="$3" line
  if ! line="$(env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        LUMENO_SETTINGS="$work/settings.ini" QT_QPA_PLATFORM=xcb \
        "$probe" -- "$exe" 2>>"$work/programs.log")"; then
    echo "no window from $exe; its output:" >&2
    tail -n 20 "$work/programs.log" >&2
    exit 1
  fi
  sed -n 's/^map_ms=\([0-9.]*\) rss_kb=\([0-9]*\)$/\1 \2/p' <<<"$line" >>"$results"
}

for round in $(seq "$rounds"); do
  # Turns alternate who goes first, so neither always finds the caches warmer.
  if [ $((round % 2)) -eq 1 ]; then
    run_once "$program" "$program_home" "$work/program.all"; run_once "$bare" "$bare_home" "$work/bare.all"
  else
    run_once "$bare" "$bare_home" "$work/bare.all"; run_once "$program" "$program_home" "$work/program.all"
  fi
  [ -t 2 ] && printf 'round %d of %d\r' "$round" "$rounds" >&2
done
[ -t 2 ] && echo >&2
tail -n +2 "$work/bare.all" >"$work/bare"
tail -n +2 "$work/program.all" >"$work/program"

median() {  # column of a results file
  cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_ms="$(median "$work/bare" 1)"; bare_kb="$(median "$work/bare" 2)"
prog_ms="$(median "$work/program" 1)"; prog_kb="$(median "$work/program" 2)"
name="$(basename "$program")"
[ "$program" -ef "$bare" ] && name="bare window (again)"

awk -v n="$((rounds - 1))" -v r="$rounds" -v name="$name" \
    -v bms="$bare_ms" -v bkb="$bare_kb" -v pms="$prog_ms" -v pkb="$prog_kb" 'BEGIN {
  tr = pms / bms; mr = pkb / bkb
  printf "start-up on Xvfb 1920x1080, median of %d rounds (first of %d not counted)\n", n, r
  printf "%-22s %18s %22s\n", "", "first window (ms)", "memory, first (MiB)"
  printf "%-22s %18.1f %22.1f\n", "bare window", bms, bkb / 1024
  printf "%-22s %18.1f %22.1f\n", name, pms, pkb / 1024
  printf "%-22s %18.2f %22.2f\n", "ratio to bare window", tr, mr
  printf "goal: both ratios at most 1.5: %s\n", (tr <= 1.5 && mr <= 1.5) ? "met" : "missed"
}'

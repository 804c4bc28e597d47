#!/usr/bin/env bash
# The console from exec to a live list of 10,000 conversations with a stored
# sign-in, against a bare Qt window, on a private X server in a desktop
# session of its own (a session bus with an empty, unlocked keyring, which
# holds the sign-in). Prints the medians of the rounds.
#
#   bench/operator_start/operator_start.sh [--build DIR] [--rounds N] [--conversations N] [--trace FILE] [--smaps FILE]
#
# --trace writes the last round's timeline (the console's log, the requests the stand-in
# served) to FILE, --smaps its memory map at the end to FILE; LUMENO_PROGRAM runs that
# program in place of the console, e.g. a profiler in front of it.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
here="$(cd "$(dirname "$self")/../.." && pwd)"
for tool in dbus-run-session gnome-keyring-daemon xvfb-run; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 2; }
done
source "$here/bench/startup/desktop_session.sh"
run_in_desktop_session "$self" "$@"
build="$here/build"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --rounds|--conversations|--trace|--smaps) args+=("$1" "$2"); shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--rounds N] [--conversations N] [--trace FILE] [--smaps FILE]" >&2; exit 2 ;;
  esac
done
bench="$build/bench/operator_start/bench_operator_start"
bare="$build/bench/startup/bench_bare_window"
for f in "$bench" "$bare" "$build/lumeno"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build $build)" >&2; exit 2; }
done

# xvfb-run keeps the X server for the one command and ends it afterwards.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  "$bench" --lumeno "${LUMENO_PROGRAM:-$build/lumeno}" --bare "$bare" "${args[@]}"

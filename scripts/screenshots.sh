#!/usr/bin/env bash
# Pictures of every screen in Persian (right to left), light and dark, taken on a
# virtual 1280x800 screen. Prints the folder they are in.
# Usage: scripts/screenshots.sh [folder] [program-name-filter]   (default: build/screenshots, all)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/setup.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target screenshots >/dev/null

out="$(mkdir -p "${1:-$here/build/screenshots}" && cd "${1:-$here/build/screenshots}" && pwd)"
filter="${2:-}"
export XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"
# Each line: the executable a picture program is built into, a tab, its name.
while IFS=$'\t' read -r executable program; do
  [ -n "$program" ] || continue
  case "$program" in *"$filter"*) ;; *) continue ;; esac
  xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none "$executable" "$program" "$out" >&2 </dev/null
done < build/screenshot_programs.txt
echo "$out"

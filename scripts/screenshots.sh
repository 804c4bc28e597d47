#!/usr/bin/env bash
# Pictures of the sign-in, sign-up and recovery pages in Persian (right to left),
# light and dark, taken on a virtual 1280x800 screen. Prints the folder they are in.
# Usage: scripts/screenshots.sh [folder]   (default: build/screenshots)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/setup.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target login_screenshots >/dev/null

out="$(mkdir -p "${1:-$here/build/screenshots}" && cd "${1:-$here/build/screenshots}" && pwd)"
export XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x800x24" \
  env QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none "$here/build/tests/login/login_screenshots" "$out" >&2
echo "$out"

#!/usr/bin/env bash
# Builds everything and runs every test, headless. Does all set-up first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

# The folders keep their shape: no screen includes back up, no shared part
# is taken from a screen's folder.
python3 scripts/check-includes.py
# No co_await in a shape the compiler gets wrong (CONVENTIONS.md).
python3 scripts/check-coroutines.py

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

# The Windows-only sources must at least compile.
bash scripts/check-win32.sh

# A private runtime folder and home: the test keyring never touches the user's.
export XDG_RUNTIME_DIR="$(mktemp -d)"; chmod 700 "$XDG_RUNTIME_DIR"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export HOME="$(mktemp -d)"
# The credential store is the real Secret Service, on a session bus of our own.
dbus-run-session -- bash -c '
  echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
'

# Every fuzz target for 30 s; a finding fails the run.
bash scripts/fuzz.sh 30

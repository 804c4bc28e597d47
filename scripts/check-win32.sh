#!/usr/bin/env bash
# Compiles the Windows-only host sources that need no Qt with the MinGW-w64 cross compiler.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cxx=x86_64-w64-mingw32-g++
command -v "$cxx" >/dev/null || { echo "missing $cxx: run scripts/setup.sh" >&2; exit 1; }
out="$(mktemp -d)"
shopt -s nullglob
for f in "$here"/runner/win32/*.cpp "$here"/runner/host_logic*.cpp; do
  "$cxx" -std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -I"$here/runner" -c "$f" -o "$out/$(basename "$f").o"
done
echo "win32 sources compile"

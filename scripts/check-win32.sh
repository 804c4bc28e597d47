#!/usr/bin/env bash
# Compiles the Windows-only host sources that need no Qt with the MinGW-w64 cross
# compiler, compiles the resources, and links both into a small program so that a
# symbol missing from the import libraries shows.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
for tool in "$cxx" "$windres"; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
shopt -s nullglob

objects=()
for f in "$here"/runner/win32/*.cpp "$here"/runner/host_logic*.cpp "$here"/tests/host/win32_smoke.cpp; do
  o="$out/$(basename "$f").o"
  "$cxx" -std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -I"$here/runner" -c "$f" -o "$o"
  objects+=("$o")
done
echo "win32 sources compile"

# Fill the resource template as the build does, from the top CMakeLists.txt.
top="$here/CMakeLists.txt"
value_of() {
  sed -n "s/^ *set($1 \"\(.*\)\")/\1/p" "$top" | head -n1
}
version="$(sed -n 's/^project(lumeno VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$top")"
IFS=. read -r major minor patch <<<"$version"
rc="$out/lumeno.rc"
sed -e "s|@CMAKE_CURRENT_SOURCE_DIR@|$here/runner|g" \
    -e "s|@PROJECT_VERSION_MAJOR@|$major|g" -e "s|@PROJECT_VERSION_MINOR@|$minor|g" \
    -e "s|@PROJECT_VERSION_PATCH@|$patch|g" \
    -e "s|@LUMENO_COMPANY@|$(value_of LUMENO_COMPANY)|g" \
    -e "s|@LUMENO_PRODUCT@|$(value_of LUMENO_PRODUCT)|g" \
    -e "s|@LUMENO_VERSION_TEXT@|$(value_of LUMENO_VERSION_TEXT)|g" \
    -e "s|@LUMENO_DESCRIPTION@|$(value_of LUMENO_DESCRIPTION)|g" \
    "$here/runner/win32/lumeno.rc.in" >"$rc"
if grep -n '@[A-Z_]*@' "$rc"; then
  echo "lumeno.rc.in: placeholders left unfilled (above)" >&2
  exit 1
fi
if grep -n 'VALUE "[A-Za-z]*", ""' "$rc"; then
  echo "lumeno.rc.in: empty values in the version block (above)" >&2
  exit 1
fi
"$windres" --input-format=rc --output-format=coff -i "$rc" -o "$out/lumeno.res.o"
echo "win32 resources compile"

# The libraries the host program links on Windows (runner/CMakeLists.txt) and the
# system ones every Windows toolchain adds.
"$cxx" -static -o "$out/win32_smoke.exe" "${objects[@]}" "$out/lumeno.res.o" \
  -ldwmapi -ladvapi32 -lole32 -lshell32 -luser32 -lgdi32 -lkernel32
echo "win32 sources link"

# The window's icon is resource 101 of the program itself: it must be in the
# linked executable as an icon group of that id.
listing="$("$windres" --input-format=coff --output-format=rc -i "$out/win32_smoke.exe" 2>/dev/null || true)"
if ! grep -Eq '^101 14 /\* RT_GROUP_ICON' <<<"$listing"; then
  echo "the linked program has no icon resource 101" >&2
  exit 1
fi
echo "win32 icon resource 101 linked"

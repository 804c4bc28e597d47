#!/usr/bin/env bash
# Installs everything the build, the tests, the benchmarks and the demo need on a fresh Debian 12 machine.
# Run as root. Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  cmake g++ ninja-build ccache pkg-config
  qt6-base-dev qt6-websockets-dev qt6-multimedia-dev qt6-svg-dev qt6-translations-l10n
  qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev nlohmann-json3-dev zlib1g-dev libfontconfig-dev
  libbenchmark-dev
  g++-mingw-w64-x86-64
  xvfb xauth x11-utils imagemagick dbus dbus-x11 gnome-keyring libsecret-1-0
  pulseaudio pulseaudio-utils gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  gstreamer1.0-plugins-bad
  clang-14 libfuzzer-14-dev
  ffmpeg sox fonts-noto-color-emoji unicode-cldr-core libxcb1-dev

)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages: the stand-in service, the bundled font and the emoji data.
if [ ! -d "$here/node_modules/vazirmatn" ] || [ ! -d "$here/node_modules/socket.io" ] \
   || [ ! -d "$here/node_modules/emojibase-data" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

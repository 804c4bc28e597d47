#!/usr/bin/env bash
# Builds the console and opens it against the local stand-in service with sample data.
# Does all set-up first. The stand-in stops when the console closes.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

run="$here/build/demo"
mkdir -p "$run"
port="$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')"
# Fresh random cipher settings for this run, shared by the console and the stand-in.
node -e 'require(process.argv[1]).writeRandomSettings(process.argv[2], Number(process.argv[3]))' \
  "$here/devserver/lib/settings.js" "$run/lumeno.ini" "$port"

# A scripted visitor comes, types and writes every few seconds, so the console is live;
# the sample conversations are moved to today, so they do not read as years old.
node devserver/server.js --settings "$run/lumeno.ini" --port "$port" --storage "$run/storage" --scripted-visitor \
  --recent-samples &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: set DISPLAY to the screen the console should open on." >&2
  exit 1
fi
export LUMENO_SETTINGS="$run/lumeno.ini"
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  "$here/build/lumeno"
else
  # No desktop session: a private one with an unlocked keyring holds the sign-in.
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$0"' \
    "$here/build/lumeno"
fi

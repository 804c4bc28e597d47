#!/usr/bin/env bash
# Runs a test program on a virtual X screen of its own, with no compositing
# manager, as many Linux desktops run. Usage: on_x_server.sh program [args]
set -euo pipefail
coproc xserver { exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null; }
trap 'kill "$xserver_PID" 2>/dev/null || true' EXIT
# The server writes its display number once it takes connections.
read -r -t 60 display <&"${xserver[0]}"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none "$@"

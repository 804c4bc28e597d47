# Sourced by the start-up benchmarks. run_in_desktop_session SCRIPT ARGS...
# runs the script again inside a desktop session of its own (a session bus
# with an empty, unlocked keyring, where the console keeps its sign-in) and
# ends with its status; inside that session, or without the tools, it
# returns at once.
run_in_desktop_session() {
  local self="$1" session_home status=0
  shift
  if [ -n "${LUMENO_BENCH_SESSION:-}" ] || ! command -v dbus-run-session >/dev/null \
      || ! command -v gnome-keyring-daemon >/dev/null; then
    return 0
  fi
  session_home="$(mktemp -d)"
  mkdir -m 700 "$session_home/runtime"
  HOME="$session_home" XDG_RUNTIME_DIR="$session_home/runtime" LUMENO_BENCH_SESSION=1 \
    dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
      exec bash "$0" "$@"' "$self" "$@" 2> >(grep -v "Failed to set fd limit" >&2) || status=$?
  rm -rf "$session_home"
  exit "$status"
}

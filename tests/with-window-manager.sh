#!/usr/bin/env bash
# Runs one test program on a private virtual X server (Xvfb) managed by a real window
# manager (openbox), for what only shows once windows are decorated: frames, placement,
# activation by the manager. Both servers are stopped on every exit; the test program is
# given a bound shorter than ctest's so that this script always gets to clean up.
#   tests/with-window-manager.sh PROGRAM [ARGS...]
set -euo pipefail

bound=${KORVA_WM_TEST_BOUND:-240} # seconds for the test program
ready_bound=20                    # seconds for each server to come up

for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing: run scripts/install-deps.sh" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
test_pid=
stop() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    stop "$test_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Each server says when it is ready through a pipe; opened read-write so that neither
# side blocks on opening it, and read with a bound.
mkfifo "$work/ready"
exec {ready}<>"$work/ready"

# Xvfb picks a free display itself and writes its number once it takes connections.
Xvfb -displayfd "$ready" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t "$ready_bound" -u "$ready" display; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "sh -c 'echo managing >$work/ready'" >"$work/openbox.log" 2>&1 &
wm_pid=$!
if ! read -r -t "$ready_bound" -u "$ready" _; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi
exec {ready}>&-

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
# In the background: a signal to this script is then handled at once, not after the test.
timeout --kill-after=10 "$bound" "$@" &
test_pid=$!
status=0
wait "$test_pid" || status=$?
test_pid=
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "$1 did not finish within $bound s" >&2
fi
exit "$status"

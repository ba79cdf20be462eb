#!/usr/bin/env bash
# Runs a command with an X display: the one already set, or a private Xvfb
# that is stopped when the command ends, whatever way it ends.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	exec "$@"
fi

ready=$(mktemp /tmp/talvok-xvfb.XXXXXX)
xvfb_pid=
stop_xvfb() {
	if [ -n "$xvfb_pid" ]; then
		kill "$xvfb_pid" 2>/dev/null
		wait "$xvfb_pid" 2>/dev/null
	fi
	rm -f "$ready"
}
trap stop_xvfb EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# -displayfd: the server picks a free display number and writes it once it
# accepts connections. A busy machine may take long to start it: the wait
# ends when it writes or dies (the test's own time limit catches a hang).
# -noreset: by default the server resets when its last client leaves, and a
# game started again during that reset cannot open the display.
Xvfb -displayfd 3 -screen 0 2048x1200x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
xvfb_pid=$!
until [ "$(wc -l < "$ready")" -ge 1 ]; do
	kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
	sleep 0.05
done
number=$(tr -dc '0-9' < "$ready")
[ -n "$number" ] || { echo "Xvfb wrote no display number" >&2; exit 1; }
export DISPLAY=:$number
unset XAUTHORITY

"$@"

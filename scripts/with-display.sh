#!/usr/bin/env bash
# Runs one test program with a virtual X server of its own when
# PLAYER_PRIVATE_DISPLAY is set (the test script sets it), so that windowed
# tests running side by side never share keyboard focus or the pointer. The
# server outlives the program and is stopped after it. It never resets when
# its last client leaves (-noreset): tests poll it with short-lived xdotool
# calls, and a program connecting during a reset would be refused.
if [ -z "${PLAYER_PRIVATE_DISPLAY:-}" ]; then
  exec "$@"
fi
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null)
server=$!
read -r -t 60 -u 3 number || number=
exec 3<&-
if [ -z "$number" ]; then
  echo "with-display: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=:$number "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status

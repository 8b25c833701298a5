#!/bin/sh
# Starts natus5 with its default data folder (the program's own folder).
# On a machine without a desktop it first starts a virtual screen of its own
# with a tray host on it, says how to stop the program, and stops both when
# the program ends. On a desktop (DISPLAY set) it starts neither: the
# desktop's own tray is used. When natus5 already runs it says so and ends.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)

# Qt keeps the single-instance lock in the runtime folder; without one it
# warns at every start. A private folder of our own, the same at every start
# so that a second start still finds the first one's lock.
if [ -z "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/natus5-runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  if [ ! -O "$XDG_RUNTIME_DIR" ] || [ -L "$XDG_RUNTIME_DIR" ]; then
    echo "$XDG_RUNTIME_DIR belongs to someone else" >&2
    exit 1
  fi
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

# natus5 already runs when the process named in its single-instance lock is
# alive and is natus5 (as the program itself judges the lock): a second one
# would only show its refusal, maybe on a virtual screen nobody sees.
lock="$XDG_RUNTIME_DIR/natus5.lock"
if [ -f "$lock" ]; then
  pid=$(sed -n 1p "$lock" 2>/dev/null || true)
  app=$(sed -n 2p "$lock" 2>/dev/null || true)
  case "$pid" in
    ''|*[!0-9]*) pid="" ;;
  esac
  # A program file replaced since its start (a rebuild) is named with
  # " (deleted)" after it; the program is still natus5.
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
  exe=${exe% (deleted)}
  if [ -n "$pid" ] && [ -n "$app" ] && [ -n "$exe" ] && kill -0 "$pid" 2>/dev/null &&
     [ "$(basename "$exe")" = "$app" ]; then
    screen=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p' || true)
    echo "natus5 already runs (process $pid${screen:+, on the screen $screen}); stop it with: kill $pid"
    exit 0
  fi
fi

# What this script started, the last started first: the program, then the
# tray host, then the virtual screen. Each ends before the next is stopped,
# so that the program never loses its screen while it runs.
started=""
stop_started() {
  for pid in $started; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

if [ -z "$DISPLAY" ]; then
  trap stop_started EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  # A screen number nobody uses: a screen left by someone else (and its tray
  # host) is never shared, so no second tray host lands on it.
  n=77
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
    n=$((n + 1))
  done
  export DISPLAY=":$n"
  # The screen and the tray host run in a session of their own: Ctrl+C in
  # the terminal reaches this script (which then stops the program first),
  # never them. The program, started in the background, ignores it.
  setsid Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  started="$!"
  tries=0
  until [ -S "/tmp/.X11-unix/X$n" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$started" 2>/dev/null; then
      echo "the virtual screen $DISPLAY did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  setsid trayer --edge bottom --align right --widthtype request --height 28 >/dev/null 2>&1 &
  started="$! $started"
  sleep 1
fi

if [ -z "$started" ]; then
  exec "$here/build/app/natus5" "$@"
fi
# In the background, so that a signal to this script reaches the traps at
# once; the program is stopped first, then its screen.
"$here/build/app/natus5" "$@" &
started="$! $started"
echo "natus5 runs on the virtual screen $DISPLAY (process $!); stop it with Ctrl+C here or: kill $!"
status=0
wait "${started%% *}" || status=$?
exit "$status"

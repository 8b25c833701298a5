#!/bin/sh
# Starts natus5 with its default data folder (the program's own folder), or
# with the database the arguments name. On a machine without a desktop it
# first starts a virtual screen of its own with a tray host on it. It says
# how to stop the program, and stops what it started when the program ends
# or when it is stopped itself (Ctrl+C, kill). On a desktop (DISPLAY set) the
# desktop's own tray is used. When natus5 already runs on the data folder it
# says so and ends.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
program="$here/build/app/natus5"

# Qt warns at every start without a runtime folder: a private one of our own.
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

# The data folder and the database as the program finds them: the whole
# argument text is the database's path.
if [ $# -eq 0 ]; then
  db="$(dirname "$program")/natus5.db"
else
  db="$*"
fi
data=$(dirname -- "$db")
lock="$data/natus5.lock"

# The process holding the program's lock, when it is alive and is natus5 (as
# the program itself judges the lock); nothing otherwise.
holder() {
  lock_pid=$(sed -n 1p "$lock" 2>/dev/null || true)
  lock_name=$(sed -n 2p "$lock" 2>/dev/null || true)
  case "$lock_pid" in
    ''|*[!0-9]*) return 0 ;;
  esac
  # A program file replaced since its start (a rebuild) is named with
  # " (deleted)" after it; the program is still natus5. An ended process
  # waiting to be reaped has no program file.
  exe=$(readlink "/proc/$lock_pid/exe" 2>/dev/null || true)
  exe=${exe% (deleted)}
  if [ -n "$lock_name" ] && [ -n "$exe" ] && [ "$(basename "$exe")" = "$lock_name" ]; then
    echo "$lock_pid"
  fi
}

alive() {
  [ -n "$(readlink "/proc/$1/exe" 2>/dev/null || true)" ]
}

# What this script started, the last started first: the program, then the
# tray host, then the virtual screen. Each ends before the next is stopped,
# so that the program never loses its screen while it runs.
started=""
stop_started() {
  for p in $started; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
}
trap stop_started EXIT
# Ctrl+C and kill are the ways to stop the program: a clean end.
trap 'exit 0' INT TERM HUP

if [ ! -d "$data" ]; then
  echo "natus5 cannot start: the folder $data of its database does not exist" >&2
  exit 1
fi

# Checking and starting are one step: another start of this script on the
# same folder waits here until the program it started holds its own lock
# (or did not start). The lock is on the folder itself and ends with this
# script; nothing it starts inherits it.
exec 9<"$data"
flock 9

pid=$(holder)
if [ -n "$pid" ]; then
  screen=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p' || true)
  echo "natus5 already runs (process $pid${screen:+, on the screen $screen}); stop it with: kill $pid"
  exit 0
fi
# The program would say so in a box, maybe on a virtual screen nobody sees.
for f in "$data" "$db"; do
  if [ -e "$f" ] && [ ! -w "$f" ]; then
    echo "natus5 cannot start: $f cannot be written" >&2
    exit 1
  fi
done

screen=""
if [ -z "$DISPLAY" ]; then
  # A screen number nobody uses: a screen left by someone else (and its tray
  # host) is never shared, so no second tray host lands on it. The screen and
  # the tray host run in a session of their own: Ctrl+C in the terminal
  # reaches this script (which then stops the program first), never them.
  # The program, started in the background, ignores it.
  n=77
  tries=0
  while :; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
      n=$((n + 1))
    done
    setsid Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 9<&- &
    started="$!"
    # Another start may have taken the same number at the same moment: the
    # screen is ours when its lock file names our server.
    until [ -S "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$started" ]; do
      tries=$((tries + 1))
      if [ "$tries" -gt 100 ] || ! alive "$started"; then
        break
      fi
      sleep 0.1
    done
    if alive "$started" && [ "$tries" -le 100 ]; then
      break
    fi
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
    started=""
    if [ "$tries" -gt 100 ]; then
      echo "the virtual screen :$n did not start" >&2
      exit 1
    fi
    n=$((n + 1))
  done
  export DISPLAY=":$n"
  screen=" on the virtual screen $DISPLAY"
  setsid trayer --edge bottom --align right --widthtype request --height 28 >/dev/null 2>&1 9<&- &
  started="$! $started"
  sleep 1
fi

# In the background, so that a signal to this script reaches the traps at
# once. It has started once it holds its lock.
"$program" "$@" 9<&- &
natus=$!
started="$natus $started"
tries=0
while :; do
  pid=$(holder)
  [ "$pid" = "$natus" ] && break
  if [ -n "$pid" ]; then
    # Another natus5, started without this script, took the folder first.
    echo "natus5 already runs (process $pid); stop it with: kill $pid"
    exit 0
  fi
  if ! alive "$natus"; then
    status=0
    wait "$natus" 2>/dev/null || status=$?
    echo "natus5 did not start (exit status $status)" >&2
    exit 1
  fi
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ]; then
    echo "natus5 took no lock on $data within 30 seconds and was stopped" >&2
    exit 1
  fi
  sleep 0.05
done
exec 9<&-
echo "natus5 runs$screen (process $natus); stop it with Ctrl+C here or: kill $natus"
# The shell's own word for a signal is left out: the status tells it.
status=0
wait "$natus" 2>/dev/null || status=$?
case "$status" in
  0|129|130|143) exit 0 ;;  # its own end, or stopped as said above
esac
echo "natus5 ended with exit status $status" >&2
exit "$status"

#!/bin/sh
# Starts natus5 with its default data folder (the program's own folder), or
# with the database the arguments name. On a machine without a desktop it
# first starts a virtual screen of its own with a tray host on it. It says
# that natus5 runs once the main window stands (or the program sits in the
# tray), and how to stop it; a start that ends before says so, after the
# program's own words, with a status other than 0. It stops what it started
# when the program ends or when it is stopped itself (Ctrl+C, kill), and what
# it started ends with it even when it is killed outright. On a desktop
# (DISPLAY set) the desktop's own tray is used. When natus5 already runs on
# the data folder it says so and ends.
#
# No `set -e`: a command that Ctrl+C ends while it runs would end the script
# before its trap could say so. Each step that can fail is checked.

# The terminal's error output, for what the script says from a trap: a trap
# may run while a pause has the shell's own error output turned away.
exec 8>&2

# What this script started, the last started first: the program, then the
# tray host, then the virtual screen. Each ends before the next is stopped,
# so that the program never loses its screen while it runs. A second signal
# (a service manager's to the script and to its group) does not cut that
# short. Each is started (setpriv --pdeathsig) to get TERM when this script
# ends, even when it is killed outright: nothing it started stays behind.
started=""
mark=""
stop_started() {
  trap '' INT TERM HUP
  for p in $started; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  [ -n "$mark" ] && rm -f "$mark" 2>/dev/null
}
trap stop_started EXIT
# Ctrl+C and kill are the ways to stop the program: a clean end once it
# runs; before, the start was cut short, and the status says so.
running=""
stopped() {
  trap '' INT TERM HUP
  if [ -n "$running" ]; then
    exit 0
  fi
  echo "natus5 was stopped before it had started" >&8
  exit "$1"
}
trap 'stopped 130' INT
trap 'stopped 143' TERM
trap 'stopped 129' HUP

# Says why the start cannot go on, and ends.
fail() {
  echo "$*" >&8
  exit 1
}

# The program beside the script's own file, also when the script is started
# through a link to it.
self=$(readlink -f -- "$0") || fail "natus5 cannot start: the file of $0 cannot be found"
here=$(cd "$(dirname -- "$self")/.." && pwd) || fail "natus5 cannot start: the folder of $self cannot be found"
program="$here/build/app/natus5"

# Qt warns at every start without a runtime folder, and refuses one of
# another user (a variable kept by su): a private one of our own then.
if [ -z "$XDG_RUNTIME_DIR" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ] ||
  [ ! -w "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/natus5-runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null
  if [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ] || [ -L "$XDG_RUNTIME_DIR" ]; then
    fail "$XDG_RUNTIME_DIR belongs to someone else"
  fi
  chmod 700 "$XDG_RUNTIME_DIR" || exit 1
  export XDG_RUNTIME_DIR
fi

# The data folder and the database as the program finds them: the whole
# argument text is the database's path.
if [ $# -eq 0 ]; then
  db="$(dirname -- "$program")/natus5.db"
else
  db="$*"
  # The program would take an empty text for no path at all, and start on
  # its default database.
  [ -n "$db" ] || fail "natus5 cannot start: the path of its database given to $0 is empty"
fi
data=$(dirname -- "$db")
lock="$data/natus5.lock"
# The program makes this file once its start is done.
mark="$XDG_RUNTIME_DIR/natus5-started.$$"

# In holder_pid the natus5 process that holds the lock, else nothing. The
# holder is the process the system lists with a lock on the file, as the
# program itself judges it: not the process the file names, which is another
# folder's program in a folder copied while it ran, or a process of another
# computer in one copied from there.
holder() {
  holder_pid=""
  [ -f "$lock" ] || return 0
  set -- $(stat -L -c '%d %i' -- "$lock" 2>/dev/null)
  [ $# -eq 2 ] || return 0
  # The file's device (major:minor in hex) and inode, as /proc/locks has them.
  id=$(printf '%02x:%02x:%s' $((($1 >> 8) & 0xfff)) $((($1 & 0xff) | (($1 >> 12) & 0xfff00))) "$2")
  for pid in $(awk -v id="$id" '$2 != "->" && $6 == id { print $5 }' /proc/locks 2>/dev/null); do
    # A program file replaced since its start (a rebuild) is named with
    # " (deleted)" after it; the program is still natus5. An ended process
    # waiting to be reaped has no program file.
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null)
    exe=${exe% (deleted)}
    if [ -n "$exe" ] && [ "${exe##*/}" = "${program##*/}" ]; then
      holder_pid=$pid
      return 0
    fi
  done
}

# Alive and not yet an ended process waiting to be reaped.
alive() {
  [ -e "/proc/$1/exe" ]
}

# A pause whose end by a signal to the process group (as `timeout` or a
# service manager sends one) the shell does not report as "Terminated".
pause() {
  { sleep "$1"; } 2>/dev/null
}

# The time in seconds; 0 when the clock was stopped by a signal (the trap
# then ends the script).
now=0
clock() {
  now=$({ date +%s; } 2>/dev/null)
  case "$now" in
    ''|*[!0-9]*) now=0 ;;
  esac
}

if [ ! -d "$data" ]; then
  fail "natus5 cannot start: the folder $data of its database does not exist"
fi
# A database named on the command line is never created: a mistyped name
# is told at once, as a missing folder is.
if [ $# -gt 0 ]; then
  if [ -d "$db" ]; then
    fail "natus5 cannot start: its database $db is a folder"
  elif [ ! -e "$db" ]; then
    fail "natus5 cannot start: its database $db does not exist"
  fi
fi

# Checking and starting are one step: another start of this script on the
# same folder waits here until the program it started holds its own lock
# (or did not start). The lock is on the folder itself and ends with this
# script; nothing it starts inherits it.
[ -r "$data" ] || fail "natus5 cannot start: the folder $data cannot be read"
exec 9<"$data"
flock 9 || exit 1

holder
if [ -n "$holder_pid" ]; then
  screen=$({ tr '\0' '\n' <"/proc/$holder_pid/environ" | sed -n 's/^DISPLAY=//p'; } 2>/dev/null)
  echo "natus5 already runs (process $holder_pid${screen:+, on the screen $screen}); stop it with: kill $holder_pid"
  exit 0
fi
# The program would say so in a box, maybe on a virtual screen nobody sees.
for f in "$data" "$db"; do
  if [ -e "$f" ] && [ ! -w "$f" ]; then
    fail "natus5 cannot start: $f cannot be written"
  fi
done
# The marks of earlier starts whose script was killed.
for old in "$XDG_RUNTIME_DIR"/natus5-started.*; do
  if [ -e "$old" ] && [ ! -e "/proc/${old##*.}" ]; then
    rm -f "$old"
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
  while :; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
      n=$((n + 1))
    done
    setsid setpriv --pdeathsig TERM Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 8>&- 9<&- &
    started="$!"
    # Another start may have taken the same number at the same moment: the
    # screen is ours when its lock file names our server.
    clock
    deadline=$((now + 10))
    while alive "$started"; do
      owner=""
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        { read -r owner; } 2>/dev/null <"/tmp/.X$n-lock"
      fi
      [ "$owner" = "$started" ] && break
      clock
      if [ "$now" -ge "$deadline" ]; then
        fail "the virtual screen :$n did not start within 10 seconds"
      fi
      pause 0.1
    done
    alive "$started" && break
    wait "$started" 2>/dev/null
    started=""
    n=$((n + 1))
  done
  export DISPLAY=":$n"
  screen=" on the virtual screen $DISPLAY"
  setsid setpriv --pdeathsig TERM trayer --edge bottom --align right --widthtype request --height 28 \
    >/dev/null 2>&1 8>&- 9<&- &
  started="$! $started"
  pause 1
fi

# In the background, so that a signal to this script reaches the traps at
# once. Nobody sees a screen of this script's own: the program writes a box
# of its start here instead of waiting on it there.
rm -f "$mark" 2>/dev/null
unwatched=""
[ -n "$screen" ] && unwatched=1
NATUS5_STARTED_MARK="$mark" NATUS5_UNWATCHED_SCREEN="$unwatched" \
  setpriv --pdeathsig TERM "$program" "$@" 8>&- 9<&- &
natus=$!
started="$natus $started"
# It has started once it holds its lock and has made the mark. On a desktop a
# box of the start waits for its user; on a screen of our own nothing can
# hold it for long but a fault.
limit=60
clock
deadline=$((now + limit))
locked=""
while [ ! -e "$mark" ]; do
  if [ -z "$locked" ]; then
    holder
    if [ "$holder_pid" = "$natus" ]; then
      # Another start on the folder may now look: it finds this one.
      locked=1
      exec 9<&-
    elif [ -n "$holder_pid" ]; then
      # Another natus5, started without this script, took the folder first.
      echo "natus5 already runs (process $holder_pid); stop it with: kill $holder_pid"
      exit 0
    fi
  fi
  if ! alive "$natus"; then
    status=0
    wait "$natus" 2>/dev/null || status=$?
    fail "natus5 did not start (exit status $status)"
  fi
  clock
  if [ -n "$screen" ] && [ "$now" -ge "$deadline" ]; then
    fail "natus5 did not start within $limit seconds and was stopped"
  fi
  pause 0.05
done
exec 9<&-
running=1
echo "natus5 runs$screen (process $natus); stop it with Ctrl+C here or: kill $natus"
# The shell's own word for a signal is left out: the status tells it.
status=0
wait "$natus" 2>/dev/null || status=$?
case "$status" in
  0|129|130|143) exit 0 ;;  # its own end, or stopped as said above
esac
echo "natus5 ended with exit status $status" >&2
exit "$status"

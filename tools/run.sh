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
#
# A trap runs only once the command in the foreground has ended: each step
# that may last (a pause, the wait for another start on the folder) runs in
# the background and is waited for, which a signal cuts short. While a
# command runs whose end by a signal to the process group (Ctrl+C, `timeout`,
# a service manager) the shell would report as "Terminated", the shell's own
# error output is turned away.

# The terminal's error output, for what the script says from a trap: a trap
# may run while a step has the shell's own error output turned away.
exec 8>&2

# Ctrl+C and kill are the ways to stop the program: a clean end once it
# runs; before, the start was cut short, and the status says so. Set before
# anything else, so that a signal in the script's first moments is told too.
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

# Alive and not yet an ended process waiting to be reaped.
alive() {
  [ -e "/proc/$1/exe" ]
}

# A pause, in the background (`waiting` names it meanwhile), so that a
# signal cuts it short.
waiting=""
pause() {
  sleep "$1" >/dev/null 2>&1 8>&- 9<&- &
  waiting=$!
  wait "$waiting" 2>/dev/null
  waiting=""
}

# What this script started, the last started first: the program, then the
# tray host, then the virtual screen. Each ends before the next is stopped,
# so that the program never loses its screen while it runs; one that has
# not ended 3 seconds after TERM (a screen still starting on a loaded
# machine) is killed. A second signal (a service manager's to the script and
# to its group) does not cut that short. Each is started (setpriv
# --pdeathsig) to get TERM when this script ends, even when it is killed
# outright: nothing it started stays behind.
started=""
screen_pid=""
mark=""
stop_started() {
  trap '' INT TERM HUP
  [ -n "$waiting" ] && kill "$waiting" 2>/dev/null
  for p in $started; do
    kill "$p" 2>/dev/null
    tries=60
    while [ "$tries" -gt 0 ] && alive "$p"; do
      tries=$((tries - 1))
      pause 0.05
    done
    if alive "$p"; then
      kill -KILL "$p" 2>/dev/null
      wait "$p" 2>/dev/null
      # A screen killed leaves its lock and socket behind, which keep its
      # number taken; removed while they are still its own.
      if [ "$p" = "$screen_pid" ]; then
        owner=""
        { read -r owner; } 2>/dev/null <"/tmp/.X$n-lock"
        [ "$owner" = "$p" ] && rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock" 2>/dev/null
      fi
    fi
    wait "$p" 2>/dev/null
  done
  [ -n "$mark" ] && rm -f "$mark" 2>/dev/null
}
trap stop_started EXIT

# Says why the start cannot go on, and ends.
fail() {
  echo "$*" >&8
  exit 1
}

# The program beside the script's own file, also when the script is started
# through a link to it.
{ self=$(readlink -f -- "$0"); } 2>/dev/null || fail "natus5 cannot start: the file of $0 cannot be found"
{ here=$(cd "${self%/*}/.." && pwd); } 2>/dev/null || fail "natus5 cannot start: the folder of $self cannot be found"
program="$here/build/app/natus5"

# Qt warns at every start without a runtime folder, and refuses one of
# another user (a variable kept by su): a private one of our own then.
if [ -z "$XDG_RUNTIME_DIR" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ] ||
  [ ! -w "$XDG_RUNTIME_DIR" ]; then
  { uid=$(id -u); } 2>/dev/null
  XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/natus5-runtime-$uid"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null
  if [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ] || [ -L "$XDG_RUNTIME_DIR" ]; then
    fail "$XDG_RUNTIME_DIR belongs to someone else"
  fi
  chmod 700 "$XDG_RUNTIME_DIR" 2>/dev/null || exit 1
  export XDG_RUNTIME_DIR
fi

# The data folder and the database as the program finds them: the whole
# argument text is the database's path.
if [ $# -eq 0 ]; then
  db="${program%/*}/natus5.db"
else
  db="$*"
  # The program would take an empty text for no path at all, and start on
  # its default database.
  [ -n "$db" ] || fail "natus5 cannot start: the path of its database given to $0 is empty"
fi
{ data=$(dirname -- "$db"); } 2>/dev/null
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
  { set -- $(stat -L -c '%d %i' -- "$lock"); } 2>/dev/null
  [ $# -eq 2 ] || return 0
  # The file's device (major:minor in hex) and inode, as /proc/locks has them.
  { id=$(printf '%02x:%02x:%s' $((($1 >> 8) & 0xfff)) $((($1 & 0xff) | (($1 >> 12) & 0xfff00))) "$2"); } 2>/dev/null
  { pids=$(awk -v id="$id" '$2 != "->" && $6 == id { print $5 }' /proc/locks); } 2>/dev/null
  for pid in $pids; do
    # A program file replaced since its start (a rebuild) is named with
    # " (deleted)" after it; the program is still natus5. An ended process
    # waiting to be reaped has no program file.
    { exe=$(readlink "/proc/$pid/exe"); } 2>/dev/null
    exe=${exe% (deleted)}
    if [ -n "$exe" ] && [ "${exe##*/}" = "${program##*/}" ]; then
      holder_pid=$pid
      return 0
    fi
  done
}

# Whether a program this system does not list holds the lock: /proc/locks
# leaves out the locks of another PID namespace's processes (a container's),
# which still keep out a shared lock of the script's own, let go at once; the
# program itself finds the file held so. Only a regular file is opened: a
# pipe in its place would hold the script.
held_unlisted() {
  [ -f "$lock" ] || return 1
  { exec 7<"$lock"; } 2>/dev/null || return 1
  free=1
  { flock -n -s 7; } 2>/dev/null || free=""
  exec 7<&-
  [ -z "$free" ]
}

# Says that natus5 already runs on the folder, and ends.
already_runs() {
  if [ -n "$holder_pid" ]; then
    { screen=$(tr '\0' '\n' <"/proc/$holder_pid/environ" | sed -n 's/^DISPLAY=//p'); } 2>/dev/null
    echo "natus5 already runs (process $holder_pid${screen:+, on the screen $screen}); stop it with: kill $holder_pid"
  else
    echo "natus5 already runs on the folder $data, in a process this system does not show here (one of a container); stop it where it runs"
  fi
  exit 0
}

# The time in seconds; 0 when the clock was stopped by a signal (the trap
# then ends the script).
now=0
clock() {
  { now=$(date +%s); } 2>/dev/null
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
# script; nothing it starts inherits it. Taken in the background, it stays
# with the folder this script keeps open.
[ -r "$data" ] || fail "natus5 cannot start: the folder $data cannot be read"
exec 9<"$data"
flock 9 >/dev/null 2>&1 8>&- &
waiting=$!
wait "$waiting" 2>/dev/null || exit 1
waiting=""

holder
if [ -n "$holder_pid" ] || held_unlisted; then
  already_runs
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
    rm -f "$old" 2>/dev/null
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
    screen_pid=$started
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
    screen_pid=""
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
      already_runs
    fi
  fi
  if ! alive "$natus"; then
    status=0
    wait "$natus" 2>/dev/null || status=$?
    # Another natus5 took the folder first, as the program has said.
    holder
    if [ -n "$holder_pid" ] || held_unlisted; then
      already_runs
    fi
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

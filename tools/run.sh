#!/bin/sh
# Starts natus5 with its default data folder (the program's own folder). On a
# machine without a desktop it first starts a virtual screen with a tray host.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "$DISPLAY" ]; then
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
  sleep 1
  trayer --edge bottom --align right --widthtype request --height 28 >/dev/null 2>&1 &
  sleep 1
  echo "natus5 runs on the virtual screen $DISPLAY"
fi
exec "$here/build/app/natus5" "$@"

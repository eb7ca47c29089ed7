#!/usr/bin/env bash
# The Wine prefix of the setup tests: made fresh for each test run, used by every setup test
# of that run, and ended with it.
#   setup-prefix.sh start PREFIX HOME HOLDER   a fresh 32-bit prefix with its own server and
#                                              virtual desktop, kept open by HOLDER
#   setup-prefix.sh run PREFIX HOME SHOTS PROGRAM ARGS...   runs a Windows program in it
#   setup-prefix.sh stop PREFIX HOME           ends the desktop and the prefix's server
# Needs an X display (DISPLAY). HOME is a scratch folder: Wine links the prefix's desktop
# and documents to it, so links the installer makes never reach a real desktop; and
# winemenubuilder is off, so none of them becomes a Linux menu entry either.
set -uo pipefail
# The Wine set-up the test command uses: screen size, Wine's fonts.
. "$(dirname "$0")/../../scripts/wine-env.sh"

what=$1
export WINEPREFIX=$2
export HOME=$3
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
holder_pid="$WINEPREFIX.holder-pid"
# Its own desktop name, so that it is told apart from other prefixes' desktops on one display.
desktop=SetupTests

stop() {
  if [ -f "$holder_pid" ]; then
    kill "$(cat "$holder_pid")" 2>/dev/null || true
    rm -f "$holder_pid"
  fi
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
}

case "$what" in
start)
  if [ -z "${DISPLAY:-}" ]; then
    echo "setup-prefix: no X display (DISPLAY is not set)" >&2
    exit 1
  fi
  stop  # a previous run that ended early
  rm -rf "$WINEPREFIX" "$HOME"
  mkdir -p "$WINEPREFIX" "$HOME"
  # A persistent server started first: wineboot and every test program then use it, start in
  # milliseconds, and leave no helper holding ctest's output pipe.
  wineserver -p >/dev/null 2>&1
  if ! wineboot -i >/dev/null 2>&1; then
    echo "setup-prefix: wineboot could not create the prefix" >&2
    exit 1
  fi
  tavo_wine_fonts || exit 1
  # No crash dialog waiting for a click; the virtual desktop makes message boxes fast and
  # keeps exit codes.
  cat >"$WINEPREFIX/setup-tests.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="SetupTests"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"SetupTests"="$tavo_screen"
REG
  if ! wine regedit /S "$(winepath -w "$WINEPREFIX/setup-tests.reg")" >/dev/null 2>&1 ||
    ! wine reg query 'HKCU\Software\Wine\Explorer\Desktops' /v SetupTests >/dev/null 2>&1; then
    echo "setup-prefix: the registry set-up of the prefix failed" >&2
    exit 1
  fi
  # The holder's start opens the desktop, away from any test's output pipe.
  wine "$4" >/dev/null 2>&1 &
  echo $! >"$holder_pid"
  desktop_shown() { xdotool search --name "^$desktop - Wine desktop\$" >/dev/null 2>&1; }
  tavo_wait 30 desktop_shown && exit 0
  echo "setup-prefix: the Wine desktop did not come up" >&2
  exit 1
  ;;
run)
  shots=$4
  shift 4
  mkdir -p "$shots"
  export TAVO_SETUP_SCREENSHOTS="$shots"
  exec wine "$@"
  ;;
stop)
  stop
  ;;
*)
  echo "usage: setup-prefix.sh start|run|stop PREFIX HOME [HOLDER | SHOTS PROGRAM ARGS...]" >&2
  exit 2
  ;;
esac

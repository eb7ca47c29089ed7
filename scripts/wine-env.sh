# Sourced by the scripts: a Wine prefix of our own, a private Xvfb, and a persistent
# wineserver, all started on demand and ended again by pid (see tavo_cleanup).
# Expects TAVO_ROOT to be set.

export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

tavo_xvfb_pid=""
tavo_server_started=""

# tavo_prefix DIR [virtual-desktop]: makes DIR a ready 32-bit prefix and exports WINEPREFIX.
tavo_prefix() {
  export WINEPREFIX="$1"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the prefix $WINEPREFIX (about 10 s)" >&2
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  # A persistent, warmed-up server keeps each wine start at tens of milliseconds and stops
  # helper processes from holding the callers' pipes open.
  wineserver -p
  tavo_server_started=1
  wine cmd /c exit 0 >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/.tavo-configured" ]; then
    # No crash dialog that would wait for a click; message boxes fast under Xvfb.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    if [ "${2:-}" = "virtual-desktop" ]; then
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    fi
    touch "$WINEPREFIX/.tavo-configured"
  fi
  if [ "${2:-}" = "virtual-desktop" ]; then
    # Start the desktop now, away from any caller's pipes: started by the first test that
    # opens a window it would inherit ctest's pipe and make ctest wait seconds per test.
    wine explorer /desktop=Default,1024x768 >/dev/null 2>&1 &
    local i
    for i in $(seq 1 50); do
      xdotool search --name 'Wine desktop' >/dev/null 2>&1 && break
      sleep 0.1
    done
  fi
}

# tavo_xvfb: starts a private X server and exports DISPLAY.
tavo_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  tavo_xvfb_pid=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

tavo_cleanup() {
  if [ -n "$tavo_server_started" ] && [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$tavo_xvfb_pid" ]; then
    kill "$tavo_xvfb_pid" 2>/dev/null || true
    wait "$tavo_xvfb_pid" 2>/dev/null || true
  fi
}

# tavo_winpath PATH: the Windows view of a Linux path (Wine maps / to Z:).
tavo_winpath() {
  printf 'Z:%s' "$(realpath -m "$1" | tr '/' '\\')"
}

# Sourced by the scripts: a Wine prefix of our own, a private Xvfb, and a persistent
# wineserver, all started on demand and ended again by pid (see tavo_cleanup).
# Expects TAVO_ROOT to be set. A step that fails prints one line naming it ("wine: ...",
# "xvfb: ...") and returns non-zero; the caller decides what that stops.

export WINEARCH=win32
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

# The Xvfb screen and every Wine virtual desktop have one size, so a picture of the screen
# is the desktop edge to edge.
tavo_screen=1024x768

tavo_xvfb_pid=""
tavo_server_started=""

# tavo_wait SECONDS COMMAND...: polls until COMMAND succeeds; non-zero when time runs out.
tavo_wait() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# tavo_wine_fonts: makes Wine's own fonts (the fonts-wine package) visible in WINEPREFIX.
tavo_wine_fonts() {
  # Wine 8 as Debian builds it looks for its fonts beside its data folder, not in the folder
  # fonts-wine fills, so a prefix sees only the system's fonts: no Marlett, the symbol font
  # of caption buttons (they then show "0 1 r"), and no "MS Sans Serif" or Tahoma for the
  # dialogs. Wine also loads every font in the prefix's Windows\Fonts folder: link them
  # there. Cheap when done: one file test.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -e "$fonts/marlett.ttf" ] && return 0
  local marlett
  marlett=$(dpkg -L fonts-wine 2>/dev/null | grep -m1 '/marlett\.ttf$')
  if [ -z "$marlett" ]; then
    echo "wine: Wine's fonts (package fonts-wine) are not installed" >&2
    return 1
  fi
  mkdir -p "$fonts" && ln -sf "$(dirname "$marlett")"/* "$fonts"/ ||
    { echo "wine: Wine's fonts could not be linked into $fonts" >&2; return 1; }
}

# tavo_wine_desktop NAME: starts the Wine virtual desktop NAME away from any caller's
# pipes and waits until its window is shown.
tavo_wine_desktop() {
  # Started by the first test that opens a window, it would inherit ctest's pipe and make
  # ctest wait seconds per test.
  wine explorer "/desktop=$1,$tavo_screen" >/dev/null 2>&1 &
  desktop_shown() { xdotool search --name "^$1 - Wine desktop\$" >/dev/null 2>&1; }
  if ! tavo_wait 30 desktop_shown "$1"; then
    echo "wine: the Wine desktop \"$1\" did not come up on $DISPLAY" >&2
    return 1
  fi
}

# tavo_prefix DIR [virtual-desktop]: makes DIR a ready 32-bit prefix and exports WINEPREFIX.
tavo_prefix() {
  export WINEPREFIX="$1"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the prefix $WINEPREFIX (about 10 s)" >&2
    mkdir -p "$WINEPREFIX"
    if ! wineboot -i >/dev/null 2>&1 || ! wineserver -w || [ ! -f "$WINEPREFIX/system.reg" ]; then
      # Without its registry the folder is no prefix: the next run starts afresh.
      rm -f "$WINEPREFIX/system.reg" "$WINEPREFIX/.tavo-configured"
      echo "wine: wineboot could not create the prefix $WINEPREFIX" >&2
      return 1
    fi
  fi
  tavo_wine_fonts || return 1
  # A persistent, warmed-up server keeps each wine start at tens of milliseconds and stops
  # helper processes from holding the callers' pipes open.
  wineserver -p >/dev/null 2>&1
  tavo_server_started=1
  if ! wine cmd /c exit 0 >/dev/null 2>&1; then
    echo "wine: no program starts in the prefix $WINEPREFIX" >&2
    return 1
  fi
  if [ ! -f "$WINEPREFIX/.tavo-configured" ]; then
    # No crash dialog that would wait for a click; message boxes fast under Xvfb.
    local ok=1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1 || ok=""
    if [ "${2:-}" = "virtual-desktop" ]; then
      wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || ok=""
      wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$tavo_screen" /f \
        >/dev/null 2>&1 || ok=""
    fi
    if [ -z "$ok" ]; then
      echo "wine: the registry set-up of the prefix $WINEPREFIX failed" >&2
      return 1
    fi
    touch "$WINEPREFIX/.tavo-configured"
    # The programs started so far run on Wine's own default desktop, made before these
    # settings existed, and a virtual desktop of that name would never come up beside it:
    # a new server starts with the settings in place.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p >/dev/null 2>&1
    wine cmd /c exit 0 >/dev/null 2>&1
  fi
  if [ "${2:-}" = "virtual-desktop" ]; then
    tavo_wine_desktop Default || return 1
  fi
}

# tavo_xvfb: starts a private X server and exports DISPLAY.
tavo_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${tavo_screen}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  tavo_xvfb_pid=$!
  reported() { [ -s "$fdfile" ] || ! kill -0 "$tavo_xvfb_pid" 2>/dev/null; }
  tavo_wait 20 reported
  local display
  display=$(head -n1 "$fdfile")
  rm -f "$fdfile"
  if [ -z "$display" ]; then
    echo "xvfb: Xvfb did not report its display" >&2
    return 1
  fi
  export DISPLAY=":$display"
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

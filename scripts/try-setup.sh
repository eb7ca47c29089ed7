#!/usr/bin/env bash
# Tries the installer under Wine in a scratch prefix, never in your own Wine setup.
#   bash scripts/try-setup.sh             builds the distribution folder (build/win/dist), makes
#                                         a fresh prefix under build/try-setup/ and starts
#                                         Setup.exe from the distribution folder
#   bash scripts/try-setup.sh uninstall   starts the uninstaller that the last try installed
# The prefix's HOME is build/try-setup/home: Wine links the prefix's desktop there, so the
# desktop shortcut appears in that folder, not on your desktop; Wine's menu builder is off,
# so no shortcut becomes a menu entry. With an X display Setup opens there, in a Wine
# desktop window of its own; without one it runs in a private Xvfb, a screenshot of its
# first dialog is saved to build/screenshots/try-setup.png and it is ended again.
set -euo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"

mode=${1:-install}
case "$mode" in
install | uninstall) ;;
*)
  echo "usage: bash scripts/try-setup.sh [uninstall]" >&2
  exit 2
  ;;
esac

bash scripts/deps.sh
. scripts/wine-env.sh
. scripts/build.sh
trap tavo_cleanup EXIT

scratch="$TAVO_ROOT/build/try-setup"
export WINEPREFIX="$scratch/prefix"
export HOME="$scratch/home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR

if [ "$mode" = install ]; then
  tavo_build_win --target dist >/dev/null
  rm -rf "$scratch"
  mkdir -p "$WINEPREFIX" "$HOME"
  echo "try-setup: creating the scratch prefix $WINEPREFIX (about 10 s)" >&2
  program="$TAVO_ROOT/build/win/dist/Setup.exe"
elif [ -f "$WINEPREFIX/system.reg" ]; then
  program="$WINEPREFIX/drive_c/windows/TAVOUNIN.EXE"
  if [ ! -f "$program" ]; then
    echo "try-setup: the last try installed nothing; run bash scripts/try-setup.sh first" >&2
    exit 1
  fi
else
  echo "try-setup: no scratch prefix yet; run bash scripts/try-setup.sh first" >&2
  exit 1
fi

headless=""
if [ -z "${DISPLAY:-}" ] || ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  headless=1
  tavo_xvfb
fi
wineserver -p >/dev/null 2>&1
tavo_server_started=1
if [ "$mode" = install ]; then
  if ! wineboot -i >/dev/null 2>&1; then
    echo "try-setup: wineboot could not create the scratch prefix $WINEPREFIX" >&2
    exit 1
  fi
  # A fresh prefix knows no .txt files (Wine takes that from the menu builder, which is off
  # here): the readme Setup opens at the end then opens in Wine's Notepad, as on Windows.
  wine reg add 'HKCR\.txt' /ve /d txtfile /f >/dev/null 2>&1
fi
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
tavo_wine_fonts

# A Wine desktop window of its own keeps Setup's dialogs together on your screen.
desktop="explorer /desktop=TavolinkSetup,$tavo_screen"
if [ -z "$headless" ]; then
  echo "try-setup: $(basename "$program") runs on $DISPLAY" >&2
  # Returns when the desktop closes: Setup has ended and so has the readme's Notepad.
  (cd "$(dirname "$program")" && wine $desktop "$program") >/dev/null 2>&1 || true
  if [ "$mode" = install ]; then
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Tavomain.exe'
    installed=$(wine reg query "$key" /ve 2>/dev/null | tr -d '\r' |
      sed -n 's/.*REG_SZ[[:space:]]*//p')
    if [ -n "$installed" ]; then
      echo "try-setup: installed $installed; the desktop shortcut is in $HOME." >&2
      echo "try-setup: bash scripts/try-setup.sh uninstall removes it again." >&2
    else
      echo "try-setup: nothing was installed." >&2
    fi
  fi
  exit 0
fi

(cd "$(dirname "$program")" && wine $desktop "$program") >/dev/null 2>&1 &
started=$!
for _ in $(seq 1 100); do
  xdotool search --name '^(Tavolink - Setup|Norvane Uninstall)$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1  # let the dialog paint
mkdir -p build/screenshots
shot="$TAVO_ROOT/build/screenshots/try-setup.png"
import -window root "$shot"
echo "No X display: $(basename "$program") ran in Xvfb; screenshot saved to $shot" >&2
kill "$started" 2>/dev/null || true

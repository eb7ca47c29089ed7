#!/usr/bin/env bash
# Builds the organizer and starts it under Wine on a fresh copy of the demo stores.
# With an X display it runs there until you close it; without one it runs in a private
# Xvfb, saves a screenshot (build/screenshots/run.png) and ends the organizer again.
set -euo pipefail
TAVO_ROOT=$(cd "$(dirname "$0")/.." && pwd)
export TAVO_ROOT
cd "$TAVO_ROOT"

bash scripts/deps.sh
. scripts/wine-env.sh
. scripts/build.sh
trap tavo_cleanup EXIT

tavo_build_win --target tavomain >/dev/null

# The organizer changes its stores on disk: give it copies, never the repo's files.
stores="$TAVO_ROOT/build/run-stores"
rm -rf "$stores"
mkdir -p "$stores"
cp -r demo/Favorites "$stores/Favorites"
cp demo/bookmark.htm "$stores/bookmark.htm"
# git keeps no empty folders; the demo's placeholders are not part of the store.
find "$stores/Favorites" -name .keep -delete

headless=""
if [ -z "${DISPLAY:-}" ] || ! xdotool getdisplaygeometry >/dev/null 2>&1; then
  headless=1
  tavo_xvfb
fi
tavo_prefix "$TAVO_ROOT/build/wine-run"

# Store discovery reads these: the Favorites folder, and the Navigator file by the
# "Bookmark List" way (the "Users" way must not exist, or it would win).
wine reg delete 'HKLM\Software\Netscape\Netscape Navigator\Users' /f >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
  /v Favorites /d "$(tavo_winpath "$stores/Favorites")" /f >/dev/null
wine reg add 'HKCU\Software\Netscape\Netscape Navigator\Bookmark List' \
  /v 'File Location' /d "$(tavo_winpath "$stores/bookmark.htm")" /f >/dev/null

exe="$TAVO_ROOT/build/win/bin/tavomain.exe"
if [ -z "$headless" ]; then
  echo "Tavolink runs on $DISPLAY; the demo stores are in build/run-stores." >&2
  wine "$exe"
  exit 0
fi

# Xvfb has no window manager: a Wine desktop window, as large as the screen, gives the
# organizer its frame.
wine explorer "/desktop=Tavolink,$tavo_screen" "$exe" >/dev/null 2>&1 &
organizer=$!
for _ in $(seq 1 100); do
  xdotool search --name '^Tavolink$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2  # let the window paint and the stores load
mkdir -p build/screenshots
shot="$TAVO_ROOT/build/screenshots/run.png"
import -window root "$shot"
echo "No X display: Tavolink ran in Xvfb; screenshot saved to $shot" >&2
kill "$organizer" 2>/dev/null || true
wait "$organizer" 2>/dev/null || true

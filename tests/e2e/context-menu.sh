#!/usr/bin/env bash
# A real right-click on a bookmark opens the context menu in the chosen language; choosing
# Open with its key opens the bookmark's address (through the launch file).
. "$(dirname "$0")/lib.sh"
demo_stores
launch=$(launch_file)
not_busy() { [ "$(probe cursor)" != busy ]; }
written() { [ -f "$launch" ]; }

for base in 2000 1000; do
  rm -f "$launch"
  language "$base"
  start_organizer
  wait_for 20 not_busy
  # Row 1 of the Navigator pane (right) is the bookmark "News".
  xy=$(probe point right 1)
  # shellcheck disable=SC2086
  xdotool mousemove $xy click 3
  sleep 0.5
  if [ "$base" = 2000 ]; then
    screenshot context-menu-de
    xdotool key o   # "&Öffnen" has no plain key on every layout: leave with Escape
    xdotool key Escape
  else
    screenshot context-menu-en
    xdotool key o   # "&Open"
    wait_for 5 written
    check "Open from the menu writes the launch file" "$(tr -d '\r' <"$launch" 2>/dev/null)" \
      "$(printf '[InternetShortcut]\nURL=http://news.example/')"
  fi
  end_organizer
done
finish

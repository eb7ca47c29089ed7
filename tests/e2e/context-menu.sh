#!/usr/bin/env bash
# A real right-click on a bookmark opens the context menu in the chosen language, and keys
# choose from it: "o" (&Open) in English; in German, whose "&Öffnen" needs a key not on
# every layout, Down twice (past the disabled "Neu") and Enter. Both open the bookmark's
# address through the launch file.
. "$(dirname "$0")/lib.sh"
demo_stores
launch=$(launch_file)
written() { [ -f "$launch" ]; }
menu_is() { [ "$(probe menu)" == "$1" ]; }

for base in 2000 1000; do
  rm -f "$launch"
  language "$base"
  start_organizer
  wait_for 20 demo_loaded
  # Row 1 of the Navigator pane (right) is the bookmark "News".
  xy=$(probe point right 1)
  # shellcheck disable=SC2086
  xdotool mousemove $xy click 3
  wait_for 5 menu_is open
  check "language $base: a right-click opens the menu" "$(probe menu)" open
  if [ "$base" = 2000 ]; then
    screenshot context-menu-de
    xdotool key Down Down Return
  else
    screenshot context-menu-en
    xdotool key o
  fi
  wait_for 5 menu_is closed
  check "language $base: the key closes the menu" "$(probe menu)" closed
  wait_for 5 written
  check "language $base: Open from the menu writes the launch file" \
    "$(tr -d '\r' <"$launch" 2>/dev/null)" "$(printf '[InternetShortcut]\nURL=http://news.example/')"
  end_organizer
done
finish

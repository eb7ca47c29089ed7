#!/usr/bin/env bash
# While a large store loads, the pointer over a pane is the busy-in-background cursor;
# when the load ends it is the arrow again, without moving the mouse.
. "$(dirname "$0")/lib.sh"
big_store 100

# Wine draws its own cursors: the arrow is the one its desktop window (1024x768 at the
# screen's corner) shows before we start.
xdotool mousemove 1000 740
sleep 0.3
arrow_print=$(python3 "$(dirname "$0")/xcursor.py")

start_organizer
read -r x y w h <<<"$(probe window)"
xdotool mousemove $((x + w * 3 / 4)) $((y + h / 2))
xdotool mousemove $((x + w * 3 / 4 + 5)) $((y + h / 2 + 5))
cursor_now() { python3 "$(dirname "$0")/xcursor.py"; }
busy() { [ "$(cursor_now)" != "$arrow_print" ]; }
arrow() { [ "$(cursor_now)" == "$arrow_print" ]; }
if wait_for 10 busy; then check "busy cursor while loading" busy busy; else check "busy cursor while loading" arrow busy; fi
if wait_for 60 arrow; then check "arrow once loaded" arrow arrow; else
  check "arrow once loaded" busy arrow
  xdotool mousemove_relative 1 1
  sleep 0.5
  arrow && echo "(the arrow came back only when the mouse moved)"
fi
finish

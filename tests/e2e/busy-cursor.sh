#!/usr/bin/env bash
# While a large store loads, the pointer over a pane is the busy-in-background cursor;
# when the load ends it is the arrow again, without moving the mouse.
. "$(dirname "$0")/lib.sh"
big_store 100

# Wine draws its own cursors, and under Wine no process can read another's: the cursors
# are told apart by what X shows. The arrow is the one the desktop window (1024x768 at the
# screen's corner) shows; the busy cursor is shown by a window of the probe's own.
xdotool mousemove 1000 740
sleep 0.3
arrow_print=$(cursor_print)
busy_print=$(busy_cursor_print 900 600)
if [ -z "$busy_print" ] || [ "$busy_print" == "$arrow_print" ]; then
  echo "FAILED: the busy cursor's look could not be taken"
  exit 1
fi
xdotool mousemove 1000 740

start_organizer
read -r x y w h <<<"$(probe window)"
xdotool mousemove $((x + w * 3 / 4)) $((y + h / 2))
xdotool mousemove $((x + w * 3 / 4 + 5)) $((y + h / 2 + 5))
busy() { [ "$(cursor_print)" == "$busy_print" ]; }
arrow() { [ "$(cursor_print)" == "$arrow_print" ]; }
loading() { [ "$(probe count right)" -lt "$big_store_items" ]; }
if wait_for 10 busy; then
  check "busy cursor while loading" busy busy
  check "the load was still running then" "$(loading && echo running || echo done)" running
else
  check "busy cursor while loading" "$(arrow && echo arrow || echo another)" busy
fi
if wait_for 60 arrow; then check "arrow once loaded" arrow arrow; else
  check "arrow once loaded" "$(busy && echo busy || echo another)" arrow
  xdotool mousemove_relative 1 1
  sleep 0.5
  arrow && echo "(the arrow came back only when the mouse moved)"
fi
check "the whole store is loaded" "$(probe count right)" "$big_store_items"
finish

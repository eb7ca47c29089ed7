#!/usr/bin/env bash
# Real clicks and keys: a click focuses a pane, Tab moves between the panes, and the
# status bar always shows the focused pane's store.
. "$(dirname "$0")/lib.sh"
demo_stores
start_organizer
wait_for 20 demo_loaded

focused() { [ "$(probe focus)" == "$1" ]; }
# Row 1: a click on the selected row would start renaming it.
click_row left 1
wait_for 5 focused left
check "a click focuses the left pane" "$(probe focus)" left
check "status bar shows the Favorites folder" "$(probe status)" "$(e2e_winpath "$e2e_scratch/Favorites")"
xdotool key Tab
wait_for 5 focused right
check "Tab moves to the right pane" "$(probe focus)" right
check "status bar follows to the Navigator file" "$(probe status)" "$(e2e_winpath "$e2e_scratch/bookmark.htm")"
xdotool key Tab
wait_for 5 focused left
check "Tab moves back to the left pane" "$(probe focus)" left
finish

#!/usr/bin/env bash
# Real clicks on the toolbar: Swap exchanges the panes and stores the order, About opens the
# box with the toolbar disabled until Enter closes it, its link opens the maker's page
# through the launch file, and Exit ends the program with code 0 and the launch file gone.
. "$(dirname "$0")/lib.sh"
demo_stores
launch=$(launch_file)
rm -f "$launch"
start_organizer
wait_for 20 demo_loaded

check "Favorites on the left" "$(probe caption left)" "Internet Explorer Bookmarks"
# A pointer resting on a button lights it and shows its tip.
# shellcheck disable=SC2046
xdotool mousemove $(probe button 1)
sleep 1.5
screenshot toolbar-tip
click_button 1
left_is() { [ "$(probe caption left)" == "$1" ]; }
wait_for 5 left_is "Navigator Bookmarks"
check "Swap puts Navigator on the left" "$(probe caption left)" "Navigator Bookmarks"
check "and Favorites on the right" "$(probe caption right)" "Internet Explorer Bookmarks"
stored=$(wine reg query 'HKLM\Software\Norvane\Tavolink' /v global 2>/dev/null | tr -d '\r' | awk '/global/ {print $3}')
check "the order is stored" "$stored" "E8030100"

click_button 2
about_is() { [ "$(probe about)" == "$1" ]; }
wait_for 5 about_is open
check "About opens the box" "$(probe about)" open
screenshot about-box
check "the toolbar is disabled meanwhile" "$(probe enabled 0)$(probe enabled 1)$(probe enabled 2)" \
  "disableddisableddisabled"
xdotool key Return
wait_for 5 about_is closed
check "Enter closes the box" "$(probe about)" closed
check "the toolbar is enabled again" "$(probe enabled 2)" enabled

click_button 2
wait_for 5 about_is open
# shellcheck disable=SC2046
xdotool mousemove $(probe link) click 1
written() { [ -f "$launch" ]; }
wait_for 5 written
check "the link writes the launch file" "$(tr -d '\r' <"$launch" 2>/dev/null)" \
  "$(printf '[InternetShortcut]\nURL=http://tavolink.example/organizer/index.htm')"
xdotool key Escape
wait_for 5 about_is closed
check "Esc closes the box" "$(probe about)" closed

click_button 0
if wait_for 10 eval '! kill -0 "$organizer_pid" 2>/dev/null'; then
  wait "$organizer_pid"
  check "Exit ends the program with code 0" "$?" 0
else
  check "Exit ends the program" running ended
fi
check "the launch file is gone" "$([ -e "$launch" ] && echo present || echo gone)" gone
finish

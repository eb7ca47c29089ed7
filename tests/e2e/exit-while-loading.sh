#!/usr/bin/env bash
# Exit while a large store still loads: the program ends at once with code 0.
. "$(dirname "$0")/lib.sh"
big_store 200
start_organizer
has_button() { [ -n "$(probe button 0)" ]; }
wait_for 10 has_button
# Read just before the click: a tree still short of the store's items is a load under way.
items=$(probe count right)
click_button 0
check "the load was still running when Exit was clicked" \
  "$([ "${items:-0}" -lt "$big_store_items" ] && echo running || echo "over ($items items)")" running
if wait_for 20 eval '! kill -0 "$organizer_pid" 2>/dev/null'; then
  wait "$organizer_pid"
  check "Exit during a load ends the program with code 0" "$?" 0
else
  check "Exit during a load ends the program" running ended
fi
finish

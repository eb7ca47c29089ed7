#!/usr/bin/env bash
# Starting the organizer again brings the running one back (restored from minimized), and
# the second process ends with exit code 0.
. "$(dirname "$0")/lib.sh"
demo_stores
start_organizer
check "minimized" "$(probe minimize)" iconic
wine "$e2e_tavomain" >/dev/null 2>&1
check "second start exits 0" "$?" 0
shown() { [ "$(probe iconic)" == shown ]; }
wait_for 10 shown
check "first window restored" "$(probe iconic)" shown
finish

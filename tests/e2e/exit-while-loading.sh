#!/usr/bin/env bash
# Exit while a large store still loads: the program ends at once with code 0.
. "$(dirname "$0")/lib.sh"
mkdir -p "$e2e_scratch/Favorites"
{
  printf '<DL><p>\n'
  awk 'BEGIN {
    for (f = 0; f < 200; f++) {
      printf "<DT><H3 ADD_DATE=\"1\">Folder %d</H3>\n<DL><p>\n", f
      for (b = 0; b < 500; b++)
        printf "<DT><A HREF=\"http://site%d.example/%d\" ADD_DATE=\"1\">Bookmark %d.%d</A>\n", f, b, f, b
      printf "</DL><p>\n"
    }
  }'
  printf '</DL><p>\n'
} >"$e2e_scratch/bookmark.htm"
stores "$e2e_scratch/Favorites" "$e2e_scratch/bookmark.htm"
start_organizer
has_button() { [ -n "$(probe button 0)" ]; }
wait_for 10 has_button
click_button 0
if wait_for 20 eval '! kill -0 "$organizer_pid" 2>/dev/null'; then
  wait "$organizer_pid"
  check "Exit during a load ends the program with code 0" "$?" 0
else
  check "Exit during a load ends the program" running ended
fi
finish

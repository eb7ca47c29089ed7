# Sourced by the end-to-end tests. They drive the real organizer with real input (xdotool)
# on the DISPLAY and in the WINEPREFIX of the test command, and look into it with
# tavo_probe. Arguments of every test: TAVOMAIN_EXE PROBE_EXE [SCREENSHOT_DIR].
set -u
e2e_tavomain=$1
e2e_probe=$2
e2e_shots=${3:-}
e2e_failures=0
e2e_pids=()
e2e_scratch=$(mktemp -d)

e2e_cleanup() {
  local pid
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$e2e_scratch"
}
trap e2e_cleanup EXIT

e2e_winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr '/' '\\')"; }

probe() { wine "$e2e_probe" "$@" 2>/dev/null | tr -d '\r'; }

# check NAME ACTUAL EXPECTED
check() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: got '$2', expected '$3'"
    e2e_failures=$((e2e_failures + 1))
  fi
}

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# stores FAVORITES_DIR NAVIGATOR_FILE: points store discovery at them, defaults otherwise.
stores() {
  wine reg delete 'HKLM\Software\Netscape\Netscape Navigator\Users' /f >/dev/null 2>&1
  wine reg delete 'HKLM\Software\Norvane\Tavolink' /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
    /v Favorites /d "$(e2e_winpath "$1")" /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Netscape\Netscape Navigator\Bookmark List' \
    /v 'File Location' /d "$(e2e_winpath "$2")" /f >/dev/null 2>&1
}

# demo_stores: a small Favorites folder and Navigator file in the scratch folder.
demo_stores() {
  mkdir -p "$e2e_scratch/Favorites/Tech"
  printf '[InternetShortcut]\r\nURL=http://search.example/\r\n' >"$e2e_scratch/Favorites/Search.url"
  printf '[InternetShortcut]\r\nURL=http://tech.example/\r\n' >"$e2e_scratch/Favorites/Tech/News.url"
  printf '<DL><p>\n<DT><A HREF="http://news.example/" ADD_DATE="1">News</A>\n</DL><p>\n' \
    >"$e2e_scratch/bookmark.htm"
  stores "$e2e_scratch/Favorites" "$e2e_scratch/bookmark.htm"
}

window_shown() { [ -n "$(probe window)" ]; }

# demo_loaded: both demo stores are in their trees (Favorites: root, Search and its
# address, Tech, News and its address; Navigator: root, News and its address). No process
# can read another's cursor under Wine, so a whole tree is the sign that a load is over.
demo_loaded() { [ "$(probe count left)" == 6 ] && [ "$(probe count right)" == 3 ]; }

# start_organizer: starts it and waits for its window; sets organizer_pid.
start_organizer() {
  wine "$e2e_tavomain" >/dev/null 2>&1 &
  organizer_pid=$!
  e2e_pids+=("$organizer_pid")
  wait_for 20 window_shown || { echo "FAILED: the organizer's window did not appear"; exit 1; }
}

# click_row SIDE ROW: a real left click on a pane's row.
click_row() {
  local xy
  xy=$(probe point "$1" "$2")
  # shellcheck disable=SC2086
  xdotool mousemove $xy click 1
}

finish() {
  if [ "$e2e_failures" -eq 0 ]; then
    echo "passed"
    exit 0
  fi
  echo "$e2e_failures check(s) failed"
  exit 1
}

# click_button N: a real click on toolbar button N (0 Exit, 1 Swap, 2 About).
click_button() {
  local xy
  xy=$(probe button "$1")
  # shellcheck disable=SC2086
  xdotool mousemove $xy click 1
}

# The organizer's launch file, in the prefix's temporary folder.
launch_file() {
  local temp
  temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
  printf '%s/Tavomain.url' "$(winepath -u "$temp" 2>/dev/null)"
}

# screenshot NAME: the whole screen as SCREENSHOT_DIR/NAME.png (a build artifact).
screenshot() {
  [ -n "$e2e_shots" ] || return 0
  mkdir -p "$e2e_shots"
  sleep 0.3
  import -window root -crop 1024x768+0+0 "$e2e_shots/$1.png" 2>/dev/null
}

# language BASE: the settings value "global" with that language and pane order 0.
language() {
  local bytes
  case "$1" in 2000) bytes=d0070000 ;; *) bytes=e8030000 ;; esac
  wine reg add 'HKLM\Software\Norvane\Tavolink' /v global /t REG_BINARY /d "$bytes" /f >/dev/null 2>&1
}

# end_organizer: Exit on the toolbar, and wait for the process.
end_organizer() {
  click_button 0
  wait_for 10 eval '! kill -0 "$organizer_pid" 2>/dev/null'
}

# big_store FOLDERS: a Navigator file of FOLDERS folders of 500 bookmarks each (and an
# empty Favorites folder) that takes seconds to load, as the stores to use. Loaded, the
# Navigator tree holds big_store_items items: the root, the folders, and each bookmark
# with its address.
big_store_items=0
big_store() {
  mkdir -p "$e2e_scratch/Favorites"
  {
    printf '<DL><p>\n'
    awk -v folders="$1" 'BEGIN {
      for (f = 0; f < folders; f++) {
        printf "<DT><H3 ADD_DATE=\"1\">Folder %d</H3>\n<DL><p>\n", f
        for (b = 0; b < 500; b++)
          printf "<DT><A HREF=\"http://site%d.example/page/%d\" ADD_DATE=\"1\">Bookmark %d.%d</A>\n", f, b, f, b
        printf "</DL><p>\n"
      }
    }'
    printf '</DL><p>\n'
  } >"$e2e_scratch/bookmark.htm"
  big_store_items=$((1 + $1 + $1 * 500 * 2))
  stores "$e2e_scratch/Favorites" "$e2e_scratch/bookmark.htm"
}

# cursor_print: a fingerprint of the X cursor shown now (Wine turns each Windows cursor
# into an X cursor).
cursor_print() { python3 "$(dirname "${BASH_SOURCE[0]}")/xcursor.py"; }

# busy_cursor_print X Y: the print of the system's busy-in-background cursor as Wine shows
# it, taken over a window of the probe's own at X,Y; empty when it could not be taken.
busy_cursor_print() {
  local before pid print=""
  before=$(cursor_print)
  wine "$e2e_probe" showcursor busy "$1" "$2" 10000 >/dev/null 2>&1 &
  pid=$!
  shown() { xdotool search --name '^tavo_probe cursor$' >/dev/null 2>&1; }
  changed() { [ "$(cursor_print)" != "$before" ]; }
  if wait_for 10 shown; then
    xdotool mousemove $(($1 + 10)) $(($2 + 10)) mousemove $(($1 + 20)) $(($2 + 20))
    wait_for 3 changed && print=$(cursor_print)
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  printf '%s' "$print"
}

#!/usr/bin/env bash
# Real drags (xdotool: button down, moves 40 ms apart, button up) across and within the
# panes: a drop into the other pane copies into its store and the source stays; a refused
# drop, or a drag whose mouse capture another window takes, changes nothing on disk. Also
# keeps pictures of a drag across the panes and of the label edits of a folder and an
# address.
. "$(dirname "$0")/lib.sh"

favorites="$e2e_scratch/Favorites"
navigator="$e2e_scratch/bookmark.htm"
mkdir -p "$favorites/Tech"
printf '[InternetShortcut]\r\nURL=http://search.example/\r\n' >"$favorites/Search.url"
printf '[InternetShortcut]\r\nURL=http://tech.example/\r\n' >"$favorites/Tech/News.url"
cat >"$navigator" <<'EOF'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<DL><p>
    <DT><H3 ADD_DATE="1">Work</H3>
    <DL><p>
        <DT><A HREF="http://work.example/" ADD_DATE="1">Old</A>
    </DL><p>
    <DT><A HREF="http://news.example/" ADD_DATE="1">News</A>
</DL><p>
EOF
stores "$favorites" "$navigator"

# The Navigator file as an outline: a folder's title, or a bookmark's title and address,
# indented by two blanks per level below the store root.
outline() {
  awk '
    /<DL>/ { depth++ }
    /<\/DL>/ { depth-- }
    /<DT><H3/ { t = $0; sub(/.*<H3[^>]*>/, "", t); sub(/<\/H3>.*/, "", t); line(t) }
    /<DT><A / { t = $0; sub(/.*">/, "", t); sub(/<\/A>.*/, "", t)
                u = $0; sub(/.*HREF="/, "", u); sub(/".*/, "", u); line(t " " u) }
    function line(text) { printf "%*s%s\n", 2 * (depth - 1), "", text }
  ' "$navigator"
}
# Every folder and file of the Favorites store with a checksum of each file's bytes.
favorites_state() {
  (cd "$favorites" && find . -type d | sort && find . -type f -exec md5sum {} + | sort)
}
# Both stores as bytes, and the Navigator file's time of change.
stores_state() {
  favorites_state
  md5sum <"$navigator"
  stat -c %Y "$navigator"
}

# item SIDE LABEL: screen point of the label of the first row so labelled.
item() { probe item "$1" "$2"; }
# drag_start "X Y": presses the button there and moves far enough for the tree to begin.
drag_start() {
  local x y
  read -r x y <<<"$1"
  xdotool mousemove "$x" "$y"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.04
  local d
  for d in 4 8 12; do
    xdotool mousemove $((x + d)) $((y + d))
    sleep 0.04
  done
  drag_from=$((x + 12))" "$((y + 12))
}
# drag_over "X Y": moves there in eight steps from where the pointer is.
drag_over() {
  local fx fy tx ty i
  read -r fx fy <<<"$drag_from"
  read -r tx ty <<<"$1"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((fx + (tx - fx) * i / 8)) $((fy + (ty - fy) * i / 8))
    sleep 0.04
  done
  drag_from="$1"
}
drag_end() { xdotool mouseup 1; }
# drag "FROM" "TO": the whole drag.
drag() {
  drag_start "$1"
  drag_over "$2"
  sleep 0.1
  drag_end
}

rows_are() { [ "$(probe rows "$1")" == "$2" ]; }
# selected SIDE LABEL: the row so labelled is the pane's selection.
selected() { [ "$(probe rows "$1" | grep '^\*' | cut -f2-)" == "$2" ]; }
focused() { [ "$(probe focus)" == "$1" ]; }
outline_is() { [ "$(outline)" == "$1" ]; }
# No row of either pane keeps the drop highlight.
no_highlight() { ! probe rows left | grep -q '!' && ! probe rows right | grep -q '!'; }

start_organizer
# Both trees whole (the probe cannot read another process's cursor under Wine).
loaded() { [ "$(probe count left)" == 6 ] && [ "$(probe count right)" == 6 ]; }
wait_for 20 loaded || check "both stores loaded" "not loaded" "loaded"

# A Favorites bookmark onto a Navigator folder: its first child; the shortcut stays.
search=$(item left Search)
read -r x y <<<"$(item right Work)"
drag_start "$search"
# Over Work's row to the right of its label, so the picture shows both.
drag_over "$((x + 50)) $y"
sleep 0.2
screenshot drag-drop
drag_end
expected_a=$(printf '%s\n' "Work" "  Search http://search.example/" "  Old http://work.example/" \
  "News http://news.example/")
wait_for 10 outline_is "$expected_a"
check "a Favorites bookmark dropped on a Navigator folder is its first child" "$(outline)" "$expected_a"
check "the shortcut file stays" "$(tr -d '\r' <"$favorites/Search.url")" \
  "$(printf '[InternetShortcut]\nURL=http://search.example/')"
check "the copy is selected, the folder open, no drop highlight left" "$(probe rows right)" \
  "$(printf '0\tNavigator Bookmarks\n1\tWork\n*2\tSearch\n2\tOld\n1\tNews')"
check "no drop highlight in the source pane either" "$(probe rows left)" \
  "$(printf '0\tInternet Explorer Bookmarks\n1\tTech\n1\tSearch')"
check "the target pane has the focus" "$(probe focus)" right

# A Favorites folder onto a Navigator bookmark: right before it, in its folder.
drag "$(item left Tech)" "$(item right News)"
expected_b=$(printf '%s\n' "Work" "  Search http://search.example/" "  Old http://work.example/" \
  "Tech" "  News http://tech.example/" "News http://news.example/")
wait_for 10 outline_is "$expected_b"
check "a Favorites folder dropped on a Navigator bookmark lands right before it" "$(outline)" \
  "$expected_b"
check "the Favorites folder stays" "$(ls "$favorites/Tech")" "News.url"

# Refused drops change nothing on disk. The Navigator file's time counts too: a refused
# drop must not even rewrite the same bytes.
sleep 1.1  # a rewrite now would change the file's time (whole seconds)
before=$(stores_state)
# Work onto itself (away from it, then back) and onto its own child.
work=$(item right Work)
drag_start "$work"
drag_over "$(item right Old)"
drag_over "$work"
sleep 0.1
drag_end
wait_for 5 rows_are right "$(printf '0\tNavigator Bookmarks\n*1\tWork\n2\tSearch\n2\tOld\n1\tTech\n1\tNews')"
check "a folder dropped onto itself moves nothing" "$(stores_state)" "$before"
drag "$(item right Work)" "$(item right Old)"
wait_for 5 rows_are right "$(printf '0\tNavigator Bookmarks\n1\tWork\n2\tSearch\n*2\tOld\n1\tTech\n1\tNews')"
check "a folder dropped onto its own child moves nothing" "$(stores_state)" "$before"
# Open the bookmark News so that its address shows, then drop onto the address.
# shellcheck disable=SC2046
xdotool mousemove $(item right News) click 1
wait_for 5 focused right
xdotool key Right
has_address() { [ -n "$(item right http://news.example/)" ]; }
wait_for 5 has_address
drag "$(item left Search)" "$(item right http://news.example/)"
wait_for 5 selected right http://news.example/
check "a bookmark dropped onto an address copies nothing" "$(stores_state)" "$before"
check "and leaves no drop highlight" "$(no_highlight && echo none)" none
# From the Navigator pane to outside both trees, with the focus in the other pane first.
# shellcheck disable=SC2046
xdotool mousemove $(item left Tech) click 1
wait_for 5 focused left
read -r wx wy ww wh <<<"$(probe window)"
drag "$(item right Old)" "$((wx + ww + 60)) $((wy + wh / 2))"
wait_for 5 focused right
check "a drop outside both trees changes nothing" "$(stores_state)" "$before"
check "after a drop over no item the source pane has the focus" "$(probe focus)" right
check "and no drop highlight is left" "$(no_highlight && echo none)" none

# A drag whose mouse capture another window takes ends without a drop: the release and a
# later click in the pane move nothing. (Alt+Tab does nothing in Wine's desktop, and a
# window of another program in front leaves the organizer's capture alone; the probe's
# window takes it.)
popup_gone() { ! kill -0 "$popup_pid" 2>/dev/null; }
captured_by() { [ "$(probe capture)" == "$1" ]; }
drag_start "$(item right News)"
drag_over "$(item right Work)"
wait_for 5 captured_by right
check "the source pane holds the capture while the drag runs" "$(probe capture)" right
wine "$e2e_probe" popup 3000 >/dev/null 2>&1 &
popup_pid=$!
e2e_pids+=("$popup_pid")
wait_for 10 captured_by "other tavo_probe popup"
drag_end
wait_for 10 popup_gone
wait_for 5 focused right
check "after the capture went, the keys go to the source pane again" "$(probe focus)" right
# A click in Work's row right of its label reaches the pane itself (on a label the tree
# keeps the release to itself) after a move that hit Work; then one on Work's label,
# whose selection shows both clicks were handled.
read -r x y <<<"$(item right Work)"
xdotool mousemove $((x + 80)) "$y" click 1
sleep 0.1
# shellcheck disable=SC2046
xdotool mousemove $(item right Work) click 1
wait_for 5 rows_are right "$(printf '0\tNavigator Bookmarks\n*1\tWork\n2\tSearch\n2\tOld\n1\tTech\n1\tNews\n2\thttp://news.example/')"
check "a drag that lost the capture, then a click in the pane, moves nothing" \
  "$(stores_state)" "$before"
check "and leaves no drop highlight" "$(no_highlight && echo none)" none

# The label edits of a folder and of an address, in the edit control's own font and colour:
# dark red for a folder, blue underlined for an address, told by the pixels inside the edit
# (the tree's own label under it is hidden). A second click on the selected item's label
# starts the edit once the double-click time has passed; End takes the selection off the
# text, which would otherwise show in the selection's colours.
editing() { [[ "$(probe focus)" == "other Edit" ]]; }
# edit_pixels COLOUR: "count longest-run" of pixels of that colour inside the edit; an
# underline is a line as long as the text, a letter's strokes are short.
edit_pixels() {
  local x y w h
  read -r x y w h <<<"$(probe edit)"
  import -window root -crop "${w}x${h}+${x}+${y}" "$e2e_scratch/edit.png" 2>/dev/null
  convert "$e2e_scratch/edit.png" txt:- | awk -v want="$1" '
    NR > 1 { split($1, at, /[,:]/); hit = index($0, want) > 0
             if (hit) { count++; run = (at[2] == row && at[1] == last + 1) ? run + 1 : 1
                        if (run > longest) longest = run; row = at[2]; last = at[1] } }
    END { print count + 0, longest + 0 }'
}
for what in Work http://news.example/; do
  # shellcheck disable=SC2046
  xdotool mousemove $(item right "Navigator Bookmarks") click 1
  wait_for 5 selected right "Navigator Bookmarks"
  # shellcheck disable=SC2046
  xdotool mousemove $(item right "$what") click 1
  sleep 0.7
  xdotool click 1
  wait_for 5 editing
  check "a click on the selected $what edits its label" "$(probe focus)" "other Edit"
  xdotool key End
  xdotool mousemove 900 700
  sleep 0.3
  if [ "$what" = Work ]; then
    screenshot label-edit-folder
    read -r red red_run <<<"$(edit_pixels '#A00000')"
    check "the folder's label edit writes dark red" "$([ "$red" -gt 20 ] && echo yes)" yes
    check "not underlined (longest red line: $red_run pixels)" "$([ "$red_run" -lt 40 ] && echo yes)" yes
  else
    screenshot label-edit-address
    read -r blue blue_run <<<"$(edit_pixels '#0000FF')"
    check "the address's label edit writes blue" "$([ "$blue" -gt 20 ] && echo yes)" yes
    check "underlined (a long blue line: $blue_run pixels)" "$([ "$blue_run" -gt 40 ] && echo yes)" yes
  fi
  xdotool key Escape
  wait_for 5 focused right
done
check "cancelled label edits change nothing" "$(stores_state)" "$before"

end_organizer
finish

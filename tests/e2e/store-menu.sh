#!/usr/bin/env bash
# The store menu with real clicks and keys: a click on a pane's icon in the caption strip
# opens the menu of the stores found in this user's application-data folders (a Chromium
# profile, an Edge profile, a Firefox profile laid out here), a choice shows that store in
# the pane, survives a restart and a swap, and falls back to the pane's own store with a
# notice once the store has gone. "Open bookmark file..." opens the system's file dialog.
# Keeps pictures of the menu and of a Chromium profile beside the Favorites pane.
. "$(dirname "$0")/lib.sh"

demo_stores

# The application-data folders as the organizer's process sees them.
appdata() {
  local windows
  windows=$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
  winepath -u "$windows" 2>/dev/null
}
local_data=$(appdata LOCALAPPDATA)
roaming_data=$(appdata APPDATA)
if [ ! -d "$local_data" ] || [ ! -d "$roaming_data" ]; then
  echo "FAILED: the prefix's application-data folders ('$local_data', '$roaming_data')"
  exit 1
fi
chrome="$local_data/Google/Chrome/User Data"
edge="$local_data/Microsoft/Edge/User Data"
firefox="$roaming_data/Mozilla/Firefox"
settings='HKCU\Software\Norvane\Tavolink'

# The browsers' folders and the remembered choices go at the end, whatever happened.
forget_choices() {
  local value
  for value in 'Store of the Favorites pane' 'Store of the Navigator pane'; do
    wine reg delete "$settings" /v "$value" /f >/dev/null 2>&1
  done
}
remove_profiles() {
  rm -rf "$local_data/Google" "$local_data/Microsoft/Edge" "$roaming_data/Mozilla"
}
store_menu_cleanup() {
  e2e_cleanup
  remove_profiles
  forget_choices
}
trap store_menu_cleanup EXIT
remove_profiles
forget_choices

# chromium_profile FOLDER NAME...: a profile's Bookmarks file in FOLDER; NAME is the
# name of the bookmark bar's first bookmark.
chromium_profile() {
  mkdir -p "$1"
  cat >"$1/Bookmarks" <<EOF
{
   "checksum": "00000000000000000000000000000000",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "children": [ {
               "date_added": "13350000000000002",
               "guid": "6b1b5b9f-7a7f-4d64-8b44-1d7a6a1e2f03",
               "id": "6",
               "name": "Tagesschau",
               "type": "url",
               "url": "https://news.example/de"
            }, {
               "date_added": "13350000000000003",
               "guid": "6b1b5b9f-7a7f-4d64-8b44-1d7a6a1e2f04",
               "id": "7",
               "name": "Wetter",
               "type": "url",
               "url": "https://weather.example/"
            } ],
            "date_added": "13350000000000001",
            "date_modified": "0",
            "guid": "6b1b5b9f-7a7f-4d64-8b44-1d7a6a1e2f02",
            "id": "5",
            "name": "Nachrichten",
            "type": "folder"
         }, {
            "date_added": "13350000000000004",
            "guid": "6b1b5b9f-7a7f-4d64-8b44-1d7a6a1e2f05",
            "id": "8",
            "meta_info": { "power_bookmark_meta": "" },
            "name": "$2",
            "type": "url",
            "url": "https://dict.example/?q=%C3%BC"
         } ],
         "date_added": "13350000000000000",
         "date_modified": "0",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [ {
            "date_added": "13350000000000005",
            "guid": "6b1b5b9f-7a7f-4d64-8b44-1d7a6a1e2f06",
            "id": "9",
            "name": "Rezepte",
            "type": "url",
            "url": "https://recipes.example/"
         } ],
         "date_added": "13350000000000000",
         "date_modified": "0",
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [ ],
         "date_added": "13350000000000000",
         "date_modified": "0",
         "guid": "4cf2e351-0e85-532b-bb37-df045d8f8d0f",
         "id": "3",
         "name": "Mobile bookmarks",
         "type": "folder"
      }
   },
   "version": 1
}
EOF
}

# Chrome with two profiles (the first one "Jürgen"), Edge with one.
mkdir -p "$chrome" "$edge"
printf '%s' '{"profile":{"info_cache":{"Default":{"name":"Jürgen"},"Profile 1":{"name":"Arbeit"}}}}' \
  >"$chrome/Local State"
chromium_profile "$chrome/Default" "Wörterbuch"
chromium_profile "$chrome/Profile 1" "Kalender"
printf '%s' '{"profile":{"info_cache":{"Default":{"name":"Profil 1"}}}}' >"$edge/Local State"
chromium_profile "$edge/Default" "Karten"

# A Firefox profile: the tables, indexes and fixed roots the browser makes (as the native
# tests' places fixture lays them out), a folder on the toolbar and a bookmark in the menu.
mkdir -p "$firefox/Profiles/abc.default-release"
printf '[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=Profiles/abc.default-release\r\n' \
  >"$firefox/profiles.ini"
python3 - "$firefox/Profiles/abc.default-release/places.sqlite" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
PRAGMA journal_mode = WAL;
CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,
  frecency INTEGER NOT NULL, UNIQUE (prefix, host));
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,
  rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,
  typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL,
  last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL,
  url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT,
  origin_id INTEGER REFERENCES moz_origins(id));
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,
  parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT,
  dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0,
  syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE UNIQUE INDEX moz_places_url_uniqueindex ON moz_places (url);
""")
rows = [  # id, type, fk, parent, position, title, guid
    (1, 2, None, 0, 0, "", "root________"),
    (2, 2, None, 1, 0, "menu", "menu________"),
    (3, 2, None, 1, 1, "toolbar", "toolbar_____"),
    (4, 2, None, 1, 2, "tags", "tags________"),
    (5, 2, None, 1, 3, "unfiled", "unfiled_____"),
    (6, 2, None, 1, 4, "mobile", "mobile______"),
    (100, 2, None, 3, 0, "Werkzeuge", "000000000100"),
    (101, 1, 1, 100, 0, "Suche", "000000000101"),
    (102, 1, 2, 2, 0, "Menü", "000000000102"),
]
db.executemany("INSERT INTO moz_places (id, url, guid, foreign_count) VALUES (?, ?, ?, 1)",
               [(1, "https://search.example/", "p00000000001"),
                (2, "https://menu.example/", "p00000000002")])
db.executemany("INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid, "
               "dateAdded, lastModified) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)", rows)
db.commit()
db.close()
EOF

chrome_caption='Chrome – Jürgen'
favorites_caption='Internet Explorer Bookmarks'
navigator_caption='Navigator Bookmarks'
caption_is() { [ "$(probe caption "$1")" == "$2" ]; }
# rows SIDE: the pane's expanded rows without the selection mark.
rows() { probe rows "$1" | tr -d '*'; }
rows_are() { [ "$(rows "$1")" == "$2" ]; }
menu_is() { [ "$(probe menu)" == "$1" ]; }
focused() { [ "$(probe focus)" == "$1" ]; }
file_dialog_shown() { [ -n "$(probe filedialog)" ]; }

favorites_rows=$(printf '0\t%s\n1\tTech\n1\tSearch' "$favorites_caption")
navigator_rows=$(printf '0\t%s\n1\tNews' "$navigator_caption")
chrome_rows=$(printf '0\t%s\n1\tBookmarks bar\n1\tOther bookmarks\n1\tMobile bookmarks' \
  "$chrome_caption")

# open_menu SIDE: a real click on that pane's icon in the caption strip; waits for the menu.
open_menu() {
  # shellcheck disable=SC2046
  xdotool mousemove $(probe storeicon "$1") click 1
  wait_for 10 menu_is open || echo "FAILED: no store menu opened over the $1 pane's icon"
}
# choose KEYS...: keys in the open menu, then Return; waits for the menu to close.
choose() {
  xdotool key "$@" Return
  wait_for 10 menu_is closed
}
# expect_panes WHAT LEFT-CAPTION LEFT-ROWS RIGHT-CAPTION RIGHT-ROWS: waits for both
# panes to show that, then checks it.
expect_panes() {
  wait_for 20 caption_is left "$2"
  wait_for 20 rows_are left "$3"
  wait_for 20 caption_is right "$4"
  wait_for 20 rows_are right "$5"
  check "$1: the left caption" "$(probe caption left)" "$2"
  check "$1: the left rows" "$(rows left)" "$3"
  check "$1: the right caption" "$(probe caption right)" "$4"
  check "$1: the right rows" "$(rows right)" "$5"
}
restart() {
  end_organizer
  start_organizer
}

start_organizer
expect_panes "without a choice" "$favorites_caption" "$favorites_rows" \
  "$navigator_caption" "$navigator_rows"

# The menu lists the Favorites and the Navigator file, Chrome's two profiles, Edge's and
# Firefox's, and "Open bookmark file..." last. Home selects the first entry; the third is
# Chrome's first profile.
open_menu left
xdotool key Home Down Down
screenshot store-menu
choose
wait_for 20 caption_is left "$chrome_caption"
check "the left pane shows the chosen Chrome profile" "$(probe caption left)" "$chrome_caption"
wait_for 20 rows_are left "$chrome_rows"
check "with the browser's three top folders" "$(rows left)" "$chrome_rows"
# shellcheck disable=SC2046
xdotool mousemove $(probe item left "Bookmarks bar") click 1
wait_for 5 focused left
xdotool key Right
chrome_bar_rows=$(printf '0\t%s\n1\tBookmarks bar\n2\tNachrichten\n2\tWörterbuch\n1\tOther bookmarks\n1\tMobile bookmarks' \
  "$chrome_caption")
wait_for 5 rows_are left "$chrome_bar_rows"
check "and the profile's bookmarks in the bookmarks bar" "$(rows left)" "$chrome_bar_rows"

# The Favorites in the right pane, beside the Chrome profile.
open_menu right
choose Home
expect_panes "the Favorites chosen for the right pane" "$chrome_caption" "$chrome_bar_rows" \
  "$favorites_caption" "$favorites_rows"
# shellcheck disable=SC2046
xdotool mousemove $(probe item left "Nachrichten") click 1
xdotool key Right
xdotool mousemove 900 700
wait_for 5 rows_are left "$(printf '0\t%s\n1\tBookmarks bar\n2\tNachrichten\n3\tTagesschau\n3\tWetter\n2\tWörterbuch\n1\tOther bookmarks\n1\tMobile bookmarks' "$chrome_caption")"
screenshot chromium-pane

# Each pane's choice survives a restart, and a swap with a restart.
restart
expect_panes "after a restart" "$chrome_caption" "$chrome_rows" "$favorites_caption" "$favorites_rows"
click_button 1
expect_panes "after a swap" "$favorites_caption" "$favorites_rows" "$chrome_caption" "$chrome_rows"
restart
expect_panes "after a swap and a restart" "$favorites_caption" "$favorites_rows" \
  "$chrome_caption" "$chrome_rows"
click_button 1
expect_panes "swapped back" "$chrome_caption" "$chrome_rows" "$favorites_caption" "$favorites_rows"

# A chosen profile that has gone: the pane shows its own store and says so.
end_organizer
mv "$local_data/Google" "$e2e_scratch/Google"
start_organizer
expect_panes "the chosen profile gone" "$favorites_caption" "$favorites_rows" \
  "$favorites_caption" "$favorites_rows"
chrome_folder="$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Google\\Chrome\\User Data\\Default"
check "the status bar says the chosen bookmarks have gone" "$(probe status)" \
  "The chosen bookmarks are no longer there: Chrome $chrome_folder"
# Choosing the Favorites now is remembered, though the pane already shows them: the
# profile coming back does not take the pane again.
open_menu left
choose Home
end_organizer
mv "$e2e_scratch/Google" "$local_data/Google"
start_organizer
expect_panes "the Favorites chosen while the profile was gone" "$favorites_caption" \
  "$favorites_rows" "$favorites_caption" "$favorites_rows"

# "Open bookmark file...", the last entry: the system's file dialog for bookmark files;
# the file chosen there is shown as a Navigator file.
printf '<DL><p>\n<DT><H3 ADD_DATE="1">Reisen</H3>\n<DL><p>\n<DT><A HREF="http://travel.example/" ADD_DATE="1">Fahrplan</A>\n</DL><p>\n</DL><p>\n' \
  >"$e2e_scratch/reisen.htm"
open_menu left
choose End
wait_for 20 file_dialog_shown
screenshot open-bookmark-file
check "the file dialog opens with the bookmark file filter" "$(probe filedialog | cut -f2)" \
  "Bookmark files (*.htm;*.html)"
wait_for 10 focused "other Edit"  # the file name box
xdotool type --delay 20 "$(e2e_winpath "$e2e_scratch/reisen.htm")"
xdotool key Return
expect_panes "the bookmark file chosen in the file dialog" "$navigator_caption" \
  "$(printf '0\t%s\n1\tReisen' "$navigator_caption")" "$favorites_caption" "$favorites_rows"
restart
expect_panes "the bookmark file after a restart" "$navigator_caption" \
  "$(printf '0\t%s\n1\tReisen' "$navigator_caption")" "$favorites_caption" "$favorites_rows"

# Back to the stores of old, so that the next run starts as before.
open_menu left
choose Home
open_menu right
choose Home Down
restart
expect_panes "the stores of old chosen again" "$favorites_caption" "$favorites_rows" \
  "$navigator_caption" "$navigator_rows"

end_organizer
finish

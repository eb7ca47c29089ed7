// The Favorites store on disk: the path of each node, the path limits, folders and Internet
// Shortcut files created, and a shortcut's address rewritten in place of the old file.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>

// The file-system path of `item` in its pane's Favorites store: the store path, then a
// backslash and a name per level from the top down; a bookmark's name ends in ".url"; an
// address has the path of its bookmark. Built from the node texts as they stand (they are
// never taken apart at a separator), whole however long.
std::string FavoritesPathOf(HTREEITEM item, HWND tree);

// The name `item` has on disk: its label, and ".url" for a bookmark.
std::string DiskNameOf(HWND tree, HTREEITEM item);

// How far the paths below a folder reach past its own path, in UTF-16 units.
struct PathsBelow {
    std::size_t folder = 0;  // the longest folder path below, past the folder's own
    std::size_t file = 0;    // the longest shortcut file path below
};
PathsBelow PathsBelowOf(HWND tree, HTREEITEM item);

// 0 when `path` fits the platform's limit (a folder's 247 UTF-16 units, a file's 259) and
// so does every path `below` it; otherwise error 48 "Filename too long".
int CheckPathLength(const std::string& path, bool folder, const PathsBelow& below = {});

// Creates the folder. An existing folder or file of that name fails with error 5, as does a
// path the platform refuses; other failures with their own numbers.
bool CreateFavoritesFolder(int* errorNumber, const std::string& path);

// Writes a new shortcut file "[InternetShortcut]" CR LF "URL=" address CR LF. An existing
// file or folder of that name fails with error 35 and is not touched; an address with a line
// break with error 19. A write, flush or close that fails removes the partly written file.
bool CreateShortcutFile(int* errorNumber, const std::string& address, const std::string& path);

// Gives the shortcut file at `path` the address `address`, keeping every other line of it:
// the new content goes to a temporary file beside it, which replaces the old file only once
// it is complete. On failure the old file is as it was. A read-only file is refused
// (error 5); an address with a line break too (error 19).
bool RewriteShortcutFile(int* errorNumber, const std::string& address, const std::string& path);

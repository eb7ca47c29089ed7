// How each kind of store takes a change the user makes in its pane: the one place where an
// editing operation learns whether it changes files one by one, rewrites a whole file from
// the tree, or may change nothing.
#pragma once
#include <windows.h>
#include <commctrl.h>

struct BookmarkPane;

enum class StoreWrites {
    Files,      // every folder and bookmark is a file-system object (the Favorites folder)
    WholeFile,  // the whole store is one file, written from the tree after each change (a
                // bookmark file, a Chromium profile while its browser is closed)
    Nothing,    // the store cannot be changed now (a Firefox profile, a running browser's)
};

StoreWrites WritesOf(const BookmarkPane* pane);

// Writes a whole-file store from its tree. On failure the user has been told why and the
// file on disk is as it was.
bool SaveWholeStore(BookmarkPane* pane);

// A change the pane's store cannot take: a beep, and for a browser's profile the first time
// also why.
void RefuseChange(BookmarkPane* pane);

// The top folders of a browser profile (its bookmark bar, other and mobile folders, or
// Firefox's roots) are the browser's own: they are never renamed, deleted or moved.
bool IsFixedFolder(const BookmarkPane* pane, HTREEITEM item);

// Whether new folders and bookmarks may go right under `item`. A browser profile's store root
// holds only the browser's own top folders.
bool TakesNewChildren(const BookmarkPane* pane, HTREEITEM item);

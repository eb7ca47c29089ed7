// Deleting folders and bookmarks from tree and store.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Command Delete on `app.currentItem` of `tree`: asks, and on Yes clears the clipboard and
// deletes the item with everything below it. The pane has the focus afterwards.
void DeleteCommand(HWND tree);

// Removes `item` (at depth 0 with its subtree; deeper, with its following siblings too) from
// tree and store. In a Favorites store children go before their folder; a linked folder is
// removed as the link, never what it points at. Stops at the first removal that fails,
// which it reports (text 107). Nonzero on success.
BOOL DeleteItemTree(int depth, HTREEITEM item, HWND tree);

// The status query of the walk, replaceable by tests: GetFileAttributesA unless set.
using FileAttributesCall = DWORD(WINAPI*)(LPCSTR path);
extern FileAttributesCall deleteAttributesCall;

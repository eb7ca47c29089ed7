// The one-item clipboard (cut, copy, paste) and the operations that carry a folder or
// bookmark with its whole subtree to a new place: within its pane, or into the other pane
// and so into the other store.
#pragma once
#include <windows.h>
#include <commctrl.h>

// The commands, on `app.currentItem` of `tree`.
void CutCommand(HWND tree);
void CopyCommand(HWND tree);
void PasteCommand(HWND tree);

// Copies tree items only (no store operation): `item` with its subtree (at depth 0; deeper,
// its following siblings too) under `parent` of `destination` at `position`. A store root
// becomes a folder. Returns the new top item, or null when the control refused an item (the
// part already made is removed again).
HTREEITEM CopyTreeItems(int depth, HTREEITEM position, HTREEITEM item, HWND source,
                        HTREEITEM parent, HWND destination);

// Moves `item` under `newParent` of the same tree, in the store too. Null on failure, which
// has been reported; the item then stays where it was.
HTREEITEM MoveItemWithinPane(HTREEITEM position, HTREEITEM item, HTREEITEM newParent, HWND tree);

// Copies `item` with its subtree under `parent` of `destination`, creating its folders and
// shortcut files when the destination is a Favorites store and writing the destination's
// file once when it is a whole-file store. Null on failure, which has been reported; a
// copy into Favorites keeps what it made before the failure.
HTREEITEM CopyItemToPane(int depth, HTREEITEM position, HTREEITEM item, HWND source,
                         HTREEITEM parent, HWND destination);

// Whether `item` is `ancestor` or lies below it.
bool IsAtOrBelow(HWND tree, HTREEITEM item, HTREEITEM ancestor);

// Creating folders and bookmarks and renaming folders, bookmarks and addresses through the
// trees' own label editing, in either store.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Inserts a new, unnamed folder or bookmark (kind Folder or Bookmark) as the first child of
// `parent` and starts editing its label. A store that is loading or cannot be changed
// refuses with a beep.
void BeginCreateItem(int kind, HTREEITEM parent, HWND tree);

// TVN_BEGINLABELEDIT: TRUE refuses the edit. A store root is never edited; while a store
// loads, a drag runs, or the store cannot be changed the edit is refused with a beep.
LRESULT OnBeginLabelEdit(HWND tree, const NMTVDISPINFOA* info);

// TVN_ENDLABELEDIT: finishes a creation or a rename, or drops a cancelled new item. Always
// 0: labels are set here, never by the tree itself.
LRESULT OnEndLabelEdit(HWND tree, const NMTVDISPINFOA* info);

// Makes the named new item real in its store, or removes it again when that fails.
void FinishCreateItem();

// Renames `item` in its store to the text of the tree's label edit.
void RenameItem(HTREEITEM item, HWND tree);

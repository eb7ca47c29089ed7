// The pane context menu: built once in the user's language, prepared before each showing.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Loads menu 400 into app.contextMenu with its texts and the Send To bitmaps.
void BuildContextMenu();

// Enables and greys the entries for `item` (null: empty space) of `tree`.
void UpdateContextMenu(HTREEITEM item, HWND tree);

bool IsClipboardItemAlive(HTREEITEM item, HWND tree);
bool IsInSubtree(HTREEITEM clipboardItem, HWND clipboardTree, HTREEITEM item, HWND tree);

// A white check-mark-sized bitmap with image `image` of the image list drawn over it, for
// a menu entry (the Send To entries, the store menu). The caller owns it. Such a picture
// takes the place of the check mark: `checked` frames it in the selection colour instead.
HBITMAP MakeMenuIcon(HDC windowDc, int image, bool checked = false);

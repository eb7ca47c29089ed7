// Dragging a folder, bookmark or store root within its pane (a move) or into the other pane
// (a copy into the other store), drawn with the image-list drag functions.
#pragma once
#include <windows.h>
#include <commctrl.h>

struct BookmarkPane;

// TVN_BEGINDRAG from either tree. Always 0.
LRESULT BeginItemDrag(const NMTREEVIEWA* info);

// The source pane's WM_MOUSEMOVE while its drag runs: drop highlight, scrolling, cursor.
LRESULT TrackItemDrag(BookmarkPane* pane);

// The source pane's WM_LBUTTONUP while its drag runs: the move or copy, or a beep.
LRESULT DropItem(BookmarkPane* pane);

// The drag ends without a drop (the capture went elsewhere: Alt+Tab, a message box).
void CancelItemDrag(BookmarkPane* pane);

bool CanDropOn(BookmarkPane* pane, HTREEITEM item);

// True while either pane's drag runs.
bool IsDragging();

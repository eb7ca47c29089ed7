// The organizer's own drawing of the trees: colours by kind, dotted lines, buttons, icons.
#pragma once
#include <windows.h>
#include <commctrl.h>

struct BookmarkPane;

// The whole WM_PAINT handling of a pane's tree.
void PaintTree(BookmarkPane* pane, HWND tree);

// Draws one row.
void PaintTreeItem(const char* faceName, int offset, HDC dc, HTREEITEM dropItem, HTREEITEM item,
                   HWND tree);

// LineDDA procedure: alternate pixels of a dotted line.
void CALLBACK DottedLinePixel(int x, int y, LPARAM context);

// The pane window procedure: placing the pane, keys, focus, caption text and the dispatch of
// the pane commands (IDM_* in ResourceIds.h) to the operations that carry them out.
#pragma once
#include <windows.h>

// Replaces the tree window's procedure with PaneProc.
void InstallPaneProc(HWND tree);

LRESULT CALLBACK PaneProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);

// Moves a pane's tree to its place below the caption strip (the tree's own WM_SIZE).
void PlacePane(HWND tree);

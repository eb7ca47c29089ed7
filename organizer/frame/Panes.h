// The windows that lay the two panes out: status bar, pane container, splitter frame and
// caption strip; creating the panes and swapping them.
#pragma once
#include <windows.h>

// Builds the status bar, pane container, splitter frame, caption strip and both panes.
void createPanes(HWND mainWindow);

// Creates a pane's tree window with its record and starts loading its store.
HWND createPane(const char* caption, int storeKind, int side, HWND parent);

// Exchanges the two panes and stores the new order.
void swapPanes();

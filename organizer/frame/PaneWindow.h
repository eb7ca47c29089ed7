// The pane window procedure: keys, focus, caption text and the pane commands.
#pragma once
#include <windows.h>

// Pane commands, as the context menu, keys and double-click issue them.
enum PaneCommand {
    kCmdOpen = 401,
    kCmdRename = 402,
    kCmdDelete = 403,
    kCmdCut = 404,
    kCmdCopy = 405,
    kCmdPaste = 406,
    kCmdRefresh = 407,
    kCmdNewFolder = 408,
    kCmdNewBookmark = 409,
    kCmdSendToExplorer = 417,
    kCmdSendToNavigator = 418,
};

// Replaces the tree window's procedure with PaneProc.
void InstallPaneProc(HWND tree);

LRESULT CALLBACK PaneProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);

// Starts `program` with one blank and the address of `currentItem` as its command line.
void SendToBrowser(HWND tree, const char* program);

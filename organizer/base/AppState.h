// The organizer's one application-state record, zero-filled when the main window is
// created and alive for the whole run. Everything may include this header; it includes
// nothing of the organizer's windows.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "OpenThrottle.h"
#include "ProductNames.h"

struct AppState {
    HINSTANCE instance;
    HMODULE ctl3dModule;
    HWND mainWindow;
    HWND toolbarWindow;
    HWND captionStrip;
    HWND statusBar;
    HWND paneContainer;
    HWND splitterFrame;
    HCURSOR linkCursor;  // shared (LoadCursor): never destroyed
    HMENU contextMenu;
    HTREEITEM currentItem;
    HBITMAP sendToExplorerBitmap;
    HBITMAP sendToNavigatorBitmap;
    HWND newItemTree;
    HTREEITEM newItem;
    std::int32_t newItemKind;
    HWND clipboardTree;
    HTREEITEM clipboardItem;
    std::int32_t clipboardIsCut;
    std::uint16_t languageBase;
    std::uint16_t swapCount;
    HWND leftTree;
    HWND rightTree;
    HWND focusedTree;
    HCURSOR splitterCursor;  // shared (LoadCursor): never destroyed
    HIMAGELIST imageList;
    HICON appIcon;  // the class icon: shared, never destroyed
    RECT leftIconCell;
    LONG busyCount;  // raised and lowered by the loader threads: Interlocked* only
    std::int32_t splitPos;
    std::int32_t captionIconTop;
    std::int32_t rightIconCellWidth;
    char navigatorExePath[MAX_PATH];
    char explorerExePath[MAX_PATH];
    // The two-second rule of opening addresses (window thread only).
    OpenThrottle openThrottle;
    // A notice for the status bar (a remembered store that has gone), shown instead of the
    // focused pane's store path until the focus next moves.
    char statusNotice[512];
    // Width of a blank in the default GUI font, measured at the first row ever drawn so
    // that the gap between icon and label stays the same; 0 until then.
    std::int32_t blankWidth;
};

extern AppState app;

// The clipboard holds nothing (its item was deleted, pasted as a cut, or its tree reloaded).
inline void ForgetClipboard() {
    app.clipboardTree = nullptr;
    app.clipboardItem = nullptr;
    app.clipboardIsCut = 0;
}

inline bool IsBusy() { return InterlockedCompareExchange(&app.busyCount, 0, 0) != 0; }

// Releases what the record owns (the context menu, the Send To bitmaps, the image list) and
// clears those fields. Shared handles (cursors, the class icon) are left alone.
void ReleaseAppState();

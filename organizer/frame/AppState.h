// The organizer's one application-state record, zero-filled when the main window is
// created and alive for the whole run.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

struct AppState {
    HINSTANCE instance;
    HMODULE ctl3dModule;
    HWND mainWindow;
    HWND toolbarWindow;
    HWND captionStrip;
    HWND statusBar;
    HWND paneContainer;
    HWND splitterFrame;
    HCURSOR linkCursor;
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
    HCURSOR splitterCursor;
    HIMAGELIST imageList;
    HICON appIcon;
    RECT leftIconCell;
    LONG busyCount;  // raised and lowered by the loader threads: Interlocked* only
    std::int32_t splitPos;
    std::int32_t captionIconTop;
    std::int32_t rightIconCellWidth;
    char navigatorExePath[MAX_PATH];
    char explorerExePath[MAX_PATH];
};

extern AppState app;

inline bool IsBusy() { return InterlockedCompareExchange(&app.busyCount, 0, 0) != 0; }

// Message-box caption and window title; the same in every language.
inline constexpr char kAppTitle[] = "Tavolink";
inline constexpr char kMainClassName[] = "Tavolink CLASS";

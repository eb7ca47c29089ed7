// The per-pane record each tree window carries as its user data, and the store kinds.
// Everything may include this header; it includes nothing of the organizer's windows.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "AppState.h"
#include "ResourceIds.h"

enum PaneSide { SideRight = 2, SideLeft = 4 };
// Each store kind is also the index of its browser's icon in the image list.
enum StoreKind { StoreFavorites = IMG_EXPLORER, StoreNavigator = IMG_NAVIGATOR };

struct BookmarkPane {
    HWND tree;
    std::int32_t side;
    std::int32_t storeKind;
    char storePath[MAX_PATH];
    std::int32_t textOrigin;
    std::int32_t editImage;
    HFONT editFont;  // the font given to the running label edit; deleted when it ends
    // A label edit of this tree is open: its first end notification is the one that counts.
    bool editOpen;
    HWND dragSourceTree;
    HWND dropTree;
    HTREEITEM dragItem;
    HTREEITEM dropItem;
    HIMAGELIST dragCursors;
    HIMAGELIST dragImage;
    // Raised by each new load of the pane; a loader whose load is no longer the newest
    // inserts nothing more.
    LONG loadGeneration;
};

inline BookmarkPane* PaneOf(HWND tree) {
    return tree ? reinterpret_cast<BookmarkPane*>(GetWindowLongPtrA(tree, GWLP_USERDATA))
                : nullptr;
}

// The pane that holds `kind`: the left one if it does, otherwise the right one.
inline BookmarkPane* PaneOfStore(int kind) {
    BookmarkPane* left = PaneOf(app.leftTree);
    if (left && left->storeKind == kind) return left;
    return PaneOf(app.rightTree);
}

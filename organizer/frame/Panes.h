// The per-pane record each tree window carries as its user data.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

enum PaneSide { SideRight = 2, SideLeft = 4 };
// Each store kind is also the index of its browser's icon in the image list.
enum StoreKind { StoreFavorites = 6, StoreNavigator = 7 };

struct BookmarkPane {
    HWND tree;
    std::int32_t side;
    std::int32_t storeKind;
    char storePath[MAX_PATH];
    std::int32_t textOrigin;
    std::int32_t editImage;
    HWND dragSourceTree;
    HWND dropTree;
    HTREEITEM dragItem;
    HTREEITEM dropItem;
    HIMAGELIST dragCursors;
    HIMAGELIST dragImage;
};

inline BookmarkPane* PaneOf(HWND tree) {
    return tree ? reinterpret_cast<BookmarkPane*>(GetWindowLongPtrA(tree, GWLP_USERDATA))
                : nullptr;
}

// The pane that holds `kind`: the left one if it does, otherwise the right one.
BookmarkPane* PaneOfStore(int kind);

// The per-pane record each tree window carries as its user data, and the windows that lay
// the two panes out: status bar, pane container, splitter frame and caption strip.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "NavigatorText.h"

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
    // Raised by each new load of the pane; a loader whose load is no longer the newest
    // inserts nothing more.
    LONG loadGeneration;
    // The Navigator store's encoding as its last reading decided, for the next save.
    NavigatorEncoding navigatorEncoding;
};

inline BookmarkPane* PaneOf(HWND tree) {
    return tree ? reinterpret_cast<BookmarkPane*>(GetWindowLongPtrA(tree, GWLP_USERDATA))
                : nullptr;
}

// The pane that holds `kind`: the left one if it does, otherwise the right one.
BookmarkPane* PaneOfStore(int kind);

// The pane captions, also the store roots' texts; the same in every language.
inline constexpr char kFavoritesCaption[] = "Internet Explorer Bookmarks";
inline constexpr char kNavigatorCaption[] = "Navigator Bookmarks";

// Builds the status bar, pane container, splitter frame, caption strip and both panes.
void createPanes(HWND mainWindow);

// Creates a pane's tree window with its record and starts loading its store.
HWND createPane(const char* caption, int storeKind, int side, HWND parent);

// Exchanges the two panes and stores the new order.
void swapPanes();

// Moves a pane's tree to its place (the tree window's own WM_SIZE).
void PlacePane(HWND tree);

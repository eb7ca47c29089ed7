// The per-pane record each tree window carries as its user data, and the store kinds.
// Everything may include this header; it includes nothing of the organizer's windows.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "AppState.h"
#include "NavigatorText.h"
#include "ResourceIds.h"

enum PaneSide { SideRight = 2, SideLeft = 4 };
// Each store kind is also the index of its browser's icon in the image list.
enum StoreKind {
    StoreFavorites = IMG_EXPLORER,   // the Favorites folder
    StoreNavigator = IMG_NAVIGATOR,  // a bookmark file (found, or opened by the user)
    StoreChrome = IMG_CHROME,        // a Chromium-family profile's "Bookmarks"
    StoreEdge = IMG_EDGE,
    StoreBrave = IMG_BRAVE,
    StoreVivaldi = IMG_VIVALDI,
    StoreOpera = IMG_OPERA,
    StoreFirefox = IMG_FIREFOX,      // a Firefox profile's places database
};

inline bool IsChromiumKind(int kind) { return kind >= StoreChrome && kind <= StoreOpera; }
inline bool IsBrowserProfileKind(int kind) { return kind >= StoreChrome && kind <= StoreFirefox; }

// What the pane keeps of a browser profile's store (stores/BrowserStore.h).
struct BrowserStoreState;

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
    // The store the pane shows when the user has chosen none (Favorites or Navigator), and
    // whether storePath is the user's choice rather than found through the registry.
    std::int32_t homeKind;
    bool chosen;
    // The bookmark file's encoding as its last reading decided, for the next save.
    NavigatorEncoding navigatorEncoding;
    // A browser profile's store: its browser, profile, lock and the file as last read.
    std::shared_ptr<BrowserStoreState> browserStore;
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

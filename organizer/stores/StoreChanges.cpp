// The store kinds' ways of taking changes.
#include "StoreChanges.h"

#include <commctrl.h>

#include "BookmarkPane.h"
#include "BrowserStore.h"
#include "NavigatorStore.h"

// Tells each pane's store kind how it takes edits. The Favorites folder changes file by file, a
// Navigator file or a writable Chromium profile is rewritten whole, and anything else takes
// nothing. Saves, refusals and folder rules go by the same kind, and a null pane writes nothing,
// saves nothing and is refused with a bare beep.
StoreWrites WritesOf(const BookmarkPane* pane) {
    if (!pane) return StoreWrites::Nothing;
    if (pane->storeKind == StoreFavorites) return StoreWrites::Files;
    if (pane->storeKind == StoreNavigator) return StoreWrites::WholeFile;
    if (IsChromiumKind(pane->storeKind) && !IsBrowserStoreReadOnly(pane)) {
        return StoreWrites::WholeFile;
    }
    return StoreWrites::Nothing;
}

bool SaveWholeStore(BookmarkPane* pane) {
    if (!pane) return false;
    if (pane->storeKind == StoreNavigator) return SaveNavigatorPane(pane);
    if (IsChromiumKind(pane->storeKind)) return SaveChromiumPane(pane);
    return false;
}

void RefuseChange(BookmarkPane* pane) {
    if (pane && IsBrowserProfileKind(pane->storeKind)) {
        RefuseBrowserChange(pane);
    } else {
        MessageBeep(0);
    }
}

// A fixed folder is a child of the tree's top item, so its parent is the one item without a parent
// of its own.
bool IsFixedFolder(const BookmarkPane* pane, HTREEITEM item) {
    if (!pane || !item || !IsBrowserProfileKind(pane->storeKind)) return false;
    HTREEITEM parent = TreeView_GetParent(pane->tree, item);
    return parent && !TreeView_GetParent(pane->tree, parent);
}

// Outside browser profiles every item takes children; in a profile only the parentless store root
// refuses them.
bool TakesNewChildren(const BookmarkPane* pane, HTREEITEM item) {
    if (!pane || !item) return false;
    return !IsBrowserProfileKind(pane->storeKind) || TreeView_GetParent(pane->tree, item);
}

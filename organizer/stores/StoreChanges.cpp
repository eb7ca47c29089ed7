// The store kinds' ways of taking changes.
#include "StoreChanges.h"

#include "BookmarkPane.h"
#include "NavigatorStore.h"

StoreWrites WritesOf(const BookmarkPane* pane) {
    if (!pane) return StoreWrites::Nothing;
    switch (pane->storeKind) {
    case StoreFavorites:
        return StoreWrites::Files;
    case StoreNavigator:
        return StoreWrites::WholeFile;
    }
    return StoreWrites::Nothing;
}

bool SaveWholeStore(BookmarkPane* pane) {
    if (!pane) return false;
    switch (pane->storeKind) {
    case StoreNavigator:
        return SaveNavigatorStore();
    }
    return false;
}

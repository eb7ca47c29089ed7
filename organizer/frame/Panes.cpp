// Finding the panes and their records.
#include "Panes.h"

#include "AppState.h"

BookmarkPane* PaneOfStore(int kind) {
    BookmarkPane* left = PaneOf(app.leftTree);
    if (left && left->storeKind == kind) return left;
    return PaneOf(app.rightTree);
}

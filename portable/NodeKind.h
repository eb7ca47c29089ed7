// The kinds of bookmark node. A node's kind is its image index in the tree; the
// selected image is the kind + 1.
#pragma once

enum NodeKind {
    Folder = 0,
    Bookmark = 2,
    Address = 4,
    StoreRoot = 8,
};

// The store root's text in each pane, also the pane captions. The same in every language.
inline constexpr char kFavoritesRootText[] = "Internet Explorer Bookmarks";
inline constexpr char kNavigatorRootText[] = "Navigator Bookmarks";

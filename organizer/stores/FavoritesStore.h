// Reading the Favorites folder: subdirectories become folders, Internet Shortcut files
// bookmarks, each level in the Favorites sibling order.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "NodeTree.h"

// A node sink that can also sort a node's children (by CompareNodes).
class FavoritesSink : public NodeSink {
public:
    virtual void SortChildren(NodeRef parent) = 0;
    // True once nothing more is wanted (the load was superseded or its tree is gone): the
    // reader then ends at once instead of reading the rest of the folder.
    virtual bool Stopped() const { return false; }

protected:
    ~FavoritesSink() = default;
};

// Reads the folder `path` into `parent`: its subdirectories (read completely, each before
// the next entry) and its shortcut files, then sorts `parent`'s children. `depth` is 0 for
// the store's own folder. Keeps its place in each open directory on the heap, so folder
// depth costs no stack.
void ReadFavoritesFolder(int depth, const std::string& path, NodeRef parent, FavoritesSink& sink);

// The whole `URL` value of an Internet Shortcut file, however long. False when the file has
// no such value or it is empty.
bool ReadShortcutUrl(const std::string& file, std::string& url);

// Sorts `parent`'s direct children into the Favorites sibling order.
void SortNodeChildren(HWND tree, HTREEITEM parent);

// A FavoritesSink that inserts and sorts straight in a tree owned by the calling thread.
class TreeFavoritesSink final : public FavoritesSink {
public:
    explicit TreeFavoritesSink(HWND tree) : tree_(tree) {}
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override;
    void SortChildren(NodeRef parent) override;

private:
    HWND tree_;
    std::string text_;  // reused terminated copy of each text
};

// Bookmark nodes as items of a tree-view control: the one insertion, the Favorites sibling
// order, and the adapters through which the portable readers and writers see a tree.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "NodeTree.h"

// Appends a node of `kind` with `text` as last child of `parent` (TVI_ROOT: the top level).
// Returns the new item, or null when the control refused it.
HTREEITEM InsertNode(HWND tree, HTREEITEM parent, const char* text, int kind);

// TVM_SORTCHILDRENCB comparison; the data words are item handles and lParamSort the tree.
int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM tree);

// The node's kind (its image index), or -1 when the item cannot be read.
int GetNodeKind(HWND tree, HTREEITEM item);

// The node's whole text, however long.
std::string GetNodeText(HWND tree, HTREEITEM item);

// The tree's drop-highlighted item, or null. Only an item that still carries the drop
// highlight counts (see ClearDropHighlight).
HTREEITEM DropHighlightOf(HWND tree);

// Removes the tree's drop highlight. Wine's control ignores a request for "no item" while
// nothing is selected (it compares the request with the selection); the item's state bit is
// then cleared instead, and DropHighlightOf no longer counts it.
void ClearDropHighlight(HWND tree);

// Gives the node the label `text`.
bool SetNodeText(HWND tree, HTREEITEM item, const std::string& text);

class TreeSink final : public NodeSink {
public:
    explicit TreeSink(HWND tree) : tree_(tree) {}
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override;

private:
    HWND tree_;
    std::string text_;  // reused terminated copy of each text
};

class TreeSource final : public NodeSource {
public:
    explicit TreeSource(HWND tree) : tree_(tree) {}
    NodeRef FirstChild(NodeRef node) const override;
    NodeRef NextSibling(NodeRef node) const override;
    int Kind(NodeRef node) const override;
    void Text(NodeRef node, std::string& out) const override;

private:
    HWND tree_;
};

inline HTREEITEM ItemOf(NodeRef node) { return reinterpret_cast<HTREEITEM>(node); }
inline NodeRef RefOf(HTREEITEM item) { return reinterpret_cast<NodeRef>(item); }

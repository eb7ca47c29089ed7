// Bookmark nodes as items of a tree-view control: the one insertion, the Favorites sibling
// order, and the adapters through which the portable readers and writers see a tree.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "NodeTree.h"

// Appends a node of `kind` with `text` as last child of `parent` (TVI_ROOT: the top level).
// Returns the new item, or null when the control refused it.
HTREEITEM InsertNode(HWND tree, HTREEITEM parent, const char* text, int kind);

// The same at `after` (TVI_FIRST, TVI_LAST or a sibling) instead of as the last child.
HTREEITEM InsertNodeAt(HWND tree, HTREEITEM parent, HTREEITEM after, const char* text, int kind);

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

// The tree holds its texts in the program's ANSI code page: UTF-8 with our manifest, the
// system's code page on Windows before version 1903, which ignores the manifest's.
inline UINT TreeCodePage() { return GetACP(); }

// Puts the characters of `text` (UTF-8) into `out` in `codePage`. False when a character
// the code page lacks had to become '?'.
bool TextForTree(std::string_view text, UINT codePage, std::string& out);

// Puts a tree text in `codePage` into `out` as UTF-8.
void TextFromTree(std::string_view text, UINT codePage, std::string& out);

// The portable readers give characters (UTF-8); the tree takes them in its code page.
class TreeSink final : public NodeSink {
public:
    explicit TreeSink(HWND tree, UINT codePage = TreeCodePage())
        : tree_(tree), codePage_(codePage) {}
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override;
    // Whether a text read had a character the tree's code page lacks: it shows as '?', and
    // the tree no longer holds what the store holds.
    bool LostCharacters() const { return lost_; }

private:
    HWND tree_;
    UINT codePage_;
    bool lost_ = false;
    std::string text_;  // reused terminated copy of each text
};

// The same conversion in front of another sink (the loader's batches).
class TreeTextSink final : public NodeSink {
public:
    TreeTextSink(NodeSink& sink, UINT codePage) : sink_(sink), codePage_(codePage) {}
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override;
    bool LostCharacters() const { return lost_; }

private:
    NodeSink& sink_;
    UINT codePage_;
    bool lost_ = false;
    std::string text_;
};

// The portable writer takes characters (UTF-8): texts come out of the tree's code page.
class TreeSource final : public NodeSource {
public:
    explicit TreeSource(HWND tree, UINT codePage = TreeCodePage())
        : tree_(tree), codePage_(codePage) {}
    NodeRef FirstChild(NodeRef node) const override;
    NodeRef NextSibling(NodeRef node) const override;
    int Kind(NodeRef node) const override;
    void Text(NodeRef node, std::string& out) const override;

private:
    HWND tree_;
    UINT codePage_;
};

inline HTREEITEM ItemOf(NodeRef node) { return reinterpret_cast<HTREEITEM>(node); }
inline NodeRef RefOf(HTREEITEM item) { return reinterpret_cast<NodeRef>(item); }

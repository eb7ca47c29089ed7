// InsertNode, CompareNodes and reading nodes back out of the tree-view control.
#include "Nodes.h"

#include <cstring>
#include <vector>

#include "NodeKind.h"
#include "TextCompare.h"

namespace {
// Texts longer than 259 bytes that agree up to there compare as equal.
constexpr int kCompareTextSize = MAX_PATH;  // sorting looks at the first 259 characters
constexpr int kFirstTextSize = 512;
}  // namespace

HTREEITEM InsertNode(HWND tree, HTREEITEM parent, const char* text, int kind) {
    return InsertNodeAt(tree, parent, TVI_LAST, text, kind);
}

// The kind is stored as the image index and kind + 1 as the selected image, so the image list must
// hold each kind's selected picture right after it. GetNodeKind and CompareNodes read the kind
// back from iImage.
HTREEITEM InsertNodeAt(HWND tree, HTREEITEM parent, HTREEITEM after, const char* text, int kind) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    TVITEMA& item = insert.item;
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.pszText = const_cast<char*>(text);
    item.iImage = kind;
    item.iSelectedImage = kind + 1;
    // Top-level items are inserted expanded; folders and store roots are drawn bold.
    if (parent == TVI_ROOT) {
        item.mask |= TVIF_STATE;
        item.state |= TVIS_EXPANDED;
        item.stateMask |= TVIS_EXPANDED;
    }
    if (kind == Folder || kind == StoreRoot) {
        item.mask |= TVIF_STATE;
        item.state |= TVIS_BOLD;
        item.stateMask |= TVIS_BOLD;
    }
    auto handle = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!handle) return nullptr;

    // The handle is known only once the control returns it, so it becomes the item's lParam in a
    // second step. TVM_SORTCHILDRENCB passes these lParams to CompareNodes, which needs the handle
    // to read text and image.
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = handle;
    data.lParam = reinterpret_cast<LPARAM>(handle);
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return handle;
}

int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM tree) {
    char firstText[kCompareTextSize] = "";
    char secondText[kCompareTextSize] = "";
    TVITEMA a{};
    a.mask = TVIF_TEXT | TVIF_IMAGE;
    a.hItem = reinterpret_cast<HTREEITEM>(first);
    a.pszText = firstText;
    a.cchTextMax = kCompareTextSize;
    TVITEMA b = a;
    b.hItem = reinterpret_cast<HTREEITEM>(second);
    b.pszText = secondText;
    auto treeWindow = reinterpret_cast<HWND>(tree);
    SendMessageA(treeWindow, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&a));
    SendMessageA(treeWindow, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&b));
    // A text longer than the buffer may come back without its terminator (Wine fills the
    // buffer to the last byte).
    firstText[kCompareTextSize - 1] = '\0';
    secondText[kCompareTextSize - 1] = '\0';

    // Folders come before every other kind: a folder and a bookmark give -1. Two folders, or two
    // non-folders, are ordered by CompareTexts.
    if (a.iImage == Folder && b.iImage != Folder) return -1;
    if (b.iImage == Folder && a.iImage != Folder) return 1;
    return CompareTexts(firstText, secondText);
}

int GetNodeKind(HWND tree, HTREEITEM item) {
    TVITEMA data{};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    // Gives -1 both for a null item, which is checked before any message, and for an item the
    // control cannot read.
    if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return -1;
    return data.iImage;
}

std::string GetNodeText(HWND tree, HTREEITEM item) {
    // The control copies at most the buffer size less one; grow until the text fits with
    // room to spare (a multi-byte character may be dropped whole at the cut).
    std::vector<char> buffer(kFirstTextSize);
    // Example: a 600-byte text in the first 512-byte buffer comes back cut near 511 bytes. Nothing
    // from 508 bytes up is taken as whole, so the buffer doubles; at 1024, 600 + 4 < 1024 and the
    // text is returned.
    for (;;) {
        buffer[0] = '\0';
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = buffer.data();
        data.cchTextMax = static_cast<int>(buffer.size());
        // A failed read gives an empty string.
        if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return {};
        // The text is read through data.pszText, which the control may point elsewhere, rather
        // than from the buffer; null counts as empty.
        const char* text = data.pszText ? data.pszText : "";
        std::size_t length = strnlen(text, buffer.size());
        if (length + 4 < buffer.size()) return std::string(text, length);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

HTREEITEM DropHighlightOf(HWND tree) {
    HTREEITEM item = TreeView_GetDropHilight(tree);
    if (!item) return nullptr;
    // The item counts only while its state bit is still set, which is the bit ClearDropHighlight
    // clears when the control keeps reporting the item.
    return (TreeView_GetItemState(tree, item, TVIS_DROPHILITED) & TVIS_DROPHILITED) ? item : nullptr;
}

void ClearDropHighlight(HWND tree) {
    TreeView_SelectDropTarget(tree, nullptr);
    if (HTREEITEM stale = TreeView_GetDropHilight(tree)) {
        TVITEMA data{};
        data.mask = TVIF_STATE;
        data.hItem = stale;
        data.stateMask = TVIS_DROPHILITED;
        // state is 0 under a mask of TVIS_DROPHILITED, so only that bit is cleared and the item's
        // other states stay.
        SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    }
}

bool SetNodeText(HWND tree, HTREEITEM item, const std::string& text) {
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = const_cast<char*>(text.c_str());
    return SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
}

bool TextForTree(std::string_view text, UINT codePage, std::string& out) {
    if (codePage == CP_UTF8 || text.empty()) {
        out.assign(text.data(), text.size());
        return true;
    }
    const int length = static_cast<int>(text.size());
    // One UTF-16 unit per UTF-8 byte is enough room, since no UTF-8 sequence gives more units than
    // it has bytes.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    const int wideLength =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), length);
    // WC_NO_BEST_FIT_CHARS: without it a character the code page lacks may become a look-alike
    // ("a" for "ā") without a word, and the tree would no longer hold what the store holds.
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength,
                                         nullptr, 0, nullptr, nullptr);
    // The first call only measures; out gets that exact size, and a failed measure leaves it
    // empty.
    out.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    BOOL usedDefault = FALSE;
    if (size > 0) {
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, out.data(),
                            size, "?", &usedDefault);
    }
    // Also false when the UTF-8 text converted to nothing, which leaves out empty.
    return !usedDefault && wideLength > 0;
}

void TextFromTree(std::string_view text, UINT codePage, std::string& out) {
    if (codePage == CP_UTF8 || text.empty()) {
        out.assign(text.data(), text.size());
        return;
    }
    const int length = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    const int wideLength =
        MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), length);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    out.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data(), size, nullptr,
                            nullptr);
    }
}

NodeRef TreeSink::Insert(NodeRef parent, std::string_view text, int kind) {
    // lost_ stays set once any text lost a character, so LostCharacters reports it after the whole
    // read. text_ is overwritten by the next call.
    if (!TextForTree(text, codePage_, text_)) lost_ = true;
    HTREEITEM parentItem = parent == kNoNode ? TVI_ROOT : ItemOf(parent);
    return RefOf(InsertNode(tree_, parentItem, text_.c_str(), kind));
}

NodeRef TreeTextSink::Insert(NodeRef parent, std::string_view text, int kind) {
    // UTF-8 text goes to the inner sink unchanged, without a copy.
    if (codePage_ == CP_UTF8) return sink_.Insert(parent, text, kind);
    if (!TextForTree(text, codePage_, text_)) lost_ = true;
    return sink_.Insert(parent, text_, kind);
}

NodeRef TreeSource::FirstChild(NodeRef node) const {
    // kNoNode stands for the top level: its first child is the tree's first root item.
    if (node == kNoNode) return RefOf(TreeView_GetRoot(tree_));
    return RefOf(TreeView_GetChild(tree_, ItemOf(node)));
}

NodeRef TreeSource::NextSibling(NodeRef node) const {
    return RefOf(TreeView_GetNextSibling(tree_, ItemOf(node)));
}

int TreeSource::Kind(NodeRef node) const { return GetNodeKind(tree_, ItemOf(node)); }

void TreeSource::Text(NodeRef node, std::string& out) const {
    out = GetNodeText(tree_, ItemOf(node));
    // The conversion reads from a copy, so the view TextFromTree reads never points into the
    // string it overwrites.
    if (codePage_ != CP_UTF8) TextFromTree(std::string(out), codePage_, out);
}

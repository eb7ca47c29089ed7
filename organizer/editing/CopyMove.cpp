// Cut, copy and paste, and copying and moving subtrees within and between the stores. Every
// walk keeps its place on the heap: a deep chain costs no stack.
#include "CopyMove.h"

#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "Delete.h"
#include "ErrorNumbers.h"
#include "FavoritesFiles.h"
#include "FavoritesNames.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "PathText.h"
#include "ResourceIds.h"
#include "StoreChanges.h"
#include "Texts.h"

namespace {

// Past this many items a copy turns the destination tree's redraw off while it inserts.
constexpr int kQuietCopyItems = 64;

// What a copy takes over from its source.
struct NodeCopy {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    LPARAM data = 0;
    UINT state = 0;  // TVIS_BOLD and TVIS_EXPANDED only
};

bool ReadNode(HWND tree, HTREEITEM item, NodeCopy& copy) {
    TVITEMA data{};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    data.hItem = item;
    data.stateMask = TVIS_BOLD | TVIS_EXPANDED;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return false;
    copy.text = GetNodeText(tree, item);
    copy.image = data.iImage;
    copy.selectedImage = data.iSelectedImage;
    copy.data = data.lParam;
    copy.state = data.state & (TVIS_BOLD | TVIS_EXPANDED);
    if (copy.image == StoreRoot) {  // a store root lands as an ordinary folder
        copy.image = Folder;
        copy.selectedImage = Folder + 1;
    }
    return true;
}

HTREEITEM InsertCopy(HWND tree, HTREEITEM parent, HTREEITEM position, const NodeCopy& copy) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = position;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<char*>(copy.text.c_str());
    insert.item.iImage = copy.image;
    insert.item.iSelectedImage = copy.selectedImage;
    insert.item.lParam = copy.data;
    insert.item.state = copy.state;
    insert.item.stateMask = TVIS_BOLD | TVIS_EXPANDED;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void SetCutMark(HWND tree, HTREEITEM item, bool cut) {
    if (!tree || !item) return;
    TVITEMA data{};
    data.mask = TVIF_STATE;
    data.hItem = item;
    data.stateMask = TVIS_CUT;
    data.state = cut ? TVIS_CUT : 0;
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
}

void ReportPath(int text, const std::string& path, int errorNumber) {
    std::string message = FormatText(text, path.c_str());
    showError(message.c_str(), errorNumber);
}

void ReportMoveFailure(int errorNumber) {
    std::string message = FormatText(TXT_MOVE_FAILED, nullptr);
    showError(message.c_str(), errorNumber);
}

int CountItems(HWND tree, HTREEITEM top) {
    int count = 0;
    std::vector<HTREEITEM> pending{top};
    while (!pending.empty() && count <= kQuietCopyItems) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        ++count;
        for (HTREEITEM child = TreeView_GetChild(tree, item); child;
             child = TreeView_GetNextSibling(tree, child)) {
            pending.push_back(child);
        }
    }
    return count;
}

// Turns a tree's redraw off for a large insertion and on again (with a repaint) afterwards.
class QuietTree {
public:
    QuietTree(HWND tree, bool quiet) : tree_(quiet ? tree : nullptr) {
        if (tree_) SendMessageA(tree_, WM_SETREDRAW, FALSE, 0);
    }
    ~QuietTree() {
        if (!tree_) return;
        SendMessageA(tree_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(tree_, nullptr, TRUE);
    }
    QuietTree(const QuietTree&) = delete;
    QuietTree& operator=(const QuietTree&) = delete;

private:
    HWND tree_;
};

// The top items of the walk: `item` alone at depth 0, else it and its following siblings.
std::vector<HTREEITEM> TopItems(int depth, HTREEITEM item, HWND tree) {
    std::vector<HTREEITEM> tops;
    for (HTREEITEM at = item; at; at = depth > 0 ? TreeView_GetNextSibling(tree, at) : nullptr) {
        tops.push_back(at);
    }
    return tops;
}

// One node still to copy: its source, the copy's parent, and for a Favorites destination
// the parent's folder on disk.
struct Pending {
    HTREEITEM source;
    HTREEITEM parent;
    HTREEITEM position;
    std::string folder;
};

void PushChildren(std::vector<Pending>& pending, HWND source, HTREEITEM of, HTREEITEM copy,
                  const std::string& folder) {
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = TreeView_GetChild(source, of); child;
         child = TreeView_GetNextSibling(source, child)) {
        children.push_back(child);
    }
    // Last child pushed first, so they are copied in order; each is appended.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        pending.push_back({*child, copy, TVI_LAST, folder});
    }
}

// Copies tops and their subtrees into a Favorites destination, making every folder and
// shortcut file before its item. Stops at the first failure, which it reports; what was
// made before stays, on disk and in the tree.
HTREEITEM CopyIntoFavorites(const std::vector<HTREEITEM>& tops, HTREEITEM position,
                            HWND source, HTREEITEM parent, HWND destination) {
    const std::string parentFolder = FavoritesPathOf(parent, destination);
    std::vector<Pending> pending;
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        pending.push_back({*top, parent, position, parentFolder});
    }
    HTREEITEM first = nullptr;
    NodeCopy copy;
    while (!pending.empty()) {
        Pending at = std::move(pending.back());
        pending.pop_back();
        if (!ReadNode(source, at.source, copy)) continue;
        const bool top = at.parent == parent;

        if (copy.image == Folder) {
            int error = MakeFavoritesName(copy.text, NameUse::Folder);
            std::string path = at.folder + "\\" + copy.text;
            if (error == 0) CreateFavoritesFolder(&error, path);
            if (error != 0) {
                ReportPath(TXT_COPY_FOLDER_FAILED, path, error);
                return nullptr;
            }
            HTREEITEM made = InsertCopy(destination, at.parent, at.position, copy);
            if (!made) {
                RemoveDirectoryA(path.c_str());
                ReportPath(TXT_COPY_FOLDER_FAILED, path, ErrorNumberOf(ERROR_NOT_ENOUGH_MEMORY));
                return nullptr;
            }
            if (top && !first) first = made;
            PushChildren(pending, source, at.source, made, path);
            continue;
        }
        if (copy.image == Bookmark) {
            HTREEITEM address = TreeView_GetChild(source, at.source);
            int error = MakeFavoritesName(copy.text, NameUse::Bookmark);
            std::string path = at.folder + "\\" + copy.text + ".url";
            // A bookmark is its shortcut file: without an address there is nothing to write.
            if (!address) continue;
            NodeCopy addressCopy;
            if (error == 0 && !ReadNode(source, address, addressCopy)) continue;
            if (error == 0) CreateShortcutFile(&error, addressCopy.text, path);
            if (error != 0) {
                ReportPath(TXT_COPY_FILE_FAILED, path, error);
                return nullptr;
            }
            HTREEITEM made = InsertCopy(destination, at.parent, at.position, copy);
            HTREEITEM madeAddress =
                made ? InsertCopy(destination, made, TVI_LAST, addressCopy) : nullptr;
            if (!madeAddress) {
                if (made) TreeView_DeleteItem(destination, made);
                DeleteFileA(path.c_str());
                ReportPath(TXT_COPY_FILE_FAILED, path, ErrorNumberOf(ERROR_NOT_ENOUGH_MEMORY));
                return nullptr;
            }
            if (top && !first) first = made;
        }
    }
    return first;
}

}  // namespace

bool IsAtOrBelow(HWND tree, HTREEITEM item, HTREEITEM ancestor) {
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
        if (at == ancestor) return true;
    }
    return false;
}

HTREEITEM CopyTreeItems(int depth, HTREEITEM position, HTREEITEM item, HWND source,
                        HTREEITEM parent, HWND destination) {
    const std::vector<HTREEITEM> tops = TopItems(depth, item, source);
    std::vector<Pending> pending;
    for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
        pending.push_back({*top, parent, position, std::string()});
    }
    std::vector<HTREEITEM> made;  // the top copies, to take back on failure
    NodeCopy copy;
    while (!pending.empty()) {
        Pending at = std::move(pending.back());
        pending.pop_back();
        if (!ReadNode(source, at.source, copy)) continue;
        HTREEITEM inserted = InsertCopy(destination, at.parent, at.position, copy);
        if (!inserted) {
            for (HTREEITEM top : made) TreeView_DeleteItem(destination, top);
            return nullptr;
        }
        if (at.parent == parent) made.push_back(inserted);
        PushChildren(pending, source, at.source, inserted, std::string());
    }
    return made.empty() ? nullptr : made.front();
}

HTREEITEM MoveItemWithinPane(HTREEITEM position, HTREEITEM item, HTREEITEM newParent, HWND tree) {
    BookmarkPane* pane = PaneOf(tree);
    // A subtree moved into itself would never end; a browser's top folders stay where they are.
    if (!item || !newParent || IsAtOrBelow(tree, newParent, item) || IsFixedFolder(pane, item) ||
        !TakesNewChildren(pane, newParent)) {
        MessageBeep(MB_ICONASTERISK);
        return nullptr;
    }
    const StoreWrites writes = WritesOf(pane);
    if (writes == StoreWrites::Nothing) {
        RefuseChange(pane);
        return nullptr;
    }
    std::string oldPath, newPath;
    if (writes == StoreWrites::Files) {
        oldPath = FavoritesPathOf(item, tree);
        newPath = FavoritesPathOf(newParent, tree) + "\\" + DiskNameOf(tree, item);
        const bool folder = GetNodeKind(tree, item) != Bookmark;
        // Everything below moves along: none of it may end up past the limit.
        if (int error = CheckPathLength(newPath, folder,
                                        folder ? PathsBelowOf(tree, item) : PathsBelow{})) {
            ReportMoveFailure(error);
            return nullptr;
        }
    }
    // The copy in the tree is made first: if the control refuses it, nothing has moved.
    QuietTree quiet(tree, CountItems(tree, item) > kQuietCopyItems);
    HTREEITEM moved = CopyTreeItems(0, position, item, tree, newParent, tree);
    if (!moved) {
        ReportMoveFailure(ErrorNumberOf(ERROR_NOT_ENOUGH_MEMORY));
        return nullptr;
    }
    if (writes == StoreWrites::Files && oldPath != newPath &&
        !MoveFileA(oldPath.c_str(), newPath.c_str())) {
        const int error = ErrorNumberOf(GetLastError());
        TreeView_DeleteItem(tree, moved);
        ReportMoveFailure(error);
        return nullptr;
    }
    TreeView_DeleteItem(tree, item);
    if (writes == StoreWrites::WholeFile && !SaveWholeStore(pane)) return nullptr;
    return moved;
}

HTREEITEM CopyItemToPane(int depth, HTREEITEM position, HTREEITEM item, HWND source,
                         HTREEITEM parent, HWND destination) {
    if (!item || !parent) return nullptr;
    // A subtree copied into itself would never end.
    if (source == destination && IsAtOrBelow(destination, parent, item)) {
        MessageBeep(MB_ICONASTERISK);
        return nullptr;
    }
    BookmarkPane* pane = PaneOf(destination);
    if (!TakesNewChildren(pane, parent)) {
        MessageBeep(MB_ICONASTERISK);
        return nullptr;
    }
    QuietTree quiet(destination, CountItems(source, item) > kQuietCopyItems);
    switch (WritesOf(pane)) {
    case StoreWrites::Files:
        return CopyIntoFavorites(TopItems(depth, item, source), position, source, parent,
                                 destination);
    case StoreWrites::WholeFile: {
        HTREEITEM copy = CopyTreeItems(depth, position, item, source, parent, destination);
        if (!copy) {
            std::string message = FormatText(TXT_STORE_CREATE_FAILED, pane->storePath);
            showError(message.c_str(), ErrorNumberOf(ERROR_NOT_ENOUGH_MEMORY));
            return nullptr;
        }
        if (depth == 0 && !SaveWholeStore(pane)) return nullptr;
        return copy;
    }
    case StoreWrites::Nothing:
        RefuseChange(pane);
        break;
    }
    return nullptr;
}

void CutCommand(HWND tree) {
    if (!app.currentItem) return;
    if (IsFixedFolder(PaneOf(tree), app.currentItem)) {
        MessageBeep(0);
        return;
    }
    if (WritesOf(PaneOf(tree)) == StoreWrites::Nothing) {  // nothing may leave a read-only store
        RefuseChange(PaneOf(tree));
        return;
    }
    if (app.clipboardIsCut) SetCutMark(app.clipboardTree, app.clipboardItem, false);
    app.clipboardTree = tree;
    app.clipboardItem = app.currentItem;
    app.clipboardIsCut = 1;
    SetCutMark(tree, app.currentItem, true);
}

void CopyCommand(HWND tree) {
    if (!app.currentItem) return;
    if (app.clipboardIsCut) SetCutMark(app.clipboardTree, app.clipboardItem, false);
    app.clipboardTree = tree;
    app.clipboardItem = app.currentItem;
    app.clipboardIsCut = 0;
}

void PasteCommand(HWND tree) {
    HTREEITEM target = app.currentItem;
    if (!target || !app.clipboardItem || !app.clipboardTree) return;
    if (IsBusy()) {
        MessageBeep(0);
        return;
    }
    const bool cut = app.clipboardIsCut != 0;
    HWND source = app.clipboardTree;
    HTREEITEM item = app.clipboardItem;
    HTREEITEM pasted = nullptr;
    if (cut && source == tree) {
        pasted = MoveItemWithinPane(TVI_FIRST, item, target, tree);
    } else {
        pasted = CopyItemToPane(0, TVI_FIRST, item, source, target, tree);
        // The source goes only once the whole copy is there.
        if (pasted && cut) DeleteItemTree(0, item, source);
    }
    if (pasted) {
        SetCutMark(tree, pasted, false);
        TreeView_SelectItem(tree, pasted);
        TreeView_Expand(tree, target, TVE_EXPAND);
    }
    if (cut) ForgetClipboard();
}

// The Delete command and the removal of a subtree from its store: a rewrite of a whole-file
// store, or the files and folders of the Favorites store children first.
#include "Delete.h"

#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "ErrorNumbers.h"
#include "FavoritesFiles.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ResourceIds.h"
#include "StoreChanges.h"
#include "Texts.h"

FileAttributesCall deleteAttributesCall = GetFileAttributesA;

namespace {

constexpr int kQuestionLabelSize = 260;

void ClearClipboard() {
    if (app.clipboardIsCut && app.clipboardItem && app.clipboardTree) {
        TVITEMA data{};
        data.mask = TVIF_STATE;
        data.hItem = app.clipboardItem;
        data.stateMask = TVIS_CUT;
        SendMessageA(app.clipboardTree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    }
    ForgetClipboard();
}

bool ReportRemovalFailure(const std::string& path, int errorNumber) {
    std::string message = FormatText(TXT_REMOVE_FAILED, path.c_str());
    showError(message.c_str(), errorNumber);
    return false;
}

// Removes what `item` is on disk (its shortcut file, or its folder, which is empty by now or
// a link). A path that is gone already is no failure.
bool RemoveFromDisk(HWND tree, HTREEITEM item, bool* isLink) {
    *isLink = false;
    const std::string path = FavoritesPathOf(item, tree);
    DWORD attributes = deleteAttributesCall(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        return ReportRemovalFailure(path, ErrorNumberOf(error));
    }
    BOOL removed;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        *isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        removed = RemoveDirectoryA(path.c_str());
    } else {
        removed = DeleteFileA(path.c_str());
    }
    return removed || ReportRemovalFailure(path, ErrorNumberOf(GetLastError()));
}

// Whether `item`'s folder on disk is a link (a junction or symbolic link to a folder).
bool IsLinkedFolder(HWND tree, HTREEITEM item) {
    DWORD attributes = deleteAttributesCall(FavoritesPathOf(item, tree).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Post-order over the subtree of `top`, without recursion: each folder's children are gone
// from disk and tree before the folder itself. A linked folder is removed as a link with its
// subtree in the tree, and nothing below it is visited.
bool DeleteFavoritesTree(HTREEITEM top, HWND tree) {
    struct Visit {
        HTREEITEM item;
        bool childrenDone;
    };
    std::vector<Visit> pending{{top, false}};
    while (!pending.empty()) {
        Visit& visit = pending.back();
        HTREEITEM item = visit.item;
        if (!visit.childrenDone) {
            visit.childrenDone = true;
            const int kind = GetNodeKind(tree, item);
            if ((kind != Folder && kind != StoreRoot) || !IsLinkedFolder(tree, item)) {
                // Children are pushed last to first, so the first is removed first.
                std::vector<HTREEITEM> children;
                for (HTREEITEM child = TreeView_GetChild(tree, item); child;
                     child = TreeView_GetNextSibling(tree, child)) {
                    children.push_back(child);
                }
                for (auto child = children.rbegin(); child != children.rend(); ++child) {
                    pending.push_back({*child, false});
                }
                continue;
            }
        }
        bool isLink = false;
        if (!RemoveFromDisk(tree, item, &isLink)) return false;
        pending.pop_back();
        TreeView_DeleteItem(tree, item);
    }
    return true;
}

}  // namespace

BOOL DeleteItemTree(int depth, HTREEITEM item, HWND tree) {
    BookmarkPane* pane = PaneOf(tree);
    switch (WritesOf(pane)) {
    case StoreWrites::WholeFile:
        for (HTREEITEM at = item; at;) {
            HTREEITEM next = depth > 0 ? TreeView_GetNextSibling(tree, at) : nullptr;
            if (!TreeView_DeleteItem(tree, at)) return FALSE;
            at = next;
        }
        return SaveWholeStore(pane);
    case StoreWrites::Files:
        for (HTREEITEM at = item; at;) {
            HTREEITEM next = depth > 0 ? TreeView_GetNextSibling(tree, at) : nullptr;
            if (!DeleteFavoritesTree(at, tree)) return FALSE;
            at = next;
        }
        return TRUE;
    case StoreWrites::Nothing:
        break;
    }
    return FALSE;
}

void DeleteCommand(HWND tree) {
    HTREEITEM item = app.currentItem;
    if (!item) return;
    // A store write during a load would save a half-built tree or remove what the loader
    // still fills; a browser's own top folders stay.
    if (IsBusy() || IsFixedFolder(PaneOf(tree), item)) {
        MessageBeep(0);
        return;
    }
    if (WritesOf(PaneOf(tree)) == StoreWrites::Nothing) {
        RefuseChange(PaneOf(tree));
        return;
    }
    // The question shows the label's beginning only; the deletion takes the whole item.
    std::string label = GetNodeText(tree, item);
    if (label.size() >= kQuestionLabelSize) {
        std::size_t cut = kQuestionLabelSize - 1;
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) --cut;
        label.resize(cut);
    }
    std::string question = FormatText(TXT_DELETE_CONFIRM, label.c_str());
    int answer = MessageBoxA(tree, question.c_str(), kAppTitle,
                             MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
    if (answer == IDYES) {
        ClearClipboard();
        DeleteItemTree(0, item, tree);
    }
    SetFocus(tree);
}

// New folders and bookmarks are named in place and then made real in their store; existing
// ones are renamed the same way. The tree's label edit reports its start and end here
// (through the main window); labels are always set here, never by the tree.
#include "CreateRename.h"

#include <string>

#include "AppState.h"
#include "BookmarkPane.h"
#include "ErrorNumbers.h"
#include "FavoritesFiles.h"
#include "FavoritesNames.h"
#include "GdiScopes.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "PathText.h"
#include "ResourceIds.h"
#include "StoreChanges.h"
#include "Texts.h"

namespace {

constexpr char kNewAddress[] = "http://";
constexpr int kFaceNameLength = 260;

// A store write during a load would save a half-built tree or change what the loader still
// fills: refused with a beep. A store that takes no change at all says why once.
bool StoreTakesChanges(HWND tree) {
    if (IsBusy()) {
        MessageBeep(0);
        return false;
    }
    if (WritesOf(PaneOf(tree)) == StoreWrites::Nothing) {
        RefuseChange(PaneOf(tree));
        return false;
    }
    return true;
}

// The whole text of the tree's running label edit (the notification's copy may be cut).
std::string EditText(HWND tree) {
    HWND edit = TreeView_GetEditControl(tree);
    if (!edit) return std::string();
    int length = GetWindowTextLengthA(edit);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowTextA(edit, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::size_t WideLength(const std::string& text) {
    if (text.empty()) return 0;
    int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0);
    return units > 0 ? static_cast<std::size_t>(units) : text.size();
}

// The label edit's font: two thirds of the label's height, bold for folders, underlined for
// addresses, in the face of the default GUI font.
HFONT MakeEditFont(HWND tree, HWND edit, HTREEITEM item, int kind, bool bold) {
    RECT label{};
    TreeView_GetItemRect(tree, item, &label, TRUE);
    char face[kFaceNameLength] = "";
    {
        WindowDc dc(edit);
        if (dc.get()) {
            SelectScope select(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
            GetTextFaceA(dc.get(), kFaceNameLength, face);
        }
    }
    LOGFONTA look{};
    look.lfHeight = (label.bottom - label.top) * 2 / 3;
    look.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    look.lfUnderline = kind == Address;
    lstrcpynA(look.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&look);
}

void ReportFailure(int text, int errorNumber) {
    std::string message = FormatText(text, nullptr);
    showError(message.c_str(), errorNumber);
}

}  // namespace

void BeginCreateItem(int kind, HTREEITEM parent, HWND tree) {
    if (!parent || !tree || !StoreTakesChanges(tree)) return;
    if (!TakesNewChildren(PaneOf(tree), parent)) {
        MessageBeep(0);
        return;
    }
    HTREEITEM item = InsertNodeAt(tree, parent, TVI_FIRST, "", kind);
    if (!item) return;
    if (kind == Bookmark) {
        InsertNodeAt(tree, item, TVI_FIRST, kNewAddress, Address);
        TreeView_Expand(tree, item, TVE_EXPAND);
    }
    TreeView_Expand(tree, parent, TVE_EXPAND);
    app.newItemTree = tree;
    app.newItem = item;
    app.newItemKind = kind;
    SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
    // A refused edit never ends: the unnamed item must not stay behind.
    if (!TreeView_GetEditControl(tree) && app.newItem == item) {
        app.newItem = nullptr;
        app.newItemTree = nullptr;
        app.newItemKind = 0;
        TreeView_DeleteItem(tree, item);
    }
}

LRESULT OnBeginLabelEdit(HWND tree, const NMTVDISPINFOA* info) {
    BookmarkPane* pane = PaneOf(tree);
    HTREEITEM item = info->item.hItem;
    TVITEMA data{};
    data.mask = TVIF_IMAGE | TVIF_STATE;
    data.hItem = item;
    data.stateMask = TVIS_BOLD;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return TRUE;
    if (pane) pane->editImage = data.iImage;
    if (data.iImage == StoreRoot) return TRUE;
    if (pane && (pane->dragImage || IsFixedFolder(pane, item))) {
        MessageBeep(0);
        return TRUE;
    }
    if (!StoreTakesChanges(tree)) return TRUE;
    HWND edit = TreeView_GetEditControl(tree);
    if (pane) pane->editOpen = true;
    if (!edit) return FALSE;
    // The control lets the user type 259 characters; a label (a long address) can hold more.
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    // Confirming a label the edit holds only in part would store the cut text.
    if (static_cast<std::size_t>(GetWindowTextLengthW(edit)) < WideLength(GetNodeText(tree, item))) {
        if (pane) pane->editOpen = false;
        MessageBeep(0);
        return TRUE;
    }
    if (pane) {
        HFONT font = MakeEditFont(tree, edit, item, data.iImage, (data.state & TVIS_BOLD) != 0);
        if (pane->editFont) DeleteObject(pane->editFont);
        pane->editFont = font;
        if (font) SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return FALSE;
}

LRESULT OnEndLabelEdit(HWND tree, const NMTVDISPINFOA* info) {
    // The control can end one edit twice: hiding the edit control after a cancel, or a
    // message box shown while the end is handled, takes its focus, and the control ends the
    // edit once more on that, now confirmed. Only the first end counts.
    BookmarkPane* editPane = PaneOf(tree);
    if (editPane) {
        if (!editPane->editOpen) return 0;
        editPane->editOpen = false;
    }
    const bool confirmed = info->item.pszText != nullptr;
    HTREEITEM item = info->item.hItem;
    if (app.newItem && item == app.newItem) {
        if (confirmed) {
            FinishCreateItem();
        } else {
            HWND newTree = app.newItemTree ? app.newItemTree : tree;
            app.newItem = nullptr;
            app.newItemTree = nullptr;
            app.newItemKind = 0;
            TreeView_DeleteItem(newTree, item);  // its address goes with it
        }
    } else if (confirmed) {
        RenameItem(item, tree);
    }
    // The edit control dies after this notification; the font it had goes now. Only the
    // font made for it is deleted, never one the control brought along.
    if (BookmarkPane* pane = PaneOf(tree); pane && pane->editFont) {
        HWND edit = TreeView_GetEditControl(tree);
        if (edit) SendMessageA(edit, WM_SETFONT, 0, FALSE);
        DeleteObject(pane->editFont);
        pane->editFont = nullptr;
    }
    return 0;
}

void FinishCreateItem() {
    HWND tree = app.newItemTree;
    HTREEITEM item = app.newItem;
    const int kind = app.newItemKind;
    app.newItemTree = nullptr;
    app.newItem = nullptr;
    app.newItemKind = 0;
    if (!tree || !item) return;
    const std::string text = EditText(tree);
    BookmarkPane* pane = PaneOf(tree);

    switch (WritesOf(pane)) {
    case StoreWrites::Files: {
        // The label shows the name the file system keeps.
        std::string name = text;
        int error = MakeFavoritesName(name, kind == Folder ? NameUse::Folder : NameUse::Bookmark);
        SetNodeText(tree, item, name);
        if (error == 0) {
            const std::string path = FavoritesPathOf(item, tree);
            bool made = kind == Folder ? CreateFavoritesFolder(&error, path)
                                       : CreateShortcutFile(&error, kNewAddress, path);
            if (made) {
                TreeView_SelectItem(tree, item);
                return;
            }
        }
        ReportFailure(kind == Folder ? TXT_NEW_FOLDER_FAILED : TXT_NEW_FILE_FAILED, error);
        TreeView_DeleteItem(tree, item);
        return;
    }
    case StoreWrites::WholeFile:
        SetNodeText(tree, item, text);
        if (SaveWholeStore(pane)) {
            TreeView_SelectItem(tree, item);
        } else {
            TreeView_DeleteItem(tree, item);
        }
        return;
    case StoreWrites::Nothing:
        RefuseChange(pane);
        TreeView_DeleteItem(tree, item);
        return;
    }
}

void RenameItem(HTREEITEM item, HWND tree) {
    const std::string old = GetNodeText(tree, item);
    const int kind = GetNodeKind(tree, item);
    const std::string text = EditText(tree);
    if (text == old) return;
    // An address must lead somewhere.
    if (kind == Address && text.empty()) {
        MessageBeep(MB_ICONASTERISK);
        return;
    }
    BookmarkPane* pane = PaneOf(tree);

    switch (WritesOf(pane)) {
    case StoreWrites::Files: {
        int error = 0;
        std::string label = text;
        if (kind == Folder || kind == Bookmark) {
            error = MakeFavoritesName(label, kind == Folder ? NameUse::Folder : NameUse::Bookmark);
            const std::string oldPath = FavoritesPathOf(item, tree);
            std::string newPath = FolderOfPath(oldPath) + "\\" + label;
            if (kind == Bookmark) newPath += ".url";
            // The paths of everything below move along with a folder.
            if (error == 0) {
                error = CheckPathLength(newPath, kind == Folder,
                                        kind == Folder ? PathsBelowOf(tree, item) : PathsBelow{});
            }
            if (error == 0 && label != old && !MoveFileA(oldPath.c_str(), newPath.c_str())) {
                error = ErrorNumberOf(GetLastError());
            }
        } else if (kind == Address) {
            RewriteShortcutFile(&error, text, FavoritesPathOf(item, tree));
        } else {
            return;
        }
        if (error != 0) {
            ReportFailure(TXT_RENAME_FAILED, error);
            return;
        }
        SetNodeText(tree, item, label);
        return;
    }
    case StoreWrites::WholeFile:
        // The tree keeps the new label even when the save fails; the save says why.
        SetNodeText(tree, item, text);
        SaveWholeStore(pane);
        return;
    case StoreWrites::Nothing:
        RefuseChange(pane);
        return;
    }
}

// The panes' context menu: built once from menu 400 in the user's language with the browser
// icons beside the Send To entries, and its entries enabled before each showing by the kind
// of the item under the mouse and the state of the clipboard.
#include "ContextMenu.h"

#include "AppState.h"
#include "GdiScopes.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "StoreChanges.h"
#include "ResourceIds.h"
#include "Texts.h"

namespace {

// Submenus have no command id; they are found by position in the menu.
constexpr UINT kCreateNewPosition = 0;
constexpr UINT kSendToPosition = 5;
// Item state bits 8-15: overlay and state-image index, never set on a live node.
constexpr UINT kOverlayAndStateImageBits = 0xFF00;

void SetEntryText(UINT entry, BOOL byPosition, const char* text) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    info.dwTypeData = const_cast<char*>(text);
    SetMenuItemInfoA(app.contextMenu, entry, byPosition, &info);
}

void SetEntryEnabled(UINT entry, BOOL byPosition, bool enabled) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
    SetMenuItemInfoA(app.contextMenu, entry, byPosition, &info);
}

}  // namespace

HBITMAP MakeMenuIcon(HDC windowDc, int image, bool checked) {
    int width = GetSystemMetrics(SM_CXMENUCHECK);
    int height = GetSystemMetrics(SM_CYMENUCHECK);
    UniqueBitmap bitmap(CreateCompatibleBitmap(windowDc, width, height));
    UniqueMemoryDc dc(CreateCompatibleDC(windowDc));
    if (!bitmap || !dc) return nullptr;
    {
        SelectScope selection(dc.get(), bitmap.get());
        RECT all{0, 0, width, height};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const int inset = checked ? 1 : 0;
        ImageList_DrawEx(app.imageList, image, dc.get(), inset, inset, width - 2 * inset,
                         height - 2 * inset, CLR_NONE, CLR_NONE, ILD_NORMAL);
        if (checked) FrameRect(dc.get(), &all, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    return bitmap.release();
}


void BuildContextMenu() {
    UniqueMenu resource(LoadMenuA(app.instance, MAKEINTRESOURCEA(IDR_CONTEXT_MENU)));
    if (!resource) return;
    // Detached from the menu bar it came in, submenu 0 lives on as a menu of its own, which
    // the shut-down destroys.
    HMENU menu = GetSubMenu(resource.get(), 0);
    if (!menu || !RemoveMenu(resource.get(), 0, MF_BYPOSITION)) return;
    app.contextMenu = menu;

    if (TextBuffer text = loadText(TXT_CREATE_NEW)) {
        SetEntryText(kCreateNewPosition, TRUE, text.get());
    }
    if (TextBuffer text = loadText(TXT_SEND_TO)) SetEntryText(kSendToPosition, TRUE, text.get());
    // Command n carries text n; the first command without a text ends the run (410).
    for (int command = IDM_OPEN;; ++command) {
        TextBuffer text = loadText(command);
        if (!text) break;
        SetEntryText(command, FALSE, text.get());
    }

    // Without an image list there is no icon to show: the entries then have no bitmap.
    if (!app.imageList) return;
    WindowDc windowDc(app.mainWindow);
    if (!windowDc.get()) return;
    app.sendToExplorerBitmap = MakeMenuIcon(windowDc.get(), IMG_EXPLORER);
    app.sendToNavigatorBitmap = MakeMenuIcon(windowDc.get(), IMG_NAVIGATOR);
    SetMenuItemBitmaps(menu, IDM_SEND_TO_EXPLORER, MF_BYCOMMAND, app.sendToExplorerBitmap, nullptr);
    SetMenuItemBitmaps(menu, IDM_SEND_TO_NAVIGATOR, MF_BYCOMMAND, app.sendToNavigatorBitmap, nullptr);
}

void UpdateContextMenu(HTREEITEM item, HWND tree) {
    int kind = GetNodeKind(tree, item);  // -1 for no item: no kind test holds
    if (app.clipboardItem && !IsClipboardItemAlive(app.clipboardItem, app.clipboardTree)) {
        ForgetClipboard();
    }
    if (!app.contextMenu) return;

    const bool folder = kind == Folder;
    const bool bookmark = kind == Bookmark;
    const bool address = kind == Address;
    const bool root = kind == StoreRoot;
    // A store that takes no change now (a browser's profile) offers none; a browser's own top
    // folders are never renamed, deleted or moved, and its store root takes no new children.
    BookmarkPane* pane = PaneOf(tree);
    const bool writable = WritesOf(pane) != StoreWrites::Nothing;
    const bool fixed = IsFixedFolder(pane, item);
    const bool takesChildren = (root || folder) && writable && TakesNewChildren(pane, item);
    const bool pasteAllowed = app.clipboardItem &&
                              !IsInSubtree(app.clipboardItem, app.clipboardTree, item, tree) &&
                              takesChildren;

    SetEntryEnabled(kCreateNewPosition, TRUE, takesChildren);
    SetEntryEnabled(IDM_NEW_FOLDER, FALSE, true);
    SetEntryEnabled(IDM_NEW_BOOKMARK, FALSE, true);
    SetEntryEnabled(IDM_OPEN, FALSE, bookmark || address);
    SetEntryEnabled(IDM_RENAME, FALSE, (folder || bookmark || address) && writable && !fixed);
    SetEntryEnabled(IDM_DELETE, FALSE, (folder || bookmark) && writable && !fixed);
    SetEntryEnabled(kSendToPosition, TRUE, bookmark || address);
    SetEntryEnabled(IDM_SEND_TO_EXPLORER, FALSE, app.explorerExePath[0] != '\0');
    SetEntryEnabled(IDM_SEND_TO_NAVIGATOR, FALSE, app.navigatorExePath[0] != '\0');
    SetEntryEnabled(IDM_CUT, FALSE, (folder || bookmark) && writable && !fixed);
    SetEntryEnabled(IDM_COPY, FALSE, root || folder || bookmark);
    SetEntryEnabled(IDM_PASTE, FALSE, pasteAllowed);
    SetEntryEnabled(IDM_REFRESH, FALSE, true);

    // Open is the default entry, drawn bold, exactly where it is enabled.
    UINT defaultEntry = bookmark || address ? static_cast<UINT>(IDM_OPEN) : static_cast<UINT>(-1);
    SetMenuDefaultItem(app.contextMenu, defaultEntry, FALSE);
}

// The clipboard item's handle is live (a deleted item clears the clipboard as it goes);
// what is checked here is that its state reads back as a node's would. An empty folder
// passes: it is as pasteable as a full one.
bool IsClipboardItemAlive(HTREEITEM item, HWND tree) {
    if (!item || !tree) return false;
    TVITEMA data{};
    data.mask = TVIF_STATE;
    data.hItem = item;
    data.stateMask = 0xFFFF;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return false;
    return (data.state & kOverlayAndStateImageBits) == 0;
}

bool IsInSubtree(HTREEITEM clipboardItem, HWND clipboardTree, HTREEITEM item, HWND tree) {
    if (clipboardTree != tree) return false;
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
        if (at == clipboardItem) return true;
    }
    return false;
}

// PaneProc: what the organizer adds to each tree-view control. Commands are dispatched here
// to the operations that carry them out (stores/, editing/).
#include "PaneWindow.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "ContextMenu.h"
#include "CopyMove.h"
#include "CreateRename.h"
#include "Delete.h"
#include "DragDrop.h"
#include "Look.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "OpenAddress.h"
#include "ResourceIds.h"
#include "StoreLoading.h"
#include "TreePainting.h"

namespace {

LRESULT CallTree(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    auto own = reinterpret_cast<WNDPROC>(GetClassLongPtrA(tree, GCLP_WNDPROC));
    return CallWindowProcA(own, tree, message, wParam, lParam);
}

// The caption strip part that carries this pane's caption.
WPARAM CaptionPart(HWND tree) {
    BookmarkPane* pane = PaneOf(tree);
    return pane && pane->side == SideLeft ? 1 : 3;
}

void SetStatusText(const char* text) {
    if (app.statusBar) SendMessageA(app.statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

// The caption in the program's code page. The control keeps its texts in UTF-16, and its
// SB_GETTEXTLENGTHA counts UTF-16 units while SB_GETTEXTA writes the whole text in the code
// page: up to three bytes a unit in UTF-8 ("Chrome \u2013 J\u00fcrgen": 15 units, 18 bytes).
std::string CaptionText(HWND tree) {
    if (!app.captionStrip) return std::string();
    WPARAM part = CaptionPart(tree);
    std::size_t units = LOWORD(SendMessageA(app.captionStrip, SB_GETTEXTLENGTHA, part, 0));
    std::vector<char> whole(3 * units + 1, '\0');
    SendMessageA(app.captionStrip, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(whole.data()));
    whole.back() = '\0';
    return whole.data();
}

LRESULT Pane_OnGetText(HWND tree, WPARAM size, char* buffer) {
    if (size == 0 || !buffer) return 0;
    const std::string caption = CaptionText(tree);
    // Never more than the caller's buffer holds.
    WPARAM copied = caption.size() < size ? caption.size() : size - 1;
    memcpy(buffer, caption.data(), copied);
    buffer[copied] = '\0';
    return copied;
}

HWND OtherTree(HWND tree) { return tree == app.leftTree ? app.rightTree : app.leftTree; }

bool Pane_OnKeyDown(HWND tree, WPARAM key) {
    HTREEITEM selected = TreeView_GetSelection(tree);
    switch (key) {
    case VK_TAB:
        SetFocus(OtherTree(tree));
        return true;
    case VK_RETURN:
        if (selected) {
            int kind = GetNodeKind(tree, selected);
            SendMessageA(tree, WM_KEYDOWN, VK_RIGHT, 0);
            if (kind == Address) {
                app.currentItem = selected;
                SendMessageA(tree, WM_COMMAND, IDM_OPEN, 0);
            }
        }
        return true;
    case VK_SPACE:
        if (selected) TreeView_Expand(tree, selected, TVE_TOGGLE);
        return true;
    case VK_DELETE:
        // Nothing is deleted while a store loads.
        if (selected && IsBusy()) {
            MessageBeep(0);
        } else if (selected) {
            int kind = GetNodeKind(tree, selected);
            if (kind != Folder && kind != Bookmark) {
                MessageBeep(MB_ICONASTERISK);
            } else {
                app.currentItem = selected;
                SendMessageA(tree, WM_COMMAND, IDM_DELETE, 0);
            }
        }
        return true;
    }
    return false;
}

void Pane_OnRightButtonDown(HWND tree) {
    TreeView_SelectItem(app.leftTree, nullptr);
    TreeView_SelectItem(app.rightTree, nullptr);
    SetFocus(tree);
}

void Pane_OnRightButtonUp(HWND tree) {
    if (IsBusy()) {
        MessageBeep(0);  // no menu while a store loads
        return;
    }
    TVHITTESTINFO hit{};
    GetCursorPos(&hit.pt);
    ScreenToClient(tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(tree, &hit);
    if (item) TreeView_SelectItem(tree, item);
    app.currentItem = item;
    UpdateContextMenu(item, tree);
    POINT screen = hit.pt;
    ClientToScreen(tree, &screen);
    TrackPopupMenu(app.contextMenu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, tree, nullptr);
}

// The address of currentItem: its own text, or for a bookmark its address node's.
std::string CurrentAddress(HWND tree) {
    HTREEITEM item = app.currentItem;
    if (item && GetNodeKind(tree, item) == Bookmark) item = TreeView_GetChild(tree, item);
    return item ? GetNodeText(tree, item) : std::string();
}

// Commands act on currentItem. Open, delete, cut, copy, paste and the two create commands
// are carried out by the store operations; the tree sees every command afterwards.
void Pane_OnCommand(HWND tree, int command) {
    switch (command) {
    case IDM_OPEN:
        if (app.currentItem) OpenAddress(CurrentAddress(tree).c_str());
        break;
    case IDM_RENAME:
        SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(app.currentItem));
        break;
    case IDM_DELETE:
        DeleteCommand(tree);
        break;
    case IDM_CUT:
        CutCommand(tree);
        break;
    case IDM_COPY:
        CopyCommand(tree);
        break;
    case IDM_PASTE:
        PasteCommand(tree);
        break;
    case IDM_NEW_FOLDER:
        BeginCreateItem(Folder, app.currentItem, tree);
        break;
    case IDM_NEW_BOOKMARK:
        BeginCreateItem(Bookmark, app.currentItem, tree);
        break;
    case IDM_REFRESH:
        RefreshStore(PaneOf(tree));
        break;
    case IDM_SEND_TO_EXPLORER:
        if (app.currentItem) SendToBrowser(app.explorerExePath, CurrentAddress(tree));
        break;
    case IDM_SEND_TO_NAVIGATOR:
        if (app.currentItem) SendToBrowser(app.navigatorExePath, CurrentAddress(tree));
        break;
    }
}

LRESULT Pane_OnCtlColorEdit(HWND tree, HDC dc) {
    BookmarkPane* pane = PaneOf(tree);
    int image = pane ? pane->editImage : -1;
    COLORREF colour = image == Folder    ? kFolderTextColour
                      : image == Address ? kAddressTextColour
                                         : GetSysColor(COLOR_WINDOWTEXT);
    SetTextColor(dc, colour);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace

void InstallPaneProc(HWND tree) {
    SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaneProc));
}

// Below the caption strip's window (its caption style makes the window taller than its
// client area), the left pane up to the splitter, the right one from it to the edge.
void PlacePane(HWND tree) {
    BookmarkPane* pane = PaneOf(tree);
    if (!pane || !app.paneContainer) return;
    RECT container{};
    GetClientRect(app.paneContainer, &container);
    int top = 0;
    if (app.captionStrip) {
        RECT strip{};
        GetWindowRect(app.captionStrip, &strip);
        MapWindowPoints(nullptr, app.paneContainer, reinterpret_cast<POINT*>(&strip), 2);
        top = strip.bottom;
    }
    int height = container.bottom - top;
    POINT origin{0, top};
    int width = 0;
    if (pane->side == SideLeft) {
        width = app.splitPos - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER);
    } else {
        origin.x = app.splitPos;
        width = container.right - app.splitPos;
    }
    MapWindowPoints(app.paneContainer, GetParent(tree), &origin, 1);
    MoveWindow(tree, origin.x, origin.y, width, height, TRUE);
}

LRESULT CALLBACK PaneProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        PlacePane(tree);
        break;
    case WM_SETFOCUS:
        // A notice (a remembered store that has gone) stays until the focus moves on.
        if (app.statusNotice[0]) {
            SetStatusText(app.statusNotice);
            app.statusNotice[0] = '\0';
        } else if (BookmarkPane* pane = PaneOf(tree)) {
            SetStatusText(pane->storePath);
        }
        if (app.leftTree) SendMessageA(app.leftTree, TVM_ENDEDITLABELNOW, TRUE, 0);
        if (app.rightTree) SendMessageA(app.rightTree, TVM_ENDEDITLABELNOW, TRUE, 0);
        app.focusedTree = tree;
        break;
    case WM_KILLFOCUS: {
        auto next = reinterpret_cast<HWND>(wParam);
        if (!next || !IsChild(tree, next)) SendMessageA(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
        SetStatusText("");
        break;
    }
    case WM_SETTEXT:
        if (!app.captionStrip) return FALSE;
        return SendMessageA(app.captionStrip, SB_SETTEXTA, CaptionPart(tree), lParam);
    case WM_GETTEXT:
        return Pane_OnGetText(tree, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
        return CaptionText(tree).size();
    case WM_PAINT:
        PaintTree(PaneOf(tree), tree);
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IsBusy() ? IDC_APPSTARTING : IDC_ARROW));
        return 0;
    case WM_KEYDOWN:
        // While a drag runs no key acts on a tree.
        if (IsDragging()) {
            MessageBeep(0);
            return 0;
        }
        if (Pane_OnKeyDown(tree, wParam)) return 0;
        break;
    case WM_MOUSEMOVE:
        if (BookmarkPane* pane = PaneOf(tree); pane && pane->dragImage) return TrackItemDrag(pane);
        break;
    case WM_LBUTTONUP:
        if (BookmarkPane* pane = PaneOf(tree); pane && pane->dragImage) return DropItem(pane);
        break;
    case WM_CAPTURECHANGED:
        // Alt+Tab or a message box took the mouse: the drag ends without a drop.
        if (reinterpret_cast<HWND>(lParam) != tree) CancelItemDrag(PaneOf(tree));
        break;
    case WM_CANCELMODE:
        CancelItemDrag(PaneOf(tree));
        break;
    case WM_CHAR:
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_SPACE) return 0;
        break;
    case WM_COMMAND:
        Pane_OnCommand(tree, LOWORD(wParam));
        break;
    case WM_CTLCOLOREDIT:
        return Pane_OnCtlColorEdit(tree, reinterpret_cast<HDC>(wParam));
    case WM_RBUTTONDOWN:
        Pane_OnRightButtonDown(tree);
        return 1;
    case WM_RBUTTONUP:
        Pane_OnRightButtonUp(tree);
        return 1;
    case kLoadMessage:
        return HandleLoadMessage(tree, wParam, lParam);
    case kLoadFailedMessage:
        ReportLoadFailure(PaneOf(tree));
        return 0;
    }
    return CallTree(tree, message, wParam, lParam);
}

// The pane layout: the windows between toolbar and status bar, the splitter, the caption
// strip with the store icons, and swapping the panes.
#include "Panes.h"

#include <commctrl.h>
#include <windowsx.h>

#include "AppState.h"
#include "BookmarkPane.h"
#include "GdiScopes.h"
#include "NodeKind.h"
#include "PaneWindow.h"
#include "Settings.h"
#include "BrowserStore.h"
#include "StoreChoice.h"
#include "StoreLoading.h"
#include "Toolbar.h"

namespace {

// Each pass resizes windows whose own size messages would start the pass again.
bool containerLayoutRunning = false;
bool splitterLayoutRunning = false;

constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | CCS_BOTTOM | SBARS_SIZEGRIP;
constexpr DWORD kCaptionStripStyle = WS_CHILD | WS_VISIBLE | WS_CAPTION | CCS_TOP;
constexpr DWORD kSplitterExStyle = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
constexpr DWORD kSplitterStyle = WS_CHILD | WS_VISIBLE | WS_THICKFRAME;
constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT | TVS_EDITLABELS;
constexpr int kIconSize = 16;

struct Borders {
    int h, v, g;
};

Borders CaptionBorders() {
    int values[3] = {};
    SendMessageA(app.captionStrip, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(values));
    return {values[0], values[1], values[2]};
}

RECT ClientOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

int ToolbarHeight() { return app.toolbarWindow ? ClientOf(app.toolbarWindow).bottom : 0; }

void SetCursorForBusy() {
    SetCursor(LoadCursor(nullptr, IsBusy() ? IDC_APPSTARTING : IDC_ARROW));
}

LRESULT ForwardNotify(WPARAM wParam, LPARAM lParam) {
    return SendMessageA(app.mainWindow, WM_NOTIFY, wParam, lParam);
}

void LayoutContainer() {
    if (containerLayoutRunning) return;
    containerLayoutRunning = true;
    SendMessageA(app.statusBar, WM_SIZE, 0, 0);
    if (app.toolbarWindow) SendMessageA(app.toolbarWindow, WM_SIZE, 0, 0);

    RECT main = ClientOf(app.mainWindow);
    RECT status{};
    GetWindowRect(app.statusBar, &status);
    int statusHeight = status.bottom - status.top;
    int frame = GetSystemMetrics(SM_CXFRAME);
    bool narrowed = main.right - frame < app.splitPos;
    if (narrowed) app.splitPos = main.right - frame;
    int y = 2 * GetSystemMetrics(SM_CYDLGFRAME) + ToolbarHeight() - 1;
    MoveWindow(app.paneContainer, 0, y, main.right, main.bottom - statusHeight - y, FALSE);
    if (narrowed) {
        // The splitter layout takes its position from the frame's width: move the frame
        // too, or the splitter would stay at the container's edge.
        RECT splitter{};
        GetWindowRect(app.splitterFrame, &splitter);
        SetWindowPos(app.splitterFrame, nullptr, 0, 0,
                     GetSystemMetrics(SM_CXMINTRACK) + app.splitPos, splitter.bottom - splitter.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    SendMessageA(app.splitterFrame, WM_SIZE, 0, 0);
    SendMessageA(app.captionStrip, WM_SIZE, 0, 0);
    containerLayoutRunning = false;
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        LayoutContainer();
        return 0;
    case WM_NOTIFY:
        return ForwardNotify(wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The splitter frame was sized (by the user dragging its right border, or by the layout):
// clamp, snap the frame back, and move the captions and both panes after it.
void LayoutSplitter(HWND frameWindow) {
    if (splitterLayoutRunning) return;
    splitterLayoutRunning = true;
    RECT frameRect{};
    GetWindowRect(frameWindow, &frameRect);
    RECT container = ClientOf(app.paneContainer);
    int minTrack = GetSystemMetrics(SM_CXMINTRACK);
    int frame = GetSystemMetrics(SM_CXFRAME);
    app.splitPos = (frameRect.right - frameRect.left) - minTrack;
    if (app.splitPos > container.right) app.splitPos = container.right;
    if (app.splitPos < frame) app.splitPos = frame;
    SetWindowPos(frameWindow, nullptr, 0, 0, minTrack + app.splitPos,
                 4 * GetSystemMetrics(SM_CYCAPTION) + container.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);

    if (app.captionStrip) {
        Borders b = CaptionBorders();
        int e = app.splitPos - frame / 2;
        int parts[4] = {b.v + kIconSize < e ? b.v + kIconSize : e, e, e + app.rightIconCellWidth,
                        -1};
        SendMessageA(app.captionStrip, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    }
    SendMessageA(app.leftTree, WM_SIZE, 0, 0);
    SendMessageA(app.rightTree, WM_SIZE, 0, 0);
    splitterLayoutRunning = false;
}

LRESULT CALLBACK SplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        LayoutSplitter(window);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTRIGHT) {
            SetCursor(app.splitterCursor);
        } else {
            SetCursorForBusy();
        }
        return 0;
    case WM_NCHITTEST: {
        // The frame's top edge is hidden above the container, so its client area lies over
        // the caption strip, which is created after it and so sits below it: the strip's
        // left icon and caption would never see a click. Only the sizing border is ours.
        LRESULT hit = DefWindowProcA(window, message, wParam, lParam);
        return hit == HTCLIENT ? HTTRANSPARENT : hit;
    }
    case WM_NOTIFY:
        return ForwardNotify(wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Draws each pane's store icon before its caption, after the control drew the texts.
void PaintCaptionIcons(HWND strip, WNDPROC own) {
    RECT update{};
    GetUpdateRect(strip, &update, FALSE);
    CallWindowProcA(own, strip, WM_PAINT, 0, 0);

    Borders b = CaptionBorders();
    int parts[4] = {};
    SendMessageA(strip, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    int dx = parts[1] - b.v - b.g;
    if (dx > kIconSize) dx = kIconSize;
    app.leftIconCell.right = b.v + (dx > 0 ? dx : 0);

    HBRUSH background = reinterpret_cast<HBRUSH>(GetClassLongPtrA(strip, GCLP_HBRBACKGROUND));
    if (!background) background = GetSysColorBrush(COLOR_BTNFACE);
    WindowDc windowDc(strip);
    HDC dc = windowDc.get();
    FillRect(dc, &app.leftIconCell, background);
    if (dx > 0) {
        ImageList_DrawEx(app.imageList, PaneOf(app.leftTree)->storeKind, dc, b.v,
                         app.captionIconTop, dx, kIconSize, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    }
    RECT right{parts[1] + b.g, app.leftIconCell.top, parts[1] + app.rightIconCellWidth,
               app.leftIconCell.bottom};
    FillRect(dc, &right, background);
    ImageList_Draw(app.imageList, PaneOf(app.rightTree)->storeKind, dc,
                   parts[1] + b.g + b.g / 2, app.captionIconTop, ILD_TRANSPARENT);
    ValidateRect(strip, &update);
}

LRESULT CALLBACK StatusSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT:
        if (!(GetWindowLongA(window, GWL_STYLE) & SBARS_SIZEGRIP) && PaneOf(app.leftTree) &&
            PaneOf(app.rightTree) && app.imageList) {
            PaintCaptionIcons(window, own);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        SetCursorForBusy();
        return 0;
    case WM_LBUTTONUP:
        // A click on a pane's icon in the caption strip chooses that pane's store.
        if (!(GetWindowLongA(window, GWL_STYLE) & SBARS_SIZEGRIP) &&
            OnCaptionStripClick(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            return 0;
        }
        break;
    case WM_SIZE:
        if (!(GetWindowLongA(window, GWL_STYLE) & SBARS_SIZEGRIP)) {
            // Some status controls dock at the bottom whatever CCS_TOP says (Wine's does):
            // the caption strip belongs at the top of the container.
            LRESULT result = CallWindowProcA(own, window, message, wParam, lParam);
            RECT r{};
            GetWindowRect(window, &r);
            MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
            if (r.top != 0 || r.left != 0) {
                SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return result;
        }
        break;
    }
    return CallWindowProcA(own, window, message, wParam, lParam);
}

void SubclassStatus(HWND control) {
    LONG_PTR own = GetWindowLongPtrA(control, GWLP_WNDPROC);
    SetWindowLongPtrA(control, GWLP_USERDATA, own);
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusSubclassProc));
}

void CreateSplitterFrame() {
    RECT container = ClientOf(app.paneContainer);
    int minTrack = GetSystemMetrics(SM_CXMINTRACK);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    app.splitPos = (container.right - GetSystemMetrics(SM_CXFRAME)) / 2;
    // Left, top and bottom edges lie outside the container: only the right sizing border
    // shows, and it is the splitter.
    app.splitterFrame = CreateWindowExA(kSplitterExStyle, "STATIC", "", kSplitterStyle, -minTrack,
                                        -2 * caption, minTrack + app.splitPos,
                                        4 * caption + container.bottom, app.paneContainer,
                                        nullptr, app.instance, nullptr);
    // Class-wide: without it every STATIC would show the class cursor over the splitter.
    SetClassLongPtrA(app.splitterFrame, GCLP_HCURSOR, 0);
    SetWindowLongPtrA(app.splitterFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SplitterProc));
}

void CreateCaptionStrip() {
    app.captionStrip = CreateStatusWindowA(kCaptionStripStyle, "", app.paneContainer, 0);
    if (!app.captionStrip) return;
    Borders b = CaptionBorders();
    RECT part0{};
    SendMessageA(app.captionStrip, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part0));
    int minHeight = part0.bottom + b.h;
    if (b.h + kIconSize > minHeight) minHeight = b.h + kIconSize;
    SendMessageA(app.captionStrip, SB_SETMINHEIGHT, minHeight, 0);
    RECT window{};
    GetWindowRect(app.captionStrip, &window);
    int height = window.bottom - window.top + 1;
    app.leftIconCell = RECT{0, 0, b.v + kIconSize, height};
    app.rightIconCellWidth = 2 * b.v + kIconSize;
    app.captionIconTop = ClientOf(app.captionStrip).bottom / 2 - 7;
    int parts[4] = {0, 1, 2, -1};  // placeholders until the first splitter layout
    SendMessageA(app.captionStrip, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    SubclassStatus(app.captionStrip);
}

}  // namespace

HWND createPane(const char* caption, int storeKind, int side, HWND parent) {
    HWND tree = CreateWindowExA(WS_EX_ACCEPTFILES, WC_TREEVIEWA, "", kTreeStyle, 0, 0, 0, 0,
                                parent, nullptr, app.instance, nullptr);
    if (!tree) return nullptr;
    auto* pane = new BookmarkPane{};  // lives for the whole run, as the tree does
    pane->tree = tree;
    pane->side = side;
    pane->storeKind = storeKind;
    pane->homeKind = storeKind;
    SetWindowLongPtrA(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
    InstallPaneProc(tree);
    SetWindowTextA(tree, caption);
    RestoreStoreChoice(pane);  // the store the user chose for this pane last time
    SendMessageA(tree, WM_SIZE, 0, 0);
    TreeView_SetImageList(tree, app.imageList, TVSIL_NORMAL);
    StartStoreLoad(pane);
    return tree;
}

void createPanes(HWND mainWindow) {
    app.toolbarWindow = CreateToolbar(mainWindow);
    app.statusBar = CreateStatusWindowA(kStatusBarStyle, "", mainWindow, 0);
    SubclassStatus(app.statusBar);

    app.paneContainer = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                        mainWindow, nullptr, app.instance, nullptr);
    SetWindowLongPtrA(app.paneContainer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerProc));
    SendMessageA(app.paneContainer, WM_SIZE, 0, 0);

    CreateSplitterFrame();
    CreateCaptionStrip();

    bool navigatorLeft = (app.swapCount & 1) != 0;
    app.leftTree = createPane(navigatorLeft ? kNavigatorRootText : kFavoritesRootText,
                              navigatorLeft ? StoreNavigator : StoreFavorites, SideLeft,
                              app.splitterFrame);
    app.rightTree = createPane(navigatorLeft ? kFavoritesRootText : kNavigatorRootText,
                               navigatorLeft ? StoreFavorites : StoreNavigator, SideRight,
                               app.paneContainer);
}

void swapPanes() {
    BookmarkPane* left = PaneOf(app.leftTree);
    BookmarkPane* right = PaneOf(app.rightTree);
    if (!left || !right) return;
    left->side = SideRight;
    right->side = SideLeft;
    SetParent(left->tree, app.paneContainer);
    SetParent(right->tree, app.splitterFrame);
    HWND oldLeft = app.leftTree;
    app.leftTree = app.rightTree;
    app.rightTree = oldLeft;

    // With the sides exchanged, each tree reads the other pane's old caption.
    char leftCaption[MAX_PATH] = "";
    char rightCaption[MAX_PATH] = "";
    GetWindowTextA(app.leftTree, leftCaption, MAX_PATH);
    GetWindowTextA(app.rightTree, rightCaption, MAX_PATH);
    SetWindowTextA(app.rightTree, leftCaption);
    SetWindowTextA(app.leftTree, rightCaption);

    SendMessageA(app.leftTree, WM_SIZE, 0, 0);
    SendMessageA(app.rightTree, WM_SIZE, 0, 0);
    ++app.swapCount;
    writeSettings();
}

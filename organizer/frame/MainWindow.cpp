// The main window procedure, the process entry's body, and the start-up and shut-down
// sequences that build and release everything else.
#include "MainWindow.h"

#include <commctrl.h>

#include "AppState.h"
#include "BrowserIcons.h"
#include "ContextMenu.h"
#include "CreateRename.h"
#include "DragDrop.h"
#include "BookmarkPane.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "OpenAddress.h"
#include "Panes.h"
#include "ResourceIds.h"
#include "Settings.h"

namespace {

constexpr DWORD kMainExStyle = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;     // 0x300
constexpr DWORD kMainStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;     // 0x02CF0000
constexpr LPARAM kActivateRequest = -1;  // WM_SETFOCUS lParam sent by a second instance

using Ctl3dCall = BOOL(WINAPI*)(HINSTANCE);

void CallCtl3d(const char* name) {
    if (!app.ctl3dModule) return;
    auto call = reinterpret_cast<Ctl3dCall>(
        reinterpret_cast<void*>(GetProcAddress(app.ctl3dModule, name)));
    if (call) call(app.instance);
}

bool IsSupportedSystem() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return true;
    return version.dwMajorVersion >= 4;
}

LRESULT Frame_OnCreate(HWND window) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);

    app = AppState{};
    app.languageBase = 1000;
    app.mainWindow = window;
    app.instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    app.appIcon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
    app.linkCursor = LoadCursorA(app.instance, MAKEINTRESOURCEA(IDC_LINKHAND));

    app.ctl3dModule = LoadLibraryA("CTL3D32.DLL");
    CallCtl3d("Ctl3dRegister");
    CallCtl3d("Ctl3dAutoSubclass");

    if (!IsSupportedSystem()) {
        MessageBeep(0);
        MessageBoxA(window, "A newer version of WINDOWS is required.", kAppTitle, MB_ICONERROR);
        DestroyWindow(window);
        return 0;
    }

    readSettings();
    InitCommonControls();
    app.splitterCursor = LoadCursorA(app.instance, MAKEINTRESOURCEA(IDC_SPLITTER));
    BuildImageList();
    createPanes(window);
    BuildContextMenu();

    UpdateWindow(window);
    // Without STARTF_USESHOWWINDOW the value is not set by the starter and would hide us.
    int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    ShowWindow(window, show);
    return 0;
}

// The cursors come from LoadCursor and are shared: they are never destroyed. What the
// record owns is released in one place.
void Frame_OnDestroy() {
    DeleteFileA(WriteLaunchShortcut(nullptr).c_str());
    if (app.ctl3dModule) {
        CallCtl3d("Ctl3dUnregister");
        FreeLibrary(app.ctl3dModule);
        app.ctl3dModule = nullptr;
    }
    ReleaseAppState();
    PostQuitMessage(0);
}

void Frame_OnSetFocus(HWND window, LPARAM lParam) {
    if (lParam == kActivateRequest) {
        SetForegroundWindow(window);
        if (IsIconic(window)) ShowWindow(window, SW_SHOWNORMAL);
    } else if (app.focusedTree) {
        SetFocus(app.focusedTree);
    }
}

bool Frame_OnSetCursor(LPARAM lParam) {
    int hit = static_cast<short>(LOWORD(lParam));
    bool frameHit = (hit >= HTCAPTION && hit <= HTMAXBUTTON) || hit == HTCLOSE;
    if (!frameHit || !IsBusy()) return false;
    SetCursor(LoadCursor(nullptr, IDC_APPSTARTING));
    return true;
}

// A double-click opens an address; folders and bookmarks only expand or collapse.
void Tree_OnDoubleClick(HWND tree) {
    HTREEITEM item = TreeView_GetSelection(tree);
    if (item && GetNodeKind(tree, item) == Address) {
        app.currentItem = item;
        SendMessageA(tree, WM_COMMAND, IDM_OPEN, 0);
    }
}

// An item is going: nothing may keep its handle (a later item can get the same one).
// Handles are compared, never data words: copies carry their source's data word.
void Tree_OnDeleteItem(HTREEITEM item) {
    if (!item) return;
    if (app.clipboardItem == item) {
        ForgetClipboard();
    }
    if (app.currentItem == item) app.currentItem = nullptr;
    if (app.newItem == item) {
        app.newItem = nullptr;
        app.newItemTree = nullptr;
    }
    // A drop onto a deleted item beeps instead of reaching a stale handle.
    for (HWND tree : {app.leftTree, app.rightTree}) {
        BookmarkPane* pane = PaneOf(tree);
        if (!pane) continue;
        if (pane->dragItem == item) pane->dragItem = nullptr;
        if (pane->dropItem == item) pane->dropItem = nullptr;
    }
}

bool Frame_OnNotify(HWND window, NMHDR* header, LRESULT* result) {
    if (header->hwndFrom != app.leftTree && header->hwndFrom != app.rightTree) return false;
    switch (header->code) {
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW:
        Tree_OnDeleteItem(reinterpret_cast<NMTREEVIEWA*>(header)->itemOld.hItem);
        *result = 0;
        return true;
    case TVN_BEGINDRAGA:
        *result = BeginItemDrag(reinterpret_cast<NMTREEVIEWA*>(header));
        return true;
    case TVN_BEGINLABELEDITA:
        *result = OnBeginLabelEdit(header->hwndFrom, reinterpret_cast<NMTVDISPINFOA*>(header));
        return true;
    case TVN_ENDLABELEDITA:
        *result = OnEndLabelEdit(header->hwndFrom, reinterpret_cast<NMTVDISPINFOA*>(header));
        return true;
    case NM_DBLCLK:
        Tree_OnDoubleClick(header->hwndFrom);
        *result = DefWindowProcA(window, WM_NOTIFY, header->idFrom,
                                 reinterpret_cast<LPARAM>(header));
        return true;
    }
    return false;
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Frame_OnCreate(window);
    case WM_DESTROY:
        Frame_OnDestroy();
        return 0;
    case WM_SIZE:
        if (!IsIconic(window) && app.paneContainer) {
            SendMessageA(app.paneContainer, WM_SIZE, 0, 0);
        }
        return 0;
    case WM_SETFOCUS:
        Frame_OnSetFocus(window, lParam);
        break;
    case WM_SETCURSOR:
        if (Frame_OnSetCursor(lParam)) return 0;
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (Frame_OnNotify(window, reinterpret_cast<NMHDR*>(lParam), &result)) return result;
        break;
    }
    case WM_COMMAND:
        // The toolbar asks for the swap; the layout is the frame's.
        if (LOWORD(wParam) == IDM_SWAP_PANES) {
            swapPanes();
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_TAB && app.leftTree) SetFocus(app.leftTree);
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) return SendMessageA(window, WM_CLOSE, 0, 0);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterMainClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = kMainClassName;
    return RegisterClassA(&windowClass) != 0;
}

HWND CreateMainWindow(HINSTANCE instance) {
    return CreateWindowExA(kMainExStyle, kMainClassName, kAppTitle, kMainStyle, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           instance, nullptr);
}

int RunOrganizer(HINSTANCE instance) {
    // One organizer per desktop: a second start brings the first one forward and ends.
    if (HWND running = FindWindowA(kMainClassName, nullptr)) {
        SendMessageA(running, WM_SETFOCUS, 0, kActivateRequest);
        return 0;
    }
    RegisterMainClass(instance);
    if (!CreateMainWindow(instance)) return static_cast<int>(GetLastError());

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

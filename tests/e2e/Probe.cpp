// tavo_probe: looks into a running organizer from outside, for the end-to-end tests that
// drive it with real input. Prints one answer on stdout; exit 0, or 1 when it cannot tell.
//   tavo_probe window        main window's screen rectangle "x y w h" once it is visible
//   tavo_probe point SIDE N  screen point "x y" on the label of row N (0-based) of a pane
//   tavo_probe focus         "left", "right" or "none": which pane has the keyboard focus
//   tavo_probe capture       "left", "right", "none" or "other CLASS": what has the mouse capture
//   tavo_probe status        the status bar's text
//   tavo_probe caption SIDE  the caption of the pane on that side, in UTF-8
//   tavo_probe button N      screen point "x y" of toolbar button N (0 Exit, 1 Swap, 2 About)
//   tavo_probe enabled N     "enabled" or "disabled": toolbar button N
//   tavo_probe about         "open" or "closed": the about box
//   tavo_probe link          screen point "x y" of the about box's link
//   tavo_probe minimize | iconic
//   tavo_probe count SIDE    the number of items in the tree of the pane on that side
//   tavo_probe menu          "open" or "closed": a popup menu of the organizer
//   tavo_probe showcursor busy|arrow X Y MS
//                            a window of its own at X,Y (40x40) whose cursor is the system's
//                            busy-in-background cursor (or the arrow), shown for MS ms: the
//                            cursor's look as Wine shows it, for comparing. (Under Wine no
//                            process can read another's cursor, so there is no query for it.)
//   tavo_probe rows SIDE     the rows a pane shows expanded, one a line: depth, a tab, the
//                            label; "*" before the depth marks the selection, "!" the drop
//                            highlight
//   tavo_probe item SIDE L   screen point "x y" in the middle of the label of the first
//                            expanded row labelled L
//   tavo_probe edit          screen rectangle "x y w h" of the label edit that has the focus
//   tavo_probe popup MS      a window of its own in front for MS milliseconds that takes the
//                            mouse capture from the organizer, as a window popping up would
//   tavo_probe storeicon SIDE
//                            screen point "x y" in the middle of the store icon that the
//                            caption strip shows for the pane on that side
//   tavo_probe filedialog    the organizer's open file dialog: its caption, a tab, and the
//                            file type it filters by
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ProductNames.h"

namespace {

HWND MainWindow() { return FindWindowA(kMainClassName, nullptr); }

struct Trees {
    HWND left = nullptr, right = nullptr;
};

BOOL CALLBACK CollectTree(HWND window, LPARAM lParam) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "SysTreeView32") == 0) {
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    }
    return TRUE;
}

// The panes by their place on the screen: the left one is the one further left.
Trees FindTrees(HWND main) {
    std::vector<HWND> found;
    EnumChildWindows(main, CollectTree, reinterpret_cast<LPARAM>(&found));
    Trees trees;
    if (found.size() != 2) return trees;
    RECT a{}, b{};
    GetWindowRect(found[0], &a);
    GetWindowRect(found[1], &b);
    bool firstLeft = a.left < b.left;
    trees.left = firstLeft ? found[0] : found[1];
    trees.right = firstLeft ? found[1] : found[0];
    return trees;
}

BOOL CALLBACK FindStatusBar(HWND window, LPARAM lParam) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, STATUSCLASSNAMEA) == 0 && (GetWindowLongA(window, GWL_STYLE) & SBARS_SIZEGRIP)) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

// The caption strip: the status control without a size grip.
BOOL CALLBACK FindCaptionStrip(HWND window, LPARAM lParam) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, STATUSCLASSNAMEA) == 0 && !(GetWindowLongA(window, GWL_STYLE) & SBARS_SIZEGRIP)) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindToolbar(HWND window, LPARAM lParam) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0) {
        *reinterpret_cast<HWND*>(lParam) = window;
        return FALSE;
    }
    return TRUE;
}

struct DialogSearch {
    DWORD process;
    HWND box;
};

BOOL CALLBACK FindAboutBox(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window) && GetDlgItem(window, 305)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// The file dialog is the organizer's dialog that has a file type list (cmb1).
BOOL CALLBACK FindFileDialog(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window) && GetDlgItem(window, 0x470)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

HWND AboutBox(HWND main) {
    DialogSearch search{0, nullptr};
    GetWindowThreadProcessId(main, &search.process);
    EnumWindows(FindAboutBox, reinterpret_cast<LPARAM>(&search));
    return search.box;
}

std::string CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

struct MenuSearch {
    DWORD process;
    HWND menu;
};

BOOL CALLBACK FindPopupMenu(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<MenuSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (owner == search->process && IsWindowVisible(window) &&
        std::strcmp(name, "#32768") == 0) {
        search->menu = window;
        return FALSE;
    }
    return TRUE;
}

// A window of the probe's own that shows `cursor` while the pointer is over it, for `ms`.
int ShowCursorWindow(LPCSTR cursor, int x, int y, int ms) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, cursor);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "tavo_probe cursor";
    if (!RegisterClassA(&windowClass)) return 1;
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName,
                                  "tavo_probe cursor", WS_POPUP | WS_VISIBLE, x, y, 40, 40,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 1;
    SetTimer(window, 1, ms, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) break;
        DispatchMessageA(&message);
    }
    DestroyWindow(window);
    return 0;
}

// A tree of the organizer's process read through memory of that process: the tree's
// messages take pointers, which must point into the process that owns the control.
class RemoteTree {
public:
    explicit RemoteTree(HWND tree) : tree_(tree) {
        DWORD id = 0;
        GetWindowThreadProcessId(tree, &id);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process_) {
            remote_ = static_cast<char*>(
                VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE));
        }
    }
    ~RemoteTree() {
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteTree(const RemoteTree&) = delete;
    RemoteTree& operator=(const RemoteTree&) = delete;

    bool ok() const { return remote_ != nullptr; }

    // The label and the selection and drop-highlight state bits of `item`.
    bool Read(HTREEITEM item, std::string& label, UINT& state) {
        TVITEMA data{};
        data.mask = TVIF_TEXT | TVIF_STATE;
        data.hItem = item;
        data.stateMask = TVIS_SELECTED | TVIS_DROPHILITED;
        data.pszText = remote_ + sizeof data;
        data.cchTextMax = kSize - sizeof data;
        if (!WriteProcessMemory(process_, remote_, &data, sizeof data, nullptr)) return false;
        if (!SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote_))) return false;
        std::vector<char> bytes(kSize);
        if (!ReadProcessMemory(process_, remote_, bytes.data(), kSize, nullptr)) return false;
        std::memcpy(&data, bytes.data(), sizeof data);
        bytes.back() = '\0';
        label = bytes.data() + sizeof data;
        state = data.state;
        return true;
    }

    // The label's rectangle in the tree's client coordinates.
    bool LabelRect(HTREEITEM item, RECT& rect) {
        std::memset(&rect, 0, sizeof rect);
        std::memcpy(&rect, &item, sizeof item);  // TVM_GETITEMRECT takes the item in the rect
        if (!WriteProcessMemory(process_, remote_, &rect, sizeof rect, nullptr)) return false;
        if (!SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote_))) return false;
        return ReadProcessMemory(process_, remote_, &rect, sizeof rect, nullptr);
    }

private:
    static constexpr SIZE_T kSize = 4096;
    HWND tree_;
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;
};

// Sends a control message whose lParam points at `size` bytes of `data`, through memory of
// the control's process, and reads the bytes back. False when that fails or the control
// answers 0.
bool SendRemote(HWND control, UINT message, WPARAM wParam, void* data, SIZE_T size) {
    DWORD id = 0;
    GetWindowThreadProcessId(control, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return false;
    void* remote = VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    bool ok = remote && WriteProcessMemory(process, remote, data, size, nullptr) &&
              SendMessageA(control, message, wParam, reinterpret_cast<LPARAM>(remote)) &&
              ReadProcessMemory(process, remote, data, size, nullptr);
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return ok;
}

int Depth(HWND tree, HTREEITEM item) {
    int depth = 0;
    while ((item = TreeView_GetParent(tree, item))) ++depth;
    return depth;
}

// Every row reachable through expanded items, from the top one down.
std::vector<HTREEITEM> ExpandedRows(HWND tree) {
    std::vector<HTREEITEM> rows;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        rows.push_back(item);
    }
    return rows;
}

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_HIGHLIGHT));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window that comes to the front and takes the mouse capture. Under Wine another
// program's window in front leaves the organizer's capture alone (and Alt+Tab does nothing
// in its desktop); sharing the organizer's input state makes our capture take its own.
int Popup(HWND main, int ms) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PopupProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "tavo_probe popup";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "popup",
                                  WS_POPUP | WS_CAPTION | WS_VISIBLE, 700, 500, 200, 120, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window) return 1;
    DWORD organizer = GetWindowThreadProcessId(main, nullptr);
    AttachThreadInput(GetCurrentThreadId(), organizer, TRUE);
    SetForegroundWindow(window);
    SetCapture(window);
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    ReleaseCapture();
    DestroyWindow(window);
    AttachThreadInput(GetCurrentThreadId(), organizer, FALSE);
    return 0;
}

int Answer(const std::string& text) {
    std::printf("%s\n", text.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "showcursor" && argc > 5) {
        LPCSTR cursor = std::string(argv[2]) == "busy" ? IDC_APPSTARTING : IDC_ARROW;
        return ShowCursorWindow(cursor, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    }
    HWND main = MainWindow();
    if (!main) return 1;
    if (what == "window") {
        if (!IsWindowVisible(main)) return 1;
        RECT r{};
        GetWindowRect(main, &r);
        return Answer(std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                      std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    }
    if (what == "point" && argc > 3) {
        Trees trees = FindTrees(main);
        HWND tree = std::string(argv[2]) == "left" ? trees.left : trees.right;
        if (!tree) return 1;
        // Items of another process cannot be read, but their rows are evenly spaced.
        int row = std::atoi(argv[3]);
        int height = static_cast<int>(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
        int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
        POINT p{indent * 2 + 20, height * row + height / 2};
        ClientToScreen(tree, &p);
        return Answer(std::to_string(p.x) + " " + std::to_string(p.y));
    }
    if (what == "focus" || what == "capture") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) return 1;
        HWND window = what == "focus" ? info.hwndFocus : info.hwndCapture;
        Trees trees = FindTrees(main);
        if (window && window == trees.left) return Answer("left");
        if (window && window == trees.right) return Answer("right");
        if (!window) return Answer("none");
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        return Answer(std::string("other ") + name);
    }
    if (what == "status") {
        HWND status = nullptr;
        EnumChildWindows(main, FindStatusBar, reinterpret_cast<LPARAM>(&status));
        if (!status) return 1;
        char text[1024] = "";
        SendMessageA(status, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return Answer(text);
    }
    if (what == "caption" && argc > 2) {
        Trees trees = FindTrees(main);
        HWND tree = std::string(argv[2]) == "left" ? trees.left : trees.right;
        if (!tree) return 1;
        // Through UTF-16: the organizer's code page is UTF-8, the probe's is not.
        wchar_t text[256] = L"";
        SendMessageW(tree, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
        char utf8[1024] = "";
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        return Answer(utf8);
    }
    if ((what == "button" || what == "enabled") && argc > 2) {
        HWND toolbar = nullptr;
        EnumChildWindows(main, FindToolbar, reinterpret_cast<LPARAM>(&toolbar));
        HWND button = toolbar ? GetDlgItem(toolbar, std::atoi(argv[2])) : nullptr;
        if (!button) return 1;
        if (what == "enabled") return Answer(IsWindowEnabled(button) ? "enabled" : "disabled");
        return Answer(CentreOf(button));
    }
    if (what == "about") return Answer(AboutBox(main) ? "open" : "closed");
    if (what == "link") {
        HWND box = AboutBox(main);
        HWND link = box ? GetDlgItem(box, 305) : nullptr;
        if (!link) return 1;
        return Answer(CentreOf(link));
    }
    if (what == "minimize") {
        ShowWindow(main, SW_MINIMIZE);
        return Answer(IsIconic(main) ? "iconic" : "shown");
    }
    if (what == "iconic") return Answer(IsIconic(main) ? "iconic" : "shown");
    if ((what == "rows" || what == "item") && argc > 2) {
        Trees trees = FindTrees(main);
        HWND tree = std::string(argv[2]) == "left" ? trees.left : trees.right;
        if (!tree) return 1;
        RemoteTree remote(tree);
        if (!remote.ok()) return 1;
        std::string out;
        for (HTREEITEM row : ExpandedRows(tree)) {
            std::string label;
            UINT state = 0;
            if (!remote.Read(row, label, state)) return 1;
            if (what == "item") {
                if (argc < 4 || label != argv[3]) continue;
                RECT rect{};
                if (!remote.LabelRect(row, rect)) return 1;
                POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
                ClientToScreen(tree, &p);
                return Answer(std::to_string(p.x) + " " + std::to_string(p.y));
            }
            if (state & TVIS_SELECTED) out += "*";
            if (state & TVIS_DROPHILITED) out += "!";
            out += std::to_string(Depth(tree, row)) + "\t" + label + "\n";
        }
        if (what == "item") return 1;
        std::printf("%s", out.c_str());
        return 0;
    }
    if (what == "edit") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) || !info.hwndFocus) {
            return 1;
        }
        char name[64] = "";
        GetClassNameA(info.hwndFocus, name, sizeof name);
        if (std::strcmp(name, "Edit") != 0) return 1;
        RECT r{};
        GetWindowRect(info.hwndFocus, &r);
        return Answer(std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                      std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    }
    if (what == "popup" && argc > 2) return Popup(main, std::atoi(argv[2]));
    if (what == "storeicon" && argc > 2) {
        HWND strip = nullptr;
        EnumChildWindows(main, FindCaptionStrip, reinterpret_cast<LPARAM>(&strip));
        int parts[4] = {};
        int borders[3] = {};  // horizontal, vertical, between parts
        if (!strip || !SendRemote(strip, SB_GETPARTS, 4, parts, sizeof parts) ||
            !SendRemote(strip, SB_GETBORDERS, 0, borders, sizeof borders)) {
            return 1;
        }
        // Where the strip paints the 16x16 icons: the left one after the vertical border,
        // the right one half a gap into its cell after the left caption's part.
        RECT client{};
        GetClientRect(strip, &client);
        int x = std::string(argv[2]) == "left" ? borders[1] : parts[1] + borders[2] + borders[2] / 2;
        POINT p{x + 8, client.bottom / 2 - 7 + 8};
        ClientToScreen(strip, &p);
        return Answer(std::to_string(p.x) + " " + std::to_string(p.y));
    }
    if (what == "filedialog") {
        DialogSearch search{0, nullptr};
        GetWindowThreadProcessId(main, &search.process);
        EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.box) return 1;
        char caption[256] = "";
        char filter[256] = "";
        GetWindowTextA(search.box, caption, sizeof caption);
        SendMessageA(GetDlgItem(search.box, 0x470), WM_GETTEXT, sizeof filter,
                     reinterpret_cast<LPARAM>(filter));
        return Answer(std::string(caption) + "\t" + filter);
    }
    if (what == "count" && argc > 2) {
        Trees trees = FindTrees(main);
        HWND tree = std::string(argv[2]) == "left" ? trees.left : trees.right;
        if (!tree) return 1;
        return Answer(std::to_string(SendMessageA(tree, TVM_GETCOUNT, 0, 0)));
    }
    if (what == "menu") {
        MenuSearch search{0, nullptr};
        GetWindowThreadProcessId(main, &search.process);
        EnumWindows(FindPopupMenu, reinterpret_cast<LPARAM>(&search));
        return Answer(search.menu ? "open" : "closed");
    }
    return 1;
}

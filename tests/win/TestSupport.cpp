// Test helpers; see TestSupport.h.
#include "TestSupport.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "AppState.h"
#include "MainWindow.h"
#include "MemTree.h"
#include "Nodes.h"
#include "ProductNames.h"

namespace {
// The catcher the CBT hook reports to. The hook is a static function with no context argument, so
// it finds its object here. Only one catcher per thread is reached at a time: the one constructed
// last, until a destructor clears this.
thread_local MessageBoxCatcher* activeCatcher = nullptr;

std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    // The length reported beforehand can be larger than what is actually copied, so the string is
    // cut at the first terminator; for example, a reported 12 with 9 bytes copied leaves 9.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

// Installs a CBT hook for this thread only, so every window this thread is about to activate
// passes through Hook. The catcher must therefore live on the thread that shows the boxes.
MessageBoxCatcher::MessageBoxCatcher(int answer)
    : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())), answer_(answer) {
    activeCatcher = this;
}

// Once the hook is removed and activeCatcher is cleared, boxes shown on this thread are no longer
// recorded or answered.
MessageBoxCatcher::~MessageBoxCatcher() {
    UnhookWindowsHookEx(hook_);
    activeCatcher = nullptr;
}

LRESULT CALLBACK MessageBoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
    MessageBoxCatcher* self = activeCatcher;
    // When the recorded box is destroyed its handle is forgotten, so a later box that is given the
    // same handle is still counted.
    if (code == HCBT_DESTROYWND && self && reinterpret_cast<HWND>(wParam) == self->lastBox_) {
        self->lastBox_ = nullptr;
    }
    // Activation comes once the box exists with all its children but before anyone has answered
    // it. Only windows of the dialog class that message boxes use are taken, and one that is
    // activated again (lastBox_) is skipped.
    if (code == HCBT_ACTIVATE && self) {
        auto dialog = reinterpret_cast<HWND>(wParam);
        if (ClassOf(dialog) == "#32770" && dialog != self->lastBox_) {
            self->lastBox_ = dialog;
            Box box;
            box.caption = WindowText(dialog);
            HWND answerButton = nullptr;
            for (HWND child = GetWindow(dialog, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                std::string kind = ClassOf(child);
                // The last Static child with text becomes the message; empty Statics, such as the
                // icon, leave it unchanged. Buttons count only when visible.
                if (kind == "Static") {
                    std::string text = WindowText(child);
                    if (!text.empty()) box.text = text;
                } else if (kind == "Button" && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) {
                    box.buttons.push_back(WindowText(child));
                    // The button whose control id equals answer_ becomes the lParam of the click.
                    // When none matches, lParam stays null, but the command still carries the id.
                    if (GetDlgCtrlID(child) == self->answer_) answerButton = child;
                }
            }
            self->boxes_.push_back(box);
            // Posted rather than sent: the box is only being activated, and it handles the command
            // later from its own message loop.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(self->answer_, BN_CLICKED),
                         reinterpret_cast<LPARAM>(answerButton));
        }
    }
    // Every event is passed on, whether or not a box was caught.
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
}

ScratchFolder::ScratchFolder() {
    char base[MAX_PATH] = "";
    DWORD length = GetTempPathA(MAX_PATH, base);
    // GetTempPathA returns 0 on failure and the required size when the buffer is too small, so
    // both cases stop here.
    if (length == 0 || length >= MAX_PATH) {
        throw std::runtime_error("ScratchFolder: no temporary folder");
    }
    // Shared by every ScratchFolder in the process. Together with the process id, it makes
    // successive names differ: process 4242 makes tavotest-4242-1, then tavotest-4242-2.
    static int counter = 0;
    // A name left by an earlier run is passed over; anything else ends the attempts.
    DWORD error = ERROR_ALREADY_EXISTS;
    // At most 100 names are tried; the error of the last failed attempt goes into the exception.
    for (int attempt = 0; attempt < 100 && error == ERROR_ALREADY_EXISTS; ++attempt) {
        path_ = std::string(base) + "tavotest-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        error = GetLastError();
    }
    throw std::runtime_error("ScratchFolder: cannot create " + path_ + " (error " +
                             std::to_string(error) + ")");
}

// RemoveTree gets the whole path, so everything the test left inside goes with the folder.
ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    // The pattern lists every entry. The "." and ".." entries are dropped, so an empty folder
    // gives an empty vector. Sorting makes the result independent of the order the file system
    // reports.
    HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TreeWindow::TreeWindow() {
    // The tree-view class comes from the common controls, so they are initialised before the tree
    // is created.
    InitCommonControls();
    // The frame uses the system STATIC class, so the test needs no window procedure of its own.
    // TVS_EDITLABELS lets tests edit labels in place.
    frame_ = CreateWindowExA(0, "STATIC", "tree test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                             400, 500, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    tree_ = CreateWindowExA(0, WC_TREEVIEWA, "",
                            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_EDITLABELS,
                            0, 0, 380, 460, frame_, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Destroying the frame also destroys the tree as its child, so tree_ is invalid afterwards.
TreeWindow::~TreeWindow() { DestroyWindow(frame_); }

// Walks the direct children of parent in order and returns the first whose text equals label
// exactly; deeper descendants are not searched.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::string& label) {
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child;
         child = TreeView_GetNextSibling(tree, child)) {
        if (GetNodeText(tree, child) == label) return child;
    }
    return nullptr;
}

std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nURL=" + url + "\r\n"; }

// Writes item and each following sibling depth-first, each node followed at once by its subtree
// one level deeper. A folder "A" holding "b" gives "0\t<kind of A>\tA\n" and then "1\t<kind of
// b>\tb\n".
static void DumpLevel(HWND tree, HTREEITEM item, int depth, std::string& out) {
    for (; item; item = TreeView_GetNextSibling(tree, item)) {
        out += std::to_string(depth) + "\t" + std::to_string(GetNodeKind(tree, item)) + "\t";
        AppendEscaped(out, GetNodeText(tree, item));
        out += "\n";
        DumpLevel(tree, TreeView_GetChild(tree, item), depth + 1, out);
    }
}

std::string DumpTree(HWND tree) {
    std::string out;
    // Starts at the first root item with depth 0; an empty tree gives an empty string.
    DumpLevel(tree, TreeView_GetRoot(tree), 0, out);
    return out;
}

std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // Cuts the executable's path at its last backslash, so no trailing backslash is kept.
    return folder.substr(0, folder.find_last_of('\\'));
}

void UseTestResources(unsigned short languageBase) {
    // A main-window handle that no longer names a window is cleared, so nothing later sends to it.
    if (app.mainWindow && !IsWindow(app.mainWindow)) app.mainWindow = nullptr;
    app.instance = GetModuleHandleA(nullptr);
    // Selects which block of string ids the lookups read; these tests use 1000 for English and
    // 2000 for German.
    app.languageBase = languageBase;
}

namespace {
constexpr const char* kShellFolders = kShellFoldersKey;
constexpr char kBookmarkList[] = "Software\\Netscape\\Netscape Navigator\\Bookmark List";

// Lays out both stores inside folder and returns the Favorites path, which the member initializer
// passes on as the registry value. folder_ is declared before favoritesValue_, so it already
// exists when this runs.
std::string PrepareStores(const ScratchFolder& folder,
                          const std::vector<std::pair<std::string, std::string>>& favorites,
                          const std::string& navigator) {
    CreateDirectoryA((folder / "Favorites").c_str(), nullptr);
    for (const auto& [name, url] : favorites) {
        // Each pair becomes a shortcut file named by its first member, with the same text Shortcut
        // would produce.
        WriteWholeFile(folder / ("Favorites\\" + name), "[InternetShortcut]\r\nURL=" + url + "\r\n");
    }
    WriteWholeFile(folder / "bookmark.htm", navigator);
    // Removes the Navigator user entries from the machine hive before the window starts looking
    // for stores.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Netscape\\Netscape Navigator\\Users");
    return folder / "Favorites";
}
}  // namespace

OrganizerWindow::OrganizerWindow(const std::vector<std::pair<std::string, std::string>>& favorites,
                                 const std::string& navigator, DWORD loadTimeoutMs)
    : favoritesValue_(HKEY_CURRENT_USER, kShellFolders, "Favorites",
                      PrepareStores(folder_, favorites, navigator)),
      navigatorValue_(HKEY_CURRENT_USER, kBookmarkList, "File Location", folder_ / "bookmark.htm") {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterMainClass(instance);  // fails harmlessly when an earlier test registered it
    CreateMainWindow(instance);
    // A fixed position and size give layout and pixel checks the same geometry on every run.
    if (app.mainWindow) MoveWindow(app.mainWindow, 20, 20, 800, 600, TRUE);
    if (WaitUntilLoaded(loadTimeoutMs)) return;
    // A test on a half-loaded window would fail later and say something else.
    std::string state = "a store root missing";
    // The first failing check names the state. If the window, the loaders and both panes are all
    // fine, one tree has no root item, which is the default text.
    if (!app.mainWindow) {
        state = "no main window";
    } else if (IsBusy()) {
        state = "a load still running";
    } else if (!app.leftTree || !app.rightTree) {
        state = "a pane missing";
    }
    // A constructor that throws gets no destructor call, so the window is closed here; members
    // already built are still destroyed.
    Close();
    // Shown in whole seconds: 15000 ms reads "15 s", 800 ms reads "0 s".
    throw std::runtime_error("OrganizerWindow: the stores did not finish loading within " +
                             std::to_string(loadTimeoutMs / 1000) + " s (" + state + ")");
}

OrganizerWindow::~OrganizerWindow() { Close(); }

void OrganizerWindow::Close() {
    if (app.mainWindow && IsWindow(app.mainWindow)) DestroyWindow(app.mainWindow);
    // Let the loaders notice the trees are gone, and drop the quit message.
    PumpUntil([] { return !IsBusy(); }, 5000);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    if (app.contextMenu) DestroyMenu(app.contextMenu);
    // No later test may use the handles of windows that are gone (a message box owned by
    // a destroyed window is never shown).
    app = AppState{};
}

// Reads the shared state on each call, so it returns null once Close has reset it.
HWND OrganizerWindow::window() const { return app.mainWindow; }

// Pumps messages until no loader is busy and both trees hold at least one item, or until timeoutMs
// passes; returns whether that state was reached.
bool OrganizerWindow::WaitUntilLoaded(DWORD timeoutMs) const {
    return PumpUntil(
        [] {
            return !IsBusy() && app.leftTree && TreeView_GetRoot(app.leftTree) && app.rightTree &&
                   TreeView_GetRoot(app.rightTree);
        },
        timeoutMs);
}

int StoredSwapCount() {
    HKEY key;
    // Returns -1 for a missing key, and also for a missing value; a value longer than four bytes
    // fails the query and gives -1 too.
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, kSettingsKey, &key) != ERROR_SUCCESS) return -1;
    unsigned char bytes[4] = {};
    DWORD size = 4;
    LONG result = RegQueryValueExA(key, "global", nullptr, nullptr, bytes, &size);
    RegCloseKey(key);
    // Bytes 2 and 3 are read as a little-endian 16-bit count: {x, y, 1, 0} gives 1 and {x, y, 0,
    // 1} gives 256. A shorter value leaves the missing bytes at zero.
    return result == ERROR_SUCCESS ? bytes[2] | (bytes[3] << 8) : -1;
}

std::string CaptionPart(int part) {
    char text[512] = "";
    // The text is read into a 512-byte buffer; a part with no text gives "".
    SendMessageA(app.captionStrip, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text));
    return text;
}

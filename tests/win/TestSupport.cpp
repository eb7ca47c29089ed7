// Test helpers; see TestSupport.h.
#include "TestSupport.h"

#include <algorithm>
#include <cstring>

#include "AppState.h"
#include "MainWindow.h"
#include "MemTree.h"
#include "Nodes.h"

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

namespace {
thread_local MessageBoxCatcher* activeCatcher = nullptr;

std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}
}  // namespace

MessageBoxCatcher::MessageBoxCatcher(int answer)
    : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())), answer_(answer) {
    activeCatcher = this;
}

MessageBoxCatcher::~MessageBoxCatcher() {
    UnhookWindowsHookEx(hook_);
    activeCatcher = nullptr;
}

LRESULT CALLBACK MessageBoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
    MessageBoxCatcher* self = activeCatcher;
    if (code == HCBT_DESTROYWND && self && reinterpret_cast<HWND>(wParam) == self->lastBox_) {
        self->lastBox_ = nullptr;
    }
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
                if (kind == "Static") {
                    std::string text = WindowText(child);
                    if (!text.empty()) box.text = text;
                } else if (kind == "Button" && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) {
                    box.buttons.push_back(WindowText(child));
                    if (GetDlgCtrlID(child) == self->answer_) answerButton = child;
                }
            }
            self->boxes_.push_back(box);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(self->answer_, BN_CLICKED),
                         reinterpret_cast<LPARAM>(answerButton));
        }
    }
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
}

ScratchFolder::ScratchFolder() {
    char base[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    for (;;) {
        path_ = std::string(base) + "tavotest-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
}

static void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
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
    InitCommonControls();
    frame_ = CreateWindowExA(0, "STATIC", "tree test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                             400, 500, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    tree_ = CreateWindowExA(0, WC_TREEVIEWA, "",
                            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_EDITLABELS,
                            0, 0, 380, 460, frame_, nullptr, GetModuleHandleA(nullptr), nullptr);
}

TreeWindow::~TreeWindow() { DestroyWindow(frame_); }

std::string ReadWholeFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    if (!bytes.empty()) ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
    bytes.resize(done);
    return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
              done == bytes.size();
    CloseHandle(file);
    return ok;
}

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
    DumpLevel(tree, TreeView_GetRoot(tree), 0, out);
    return out;
}

std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

void UseTestResources(unsigned short languageBase) {
    if (app.mainWindow && !IsWindow(app.mainWindow)) app.mainWindow = nullptr;
    app.instance = GetModuleHandleA(nullptr);
    app.languageBase = languageBase;
}

RegistryValue::RegistryValue(HKEY root, const char* key, const char* name, const std::string& value)
    : root_(root), key_(key), name_(name) {
    HKEY handle;
    if (RegCreateKeyA(root_, key_.c_str(), &handle) != ERROR_SUCCESS) return;
    char old[4096];
    DWORD size = sizeof old;
    DWORD type = 0;
    if (RegQueryValueExA(handle, name_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(old),
                         &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        hadOld_ = true;
        old_.assign(old, strnlen(old, size));
    }
    RegSetValueExA(handle, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
}

RegistryValue::~RegistryValue() {
    HKEY handle;
    if (RegOpenKeyA(root_, key_.c_str(), &handle) != ERROR_SUCCESS) return;
    if (hadOld_) {
        RegSetValueExA(handle, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                       static_cast<DWORD>(old_.size() + 1));
    } else {
        RegDeleteValueA(handle, name_.c_str());
    }
    RegCloseKey(handle);
}

void DeleteRegistryTree(HKEY root, const char* key) {
    HKEY handle;
    if (RegOpenKeyA(root, key, &handle) == ERROR_SUCCESS) {
        char child[MAX_PATH];
        while (RegEnumKeyA(handle, 0, child, MAX_PATH) == ERROR_SUCCESS) {
            DeleteRegistryTree(handle, child);
        }
        RegCloseKey(handle);
    }
    RegDeleteKeyA(root, key);
}

namespace {
constexpr char kShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kBookmarkList[] = "Software\\Netscape\\Netscape Navigator\\Bookmark List";

std::string PrepareStores(const ScratchFolder& folder,
                          const std::vector<std::pair<std::string, std::string>>& favorites,
                          const std::string& navigator) {
    CreateDirectoryA((folder / "Favorites").c_str(), nullptr);
    for (const auto& [name, url] : favorites) {
        WriteWholeFile(folder / ("Favorites\\" + name), "[InternetShortcut]\r\nURL=" + url + "\r\n");
    }
    WriteWholeFile(folder / "bookmark.htm", navigator);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Netscape\\Netscape Navigator\\Users");
    return folder / "Favorites";
}
}  // namespace

OrganizerWindow::OrganizerWindow(const std::vector<std::pair<std::string, std::string>>& favorites,
                                 const std::string& navigator)
    : favoritesValue_(HKEY_CURRENT_USER, kShellFolders, "Favorites",
                      PrepareStores(folder_, favorites, navigator)),
      navigatorValue_(HKEY_CURRENT_USER, kBookmarkList, "File Location", folder_ / "bookmark.htm") {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterMainClass(instance);  // fails harmlessly when an earlier test registered it
    CreateMainWindow(instance);
    if (app.mainWindow) MoveWindow(app.mainWindow, 20, 20, 800, 600, TRUE);
    WaitUntilLoaded();
}

OrganizerWindow::~OrganizerWindow() {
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

HWND OrganizerWindow::window() const { return app.mainWindow; }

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
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE, kSettingsKey, &key) != ERROR_SUCCESS) return -1;
    unsigned char bytes[4] = {};
    DWORD size = 4;
    LONG result = RegQueryValueExA(key, "global", nullptr, nullptr, bytes, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? bytes[2] | (bytes[3] << 8) : -1;
}

std::string CaptionPart(int part) {
    char text[512] = "";
    SendMessageA(app.captionStrip, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(text));
    return text;
}

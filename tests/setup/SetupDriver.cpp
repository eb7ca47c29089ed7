// The driver of the setup tests; see SetupDriver.h.
#include "SetupDriver.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

const char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tavomain.exe";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavolink";

namespace {

// With no backslash in `path`, find_last_of gives npos and substr keeps the whole string, so
// "Setup.exe" stays "Setup.exe".
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

std::string SpecialFolder(int csidl) {
    char path[MAX_PATH] = "";
    // The buffer starts empty, so a failed lookup yields "" rather than garbage.
    SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
    return path;
}

std::string StringValue(HKEY root, const char* key, const char* name) {
    DWORD type = 0;
    std::string bytes;
    if (!ReadValue(root, key, name, type, bytes)) return std::string();
    // Going through c_str() cuts the bytes at the first NUL, which drops the terminator that a
    // stored REG_SZ carries in its size. A missing value, or one longer than ReadValue's buffer,
    // gives "".
    return std::string(bytes.c_str());
}

bool IsSetupDialog(HWND window) {
    // A window counts as one of setup's dialogs when it holds any one of the language, agreement
    // or destination controls.
    return GetDlgItem(window, 203) || GetDlgItem(window, 101) || GetDlgItem(window, 304);
}

// The shell's progress box: a copy that takes a while (on a busy machine) shows it beside
// its questions. It asks nothing, and it is no message.
bool IsProgressBox(HWND window) {
    // The progress box is recognised only by a child of the common progress bar class.
    return FindWindowExA(window, nullptr, PROGRESS_CLASSA, nullptr) != nullptr;
}

// A window the driver answers and reports: neither one of setup's dialogs nor the
// shell's progress box.
bool IsBox(HWND window) { return !IsSetupDialog(window) && !IsProgressBox(window); }

// Children are walked in z-order. Among visible statics only the longest text is kept, so a
// message box's icon or short label never replaces its message. Visible buttons keep their order,
// with id and caption.
Box Describe(HWND window) {
    Box box;
    box.window = window;
    box.caption = WindowText(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::string kind = ClassOf(child);
        if (!IsWindowVisible(child)) continue;
        if (SameText(kind, "Static")) {
            std::string text = WindowText(child);
            if (text.size() > box.text.size()) box.text = text;
        } else if (SameText(kind, "Button")) {
            box.buttons.emplace_back(GetDlgCtrlID(child), WindowText(child));
        }
    }
    return box;
}

// The button of the shell's overwrite question that answers for every file.
int YesToAllButton(const Box& box) {
    // This takes the first button whose caption contains "all" in any letter case. For example
    // "Yes to &All" lowers to "yes to &all" and matches. It returns 0 when none matches, and
    // IsShellQuestion relies on that 0.
    for (const auto& [id, text] : box.buttons) {
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (lower.find("all") != std::string::npos) return id;
    }
    return 0;
}

}  // namespace

bool SameText(const std::string& a, const std::string& b) {
    // Comparing sizes first makes strings of different lengths unequal without calling lstrcmpiA.
    return a.size() == b.size() && lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

bool IsShellQuestion(const Box& box) { return YesToAllButton(box) != 0; }

bool Box::Has(int id) const {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const auto& button) { return button.first == id; });
}

const TestWorld& World() {
    // The function-local static is built on the first call only; every later call returns the same
    // paths.
    static const TestWorld world = [] {
        TestWorld w;
        char path[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        // For a test program at C:\x\bin\tests.exe this is C:\x\bin, the folder that also holds
        // setup.exe and the recorder.
        w.programs = FolderOf(path);
        w.root = "C:\\tavotest";
        w.dist = w.root + "\\dist";
        GetWindowsDirectoryA(path, MAX_PATH);
        w.windows = path;
        w.programFiles = StringValue(HKEY_LOCAL_MACHINE,
                                     "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
        w.desktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
        w.startMenu = SpecialFolder(CSIDL_STARTMENU);
        w.favorites = StringValue(HKEY_CURRENT_USER, kShellFoldersKey, "Favorites");
        w.readmeRecord = w.root + "-readme.txt";
        return w;
    }();
    return world;
}

bool PrepareWorld() {
    const TestWorld& w = World();
    // The old root is removed before copying, so files a previous run planted in the copy cannot
    // survive.
    RemoveTree(w.root);
    CreateDirectoryA(w.root.c_str(), nullptr);
    // dist/ lies beside the programs' bin/ in the build tree. It stays as built: the tests
    // plant files in their copy.
    if (!CopyTree(w.programs + "\\..\\dist", w.dist) || !Exists(w.dist + "\\Setup.exe")) {
        return false;
    }
    // .txt files open in a stand-in viewer that records what it was asked to open.
    std::string command = "\"" + w.programs + "\\tavo_recordargs.exe\" \"%1\"";
    HKEY key;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, ".txt", &key) == ERROR_SUCCESS) {
        // The size 8 is the seven letters of "txtfile" plus the terminating NUL.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("txtfile"), 8);
        RegCloseKey(key);
    }
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, "txtfile\\shell\\open\\command", &key) == ERROR_SUCCESS) {
        // The size counts the terminating NUL, as REG_SZ expects.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
    }
    // The variable is set in this process, so Setup.exe started with a null environment inherits
    // it, and so does the viewer it opens.
    SetEnvironmentVariableA("TAVO_RECORD_FILE", w.readmeRecord.c_str());
    return true;
}

void RemoveInstallation() {
    const TestWorld& w = World();
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kAppPathsKey);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Norvane");
    DeleteFileA((w.windows + "\\TAVOUNIN.EXE").c_str());
    DeleteFileA(w.readmeRecord.c_str());
    // Every .lnk in these three folders is removed, not only the ones setup made, so links a test
    // planted go too.
    for (const std::string& folder : {w.desktop, w.startMenu, w.favorites}) {
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((folder + "\\*.lnk").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            RemoveTree(folder + "\\" + entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    RemoveTree(w.startMenu + "\\Programs\\Tavolink.lnk");
    RemoveTree(w.programFiles + "\\Tavolink");
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((w.root + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            // dist is spared so that PrepareWorld's copy serves every test; everything else a test
            // made under root is removed.
            if (name != "." && name != ".." && name != "dist") RemoveTree(w.root + "\\" + name);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
}

SetupRun::SetupRun(const std::string& program, const std::string& folder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The quotes keep a program path with spaces as one argument. CreateProcessA may write into
    // the command line, hence the non-const data().
    std::string line = "\"" + program + "\"";
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process_)) {
        // On failure the handles are zeroed, so started() is false and the destructor has nothing
        // to close.
        process_ = PROCESS_INFORMATION{};
    }
}

SetupRun::~SetupRun() {
    if (!process_.hProcess) return;
    // A process still running when the test ends is terminated and given up to five seconds to go
    // before its handles are closed.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

HWND SetupRun::WaitDialog(int id, DWORD timeoutMs) {
    HWND dialog = nullptr;
    PumpUntil(
        [&] {
            for (HWND window : VisibleWindowsOf(process_.dwProcessId)) {
                // A disabled dialog is skipped, so a dialog behind a modal message box is not
                // returned until the box is gone. The result stays null when nothing matched in
                // time.
                if (GetDlgItem(window, id) && IsWindowEnabled(window)) {
                    dialog = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return dialog;
}

Box SetupRun::WaitBox(DWORD timeoutMs) {
    HWND box = nullptr;
    PumpUntil(
        [&] {
            box = FindBoxOf(process_.dwProcessId, IsBox);
            return box != nullptr;
        },
        timeoutMs);
    // If no box appeared in time, an empty Box with a null window is returned.
    return box ? Describe(box) : Box{};
}

DWORD SetupRun::WaitExit(DWORD timeoutMs) {
    // GetExitCodeProcess also reports STILL_ACTIVE for a running process, so a timeout and a live
    // process give the same answer.
    DWORD code = STILL_ACTIVE;
    PumpUntil([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; },
              timeoutMs);
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

bool SetupRun::EndsWithoutWindow(DWORD& exitCode, DWORD timeoutMs) {
    bool sawWindow = false;
    PumpUntil(
        [&] {
            for (HWND window : VisibleWindowsOf(process_.dwProcessId)) {
                // Windows of class "IME" do not count as shown windows.
                if (ClassOf(window) != "IME") sawWindow = true;
            }
            return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        },
        timeoutMs);
    // With a zero timeout this only reads the exit code; it stays STILL_ACTIVE if the process
    // outlived the wait, and then the result is false.
    exitCode = WaitExit(0);
    return !sawWindow && exitCode != STILL_ACTIVE;
}

DWORD SetupRun::FinishAnswering(std::vector<Box>* boxes, DWORD timeoutMs) {
    std::vector<HWND> answered;
    PumpUntil(
        [&] {
            for (HWND window : VisibleWindowsOf(process_.dwProcessId)) {
                // Only standard dialog-class windows are answered. Each window is answered once,
                // because a posted press is handled later and the window can still be visible on
                // the next check.
                if (ClassOf(window) != "#32770" || !IsBox(window) ||
                    std::find(answered.begin(), answered.end(), window) != answered.end()) {
                    continue;
                }
                Box box = Describe(window);
                if (boxes) boxes->push_back(box);
                int all = YesToAllButton(box);
                // The button chosen is "Yes to all" when there is one, otherwise OK, otherwise
                // Yes; a Yes/No box gets IDYES.
                Press(window, all ? all : box.Has(IDOK) ? IDOK : IDYES);
                answered.push_back(window);
            }
            return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        },
        timeoutMs);
    return WaitExit(0);
}

void Press(HWND dialog, int id) {
    // The message is posted, so Press returns before the dialog has acted; callers wait for the
    // effect. The control's handle goes in lParam as a real BN_CLICKED has it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

HWND FocusOf(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    // The result is null when that thread has no focused window.
    return info.hwndFocus;
}

void PressKey(HWND dialog, UINT key) {
    HWND target = FocusOf(dialog);
    if (!target) target = dialog;
    UINT scan = MapVirtualKeyA(key, 0);
    // lParam carries a repeat count of 1 and the scan code in bits 16 to 23.
    PostMessageA(target, WM_KEYDOWN, key, 1 | (scan << 16));
    // For the key-up, bits 30 and 31 are set as well (key was down, key is being released).
    PostMessageA(target, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000);
}

void CloseBox(HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::string WindowText(HWND window) {
    char text[4096] = "";
    // WM_GETTEXT is carried across processes; GetWindowTextA would not ask an edit control.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    // On a timeout the buffer keeps its initial empty text; the forced terminator bounds an
    // overlong reply.
    text[sizeof text - 1] = '\0';
    return text;
}

std::string ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

void Click(HWND dialog, int id) {
    DWORD_PTR ignored = 0;
    // Unlike Press, this waits (up to five seconds) until the button has handled the click.
    SendMessageTimeoutA(GetDlgItem(dialog, id), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

bool IsChecked(HWND dialog, int id) {
    DWORD_PTR state = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    // If the send fails, state stays 0 and the button reads as unchecked.
    return state == BST_CHECKED;
}

DWORD Selection(HWND dialog, int id) {
    DWORD_PTR selection = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &selection);
    // With all of a four-character text selected, the result is 0x00040000: start 0, end 4.
    return static_cast<DWORD>(selection);
}

void SetControlText(HWND dialog, int id, const std::string& text) {
    DWORD_PTR ignored = 0;
    HWND control = GetDlgItem(dialog, id);
    SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    // EM_SETSEL 0,0 leaves an empty selection at the start, so a full selection seen later by
    // WaitInstallRefused comes from setup itself.
    SendMessageTimeoutA(control, EM_SETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

void Screenshot(HWND dialog, const std::string& name) {
    char folder[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TAVO_SETUP_SCREENSHOTS", folder, MAX_PATH)) return;
    // Painted before the picture is taken; the X server then gets a moment to show it.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD start = GetTickCount();
    // This waits about half a second while keeping messages flowing; the one-second limit is a
    // bound.
    PumpUntil([&] { return GetTickCount() - start > 500; }, 1000);
    // The dialog and a margin around it; in the virtual desktop, window coordinates are the
    // X screen's.
    RECT rect;
    GetWindowRect(dialog, &rect);
    constexpr int kMargin = 12;
    // For a window at (100,50)-(500,350) this gives "424x324+88+38". Left and top are clamped at 0
    // so a window near the edge does not give a negative offset.
    std::string crop = std::to_string(rect.right - rect.left + 2 * kMargin) + "x" +
                       std::to_string(rect.bottom - rect.top + 2 * kMargin) + "+" +
                       std::to_string(std::max<LONG>(rect.left - kMargin, 0)) + "+" +
                       std::to_string(std::max<LONG>(rect.top - kMargin, 0));
    // Wine starts Unix programs given by their Unix path, but cannot wait for them: the
    // picture is written under another name and renamed when complete.
    std::string picture = std::string(folder) + "/" + name + ".png";
    // Wine's Z: drive maps the Unix root, so this is the Windows path of the finished picture.
    std::string seen = "Z:" + picture;
    std::replace(seen.begin(), seen.end(), '/', '\\');
    // An older picture of the same name is deleted first, so the wait below ends only when the new
    // one arrives.
    DeleteFileA(seen.c_str());
    std::string line = "/bin/sh -c \"/usr/bin/import -window root -crop " + crop +
                       " +repage 'png:" + picture + ".part' && /bin/mv '" + picture + ".part' '" +
                       picture + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        // The shell command's process handles are closed at once; completion is seen only through
        // the renamed file, waited for up to ten seconds.
        PumpUntil([&] { return Exists(seen); }, 10000);
    }
}

bool WaitInstallRefused(SetupRun& run, HWND dialog, std::vector<Box>& boxes, DWORD timeoutMs) {
    std::vector<HWND> answered;
    return PumpUntil(
        [&] {
            // A zero timeout looks for a box without waiting. Each new box is recorded and
            // answered with OK once.
            Box box = run.WaitBox(0);
            if (box.window &&
                std::find(answered.begin(), answered.end(), box.window) == answered.end()) {
                boxes.push_back(box);
                answered.push_back(box.window);
                Press(box.window, IDOK);
            }
            // While the dialog is disabled, or after the process ended, the check fails and
            // polling goes on until the timeout.
            if (!IsWindowEnabled(dialog) || run.WaitExit(0) != STILL_ACTIVE) return false;
            DWORD selection = Selection(dialog, 304);
            std::size_t length = ControlText(dialog, 304).size();
            // For the edit text "C:\x" (length 4) the selection must run from 0 to 4; an emptied
            // edit also counts.
            return length == 0 ||
                   (LOWORD(selection) == 0 && HIWORD(selection) == static_cast<WORD>(length));
        },
        timeoutMs);
}

bool Install(const std::string& destination, unsigned short language, std::vector<Box>* boxes) {
    SetupRun run(World().dist + "\\Setup.exe", World().dist);
    HWND dialog = run.WaitDialog(203);
    if (!dialog) return false;
    // For German (2000), control 204 is pressed in the language dialog before OK.
    if (language == 2000) Press(dialog, 204);
    Press(dialog, IDOK);
    if (!(dialog = run.WaitDialog(101))) return false;
    Press(dialog, IDOK);
    if (!(dialog = run.WaitDialog(304))) return false;
    SetControlText(dialog, 304, destination);
    // Button 306 is pressed once the destination text is set.
    Press(dialog, 306);
    // The readme's viewer runs on its own: it has written its record before the next test.
    return run.FinishAnswering(boxes) == 0 && Exists(destination + "\\Tavomain.exe") &&
           PumpUntil([] { return Exists(World().readmeRecord); });
}

bool CopyTree(const std::string& from, const std::string& to) {
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Putting the call before `&& ok` means a failure earlier on does not skip the
            // remaining copies; ok only records that one failed.
            ok = CopyTree(from + "\\" + name, to + "\\" + name) && ok;
        } else {
            // FALSE lets CopyFileA overwrite an existing file.
            ok = CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE) && ok;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return ok;
}

bool MakeLink(const std::string& link, const std::string& target) {
    // Each call initialises COM and balances it with CoUninitialize, so it works from any thread
    // without setup by the caller.
    CoInitialize(nullptr);
    bool ok = false;
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink)))) {
        shellLink->SetPath(target.c_str());
        IPersistFile* file = nullptr;
        if (SUCCEEDED(
                shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
            // IPersistFile takes wide paths, hence the conversion from the ANSI name. TRUE makes
            // the saved file the link's current file.
            ok = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return ok;
}

std::string LinkTarget(const std::string& link) {
    CoInitialize(nullptr);
    std::string target;
    IShellLinkA* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(
                shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
            char path[MAX_PATH] = "";
            if (SUCCEEDED(file->Load(wide, STGM_READ)) &&
                shellLink->GetPath(path, MAX_PATH, nullptr, 0) == S_OK) {
                target = path;
            }
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return target;
}

bool KeyExists(HKEY root, const char* key) {
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

bool ReadValue(HKEY root, const char* key, const char* name, DWORD& type, std::string& bytes) {
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    char data[2048];
    DWORD size = sizeof data;
    bool ok = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data),
                               &size) == ERROR_SUCCESS;
    RegCloseKey(handle);
    // bytes is touched only on success. For a string value it includes the terminating NUL counted
    // in size. Values larger than 2048 bytes make the query fail, and then false is returned.
    if (ok) bytes.assign(data, size);
    return ok;
}

void SetBinaryValue(HKEY root, const char* key, const char* name, const std::string& bytes) {
    HKEY handle;
    // The key is created if missing; if that fails nothing is written and the caller is not told.
    if (RegCreateKeyA(root, key, &handle) != ERROR_SUCCESS) return;
    RegSetValueExA(handle, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
}

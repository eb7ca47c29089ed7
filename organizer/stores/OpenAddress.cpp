// OpenAddress and the launch file: an address reaches the user's default browser as a
// temporary Internet Shortcut that the shell opens with whatever program is registered.
#include "OpenAddress.h"

#include <windows.h>
#include <shellapi.h>

#include "AppState.h"
#include "ResourceIds.h"
#include "ShortcutText.h"
#include "Texts.h"
#include "Unique.h"

namespace {

constexpr char kLaunchFileName[] = "Tavomain.url";

// The temporary directory followed directly by the file name; empty when there is no
// temporary directory (a bare file name would land in, and at exit delete from, whatever
// the current directory is).
std::string LaunchFilePath() {
    std::string path(MAX_PATH, '\0');
    DWORD length = GetTempPathA(MAX_PATH, path.data());
    if (length >= MAX_PATH) {
        // A longer directory: the call gave the size it needs, terminator included.
        path.assign(length, '\0');
        length = GetTempPathA(length, path.data());
    }
    if (length == 0 || length >= path.size()) return std::string();
    path.resize(length);
    return path + kLaunchFileName;
}

// Writes the whole file or leaves none: a launch file cut short would open a different
// address.
bool WriteLaunchFile(const std::string& path, const std::string& bytes) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    bool whole = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                           nullptr) &&
                 written == bytes.size();
    file.reset();
    if (!whole) DeleteFileA(path.c_str());
    return whole;
}

void ReportLineBreak() {
    TextBuffer text = loadText(TXT_ADDRESS_HAS_LINE_BREAK);
    MessageBoxA(app.mainWindow, text ? text.get() : "", kAppTitle,
                MB_SETFOREGROUND | MB_ICONINFORMATION);
}

}  // namespace

std::string WriteLaunchShortcut(const char* address) {
    std::string path = LaunchFilePath();
    std::string bytes;
    // An address with a line break is never written (OpenAddress refuses it with a message).
    if (address && !path.empty() && InternetShortcutText(address, bytes)) {
        WriteLaunchFile(path, bytes);
    }
    return path;
}

void OpenAddress(const char* address) {
    if (!address || !app.openThrottle.Allows(GetTickCount())) return;
    std::string bytes;
    if (!InternetShortcutText(address, bytes)) {
        ReportLineBreak();
        return;
    }
    std::string path = LaunchFilePath();
    // When the file cannot be written nothing is opened: the shell would show the address
    // of an earlier opening instead. Neither case is reported.
    if (path.empty() || !WriteLaunchFile(path, bytes)) return;
    ShellExecuteA(app.mainWindow, "open", path.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
    app.openThrottle.Opened(GetTickCount());
}

void SendToBrowser(const char* program, const std::string& address) {
    std::string commandLine = " " + address;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A browser that cannot be started says nothing: the menu entry of a missing one is off.
    if (CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE,
                       NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

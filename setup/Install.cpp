// Installation: destination checks, copying from setup's own folder, the uninstaller, the
// registry entries and the shortcuts. A failure before the shortcuts takes back what the
// attempt did and leaves the dialog open; a missing shortcut is said, the rest stands.
#include "Install.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <cstring>
#include <vector>

#include "SettingsBytes.h"
#include "SetupHandles.h"
#include "SetupRegistry.h"
#include "SetupRules.h"
#include "SetupState.h"
#include "SetupTexts.h"
#include "Shortcuts.h"
#include "resources/SetupIds.h"

namespace {

constexpr char kLinkName[] = "Tavolink.lnk";
constexpr char kFavoritesLinkName[] = "- Tavolink -.lnk";

struct SourceFile {
    std::string name;
    ULONGLONG size;
};

// Full, long and without a trailing backslash, so that two spellings of one folder compare
// equal; empty when `path` is empty or cannot be made full.
std::string CanonicalFolder(const std::string& path) {
    if (path.empty()) return std::string();
    char full[MAX_PATH] = "";
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return std::string();
    char longer[MAX_PATH] = "";
    length = GetLongPathNameA(full, longer, MAX_PATH);
    return WithoutTrailingBackslash(length > 0 && length < MAX_PATH ? longer : full);
}

bool FileSize(const std::string& path, ULONGLONG& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return false;
    }
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

void CannotWrite(HWND dialog, const std::string& path) {
    std::string text = FillPlaceholder(TextOf(TXT_CANNOT_WRITE), path);
    if (text.empty()) text = path;
    MessageBoxA(dialog, text.c_str(), kSetupTitle, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

// The wildcard list of the distribution, resolved against setup's own folder: never the
// current directory, which a start from elsewhere or a browse in the chooser changes.
bool SourcePatterns(std::vector<std::string>& patterns) {
    for (const char* name : kDistributionNames) {
        std::string pattern;
        if (!JoinPath(setup.sourceFolder, std::string(name) + "*", pattern)) return false;
        patterns.push_back(pattern);
    }
    return true;
}

// Every file the patterns match, as the shell will copy it.
std::vector<SourceFile> MatchedSourceFiles(const std::vector<std::string>& patterns) {
    std::vector<SourceFile> files;
    for (const std::string& pattern : patterns) {
        WIN32_FIND_DATAA entry{};
        UniqueFind find(FindFirstFileA(pattern.c_str(), &entry));
        if (!find) continue;
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            files.push_back({entry.cFileName, (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) |
                                                  entry.nFileSizeLow});
        } while (FindNextFileA(find.get(), &entry));
    }
    return files;
}

// Creates the missing folders of `destination`; `created` lists them, outermost first.
bool CreateFolders(const std::string& destination, std::vector<std::string>& created,
                   std::string& failed) {
    for (const std::string& folder : FolderChain(destination)) {
        DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        if (!CreateDirectoryA(folder.c_str(), nullptr)) {
            failed = folder;
            return false;
        }
        created.push_back(folder);
    }
    return true;
}

// Removes the folders this attempt created, as long as they are still empty.
void RemoveCreatedFolders(const std::vector<std::string>& created) {
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
        RemoveDirectoryA(folder->c_str());
    }
}

int ShellCopy(HWND owner, const std::string& fromList, const std::string& toList,
              FILEOP_FLAGS flags, bool& aborted) {
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_COPY;
    operation.pFrom = fromList.c_str();
    operation.pTo = toList.c_str();
    operation.fFlags = flags;
    int result = SHFileOperationA(&operation);
    aborted = operation.fAnyOperationsAborted != FALSE;
    return result;
}

// The copy of the distribution: the shell's copy, then a check that every matched file has
// arrived whole. The shell can report success for a copy that wrote nothing.
bool CopyProgramFiles(HWND dialog, const std::string& destination,
                      const std::vector<std::string>& patterns,
                      const std::vector<SourceFile>& sources) {
    bool aborted = false;
    if (ShellCopy(dialog, ShellFileList(patterns), ShellFileList({destination}), 0, aborted) != 0 ||
        aborted) {
        return false;  // the shell has shown why, or the user cancelled there
    }
    for (const SourceFile& source : sources) {
        std::string copy = destination + "\\" + source.name;
        ULONGLONG size = 0;
        if (!FileSize(copy, size) || size != source.size) {
            CannotWrite(dialog, copy);
            return false;
        }
    }
    return true;
}

// Windows directory + "\TAVOUNIN.EXE" into the state; false when that folder is unknown.
bool FindUninstallerPath() {
    char windows[MAX_PATH] = "";
    UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    std::string uninstaller;
    if (length == 0 || length >= MAX_PATH || !JoinPath(windows, kUninstallerName, uninstaller)) {
        return false;
    }
    lstrcpynA(setup.uninstallerPath, uninstaller.c_str(), MAX_PATH);
    return true;
}

// The uninstaller: setup itself, copied into the Windows directory. No registry entry may
// name an uninstaller that is not there, so its failure fails the installation.
bool CopyUninstaller(HWND dialog) {
    bool aborted = false;
    ShellCopy(dialog, ShellFileList({setup.modulePath}), ShellFileList({setup.uninstallerPath}),
              FOF_SILENT | FOF_NOCONFIRMATION, aborted);
    ULONGLONG want = 0;
    ULONGLONG got = 0;
    if (!FileSize(setup.modulePath, want) || !FileSize(setup.uninstallerPath, got) ||
        got != want) {
        CannotWrite(dialog, setup.uninstallerPath);
        return false;
    }
    return true;
}

// A link in `csidl`'s folder to the program; its path when it was saved, empty when not
// (and then `missing` names it).
std::string MakeLink(int csidl, const std::string& program, std::vector<std::string>& missing) {
    const char* folder = GetSpecialFolderPath(csidl);
    std::string link;
    if (!folder || !JoinPath(folder, kLinkName, link)) {
        missing.push_back(kLinkName);
        return std::string();
    }
    if (CreateShortcut(program.c_str(), link.c_str())) return link;
    missing.push_back(link);
    return std::string();
}

// The Favorites entry is a copy of the Start-menu link made just now: no link, no copy, so
// an existing Favorites link is never replaced by an empty file.
void CopyToFavorites(const std::string& startMenuLink, std::vector<std::string>& missing) {
    std::string favorites;
    std::string link;
    if (!ReadRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Favorites", favorites) ||
        !JoinPath(favorites, kFavoritesLinkName, link)) {
        missing.push_back(kFavoritesLinkName);
        return;
    }
    ULONGLONG size = 0;
    if (startMenuLink.empty() || !FileSize(startMenuLink, size) || size == 0 ||
        !CopyFileA(startMenuLink.c_str(), link.c_str(), FALSE)) {
        missing.push_back(link);
    }
}

// The desktop, Start-menu and Favorites links. The installation stands without them; the
// user reads which could not be made.
void MakeShortcuts(HWND dialog, const std::string& program) {
    std::vector<std::string> missing;
    std::string startMenuLink;
    {
        ComScope com;
        MakeLink(CSIDL_DESKTOPDIRECTORY, program, missing);
        startMenuLink = MakeLink(CSIDL_STARTMENU, program, missing);
    }
    UpdateWindow(GetDesktopWindow());
    CopyToFavorites(startMenuLink, missing);
    if (missing.empty()) return;
    std::string list;
    for (const std::string& link : missing) list += (list.empty() ? "" : "\n") + link;
    std::string text = FillPlaceholder(TextOf(TXT_NO_SHORTCUTS), list);
    if (text.empty()) text = list;
    MessageBoxA(dialog, text.c_str(), kSetupTitle, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

bool WriteUninstallEntry() {
    UniqueKey key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.receive(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    static const char kDisplayName[] = "Tavolink";
    return RegSetValueExA(key.get(), "DisplayName", 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(kDisplayName),
                          sizeof kDisplayName) == ERROR_SUCCESS &&
           RegSetValueExA(key.get(), "UninstallString", 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(setup.uninstallerPath),
                          static_cast<DWORD>(std::strlen(setup.uninstallerPath) + 1)) ==
               ERROR_SUCCESS;
}

void CannotRegister(HWND dialog, const char* key) {
    std::string entry = std::string("HKEY_LOCAL_MACHINE\\") + key;
    std::string text = FillPlaceholder(TextOf(TXT_CANNOT_REGISTER), entry);
    if (text.empty()) text = entry;
    MessageBoxA(dialog, text.c_str(), kSetupTitle, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

// The settings value, the Uninstall entry and App Paths. All three or none: when one
// cannot be written, every value written before is put back as it was, and the user is
// told which entry failed.
bool RegisterProgram(HWND dialog, const std::string& program) {
    RegistryUndo undo;
    std::array<unsigned char, 4> settings =
        SettingsBytes(SettingsValue{setup.languageBase, setup.swapCount});
    undo.Remember(HKEY_LOCAL_MACHINE, kSettingsKey, kSettingsValue);
    const char* failed = nullptr;
    if (!WriteProductValue(HKEY_LOCAL_MACHINE, kSettingsValue, REG_BINARY, settings.data(),
                           static_cast<DWORD>(settings.size()))) {
        failed = kSettingsKey;
    }
    if (!failed) {
        undo.Remember(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName");
        undo.Remember(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
        if (!WriteUninstallEntry()) failed = kUninstallKey;
    }
    if (!failed) {
        undo.Remember(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr);
        if (!WriteDefaultString(HKEY_LOCAL_MACHINE, kAppPathsKey, program.c_str())) {
            failed = kAppPathsKey;
        }
    }
    if (!failed) return true;
    undo.Restore();
    CannotRegister(dialog, failed);
    return false;
}

// What an installation attempt copied, to be taken back when a later step fails.
struct CopiedInstallation {
    std::string previousDirectory;  // the current directory before the attempt changed it
    std::string destination;
    std::vector<std::string> createdFolders;  // outermost first
    std::vector<SourceFile> files;
    bool uninstallerCopied = false;  // the copy was tried: the path is known
    bool uninstallerWasThere = false;
};

// Takes back the copies of a failed attempt: the uninstaller when there was none before,
// and the files with the folders when the attempt created the destination. Into a folder
// that existed the copy may have replaced an earlier installation's files: those stay.
void UndoCopies(const CopiedInstallation& copied) {
    // A folder that is the current directory cannot be removed.
    if (!copied.previousDirectory.empty()) SetCurrentDirectoryA(copied.previousDirectory.c_str());
    if (!copied.uninstallerWasThere && copied.uninstallerCopied) {
        DeleteFileA(setup.uninstallerPath);
    }
    if (copied.createdFolders.empty()) return;
    for (const SourceFile& file : copied.files) {
        std::string path = copied.destination + "\\" + file.name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    RemoveCreatedFolders(copied.createdFolders);
}

bool Refuse() {
    MessageBeep(MB_ICONASTERISK);
    return false;
}

}  // namespace

ProtectedFolders CurrentProtectedFolders() {
    ProtectedFolders folders;
    char path[MAX_PATH] = "";
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) folders.windows = CanonicalFolder(path);
    length = GetSystemDirectoryA(path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) folders.system = CanonicalFolder(path);
    folders.programFiles = CanonicalFolder(setup.programFilesPath[0] ? setup.programFilesPath
                                                                     : ReadProgramFilesDir());
    folders.distribution = CanonicalFolder(setup.sourceFolder);
    return folders;
}

bool InstallFromDialog(HWND dialog, const std::string& typed) {
    char full[MAX_PATH] = "";
    DWORD length = GetFullPathNameA(typed.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return Refuse();
    std::string destination = CanonicalFolder(full);
    if (destination.empty() ||
        CheckDestination(destination, CurrentProtectedFolders()) != DestinationCheck::Ok) {
        return Refuse();
    }
    DWORD attributes = GetFileAttributesA(destination.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Refuse();  // a file of that name
    }

    std::vector<std::string> patterns;
    if (!SourcePatterns(patterns)) {
        CannotWrite(dialog, destination);
        return false;
    }
    std::vector<SourceFile> sources = MatchedSourceFiles(patterns);
    // A read-only file in the way: the user marked it so. Windows' shell would not simply
    // replace it; Wine's, run by root, would. Stop before anything is touched.
    for (const SourceFile& source : sources) {
        std::string target = destination + "\\" + source.name;
        DWORD targetAttributes = GetFileAttributesA(target.c_str());
        if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
            (targetAttributes & FILE_ATTRIBUTE_READONLY)) {
            CannotWrite(dialog, target);
            return false;
        }
    }

    CopiedInstallation copied;
    char current[MAX_PATH] = "";
    length = GetCurrentDirectoryA(MAX_PATH, current);
    if (length > 0 && length < MAX_PATH) copied.previousDirectory = current;
    copied.destination = destination;
    copied.files = sources;
    std::string failed;
    // The shell would turn a one-file copy into a missing folder into a file of the
    // folder's name (Wine does so): the folders exist before the copy.
    if (!CreateFolders(destination, copied.createdFolders, failed)) {
        RemoveCreatedFolders(copied.createdFolders);
        CannotWrite(dialog, failed);
        return false;
    }
    if (!CopyProgramFiles(dialog, destination, patterns, sources)) {
        UndoCopies(copied);
        return false;
    }
    // The program path comes from the current directory, as the shell will see it.
    std::string program;
    if (!SetCurrentDirectoryA(destination.c_str()) ||
        (length = GetCurrentDirectoryA(MAX_PATH, current)) == 0 || length >= MAX_PATH ||
        !JoinPath(current, kProgramFileName, program)) {
        UndoCopies(copied);
        CannotWrite(dialog, destination);
        return false;
    }
    if (!FindUninstallerPath()) {
        UndoCopies(copied);
        CannotWrite(dialog, kUninstallerName);
        return false;
    }
    copied.uninstallerWasThere =
        GetFileAttributesA(setup.uninstallerPath) != INVALID_FILE_ATTRIBUTES;
    copied.uninstallerCopied = true;
    if (!CopyUninstaller(dialog) || !RegisterProgram(dialog, program)) {
        UndoCopies(copied);
        return false;
    }
    MakeShortcuts(dialog, program);
    return true;
}

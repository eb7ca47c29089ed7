// Shell links: IShellLinkA and IPersistFile on CLSID_ShellLink.
#include "Shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include "SetupHandles.h"
#include "SetupRules.h"
#include "SetupState.h"

namespace {

// Converts with the ANSI code page, terminator included; a path that does not fit MAX_PATH wide
// characters fails instead of being cut.
bool WidePath(const char* path, WCHAR (&wide)[MAX_PATH]) {
    return MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) > 0;
}

}  // namespace

// The result lives in setup.folderPath and is overwritten by the next call, so a caller must use
// it before asking for another folder.
const char* GetSpecialFolderPath(int csidl) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list) return nullptr;
    BOOL found = SHGetPathFromIDListA(list, setup.folderPath);
    // The item list is freed whether or not a path was found.
    CoTaskMemFree(list);
    if (!found) return nullptr;
    setup.folderPath[MAX_PATH - 1] = '\0';
    return setup.folderPath;
}

bool CreateShortcut(const char* target, const char* linkPath) {
    ComRef<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.receive()))) {
        return false;
    }
    ComRef<IPersistFile> file;
    if (FAILED(link->SetPath(target)) ||
        FAILED(link->QueryInterface(IID_IPersistFile, file.receive()))) {
        return false;
    }
    WCHAR wide[MAX_PATH];
    // Nothing is saved when linkPath cannot be converted.
    return WidePath(linkPath, wide) && SUCCEEDED(file->Save(wide, TRUE));
}

bool ReadShortcutTarget(const char* linkPath, std::string& target) {
    ComRef<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                link.receive()))) {
        return false;
    }
    ComRef<IPersistFile> file;
    WCHAR wide[MAX_PATH];
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.receive())) ||
        !WidePath(linkPath, wide) || FAILED(file->Load(wide, STGM_READ))) {
        return false;
    }
    // The stored path as it is: resolving could search the disks or the network for a
    // target that has moved, and show a dialog while doing so.
    char path[MAX_PATH] = "";
    // SLGP_SHORTPATH returns the short form; a link without a path gives S_FALSE, which is refused
    // here like any error.
    if (link->GetPath(path, MAX_PATH, nullptr, SLGP_SHORTPATH) != S_OK) return false;
    path[MAX_PATH - 1] = '\0';
    target = path;
    return true;
}

void RemoveProgramShortcuts(const char* folder) {
    std::string pattern;
    // A null folder, as GetSpecialFolderPath gives on failure, skips the search, but the desktop
    // is still refreshed.
    if (folder && JoinPath(folder, "*.lnk", pattern)) {
        WIN32_FIND_DATAA entry{};
        UniqueFind find(FindFirstFileA(pattern.c_str(), &entry));
        if (find) {
            do {
                std::string link;
                std::string target;
                // "*.lnk" also finds "x.lnkx" through its short name.
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                    !HasLinkExtension(entry.cFileName) ||
                    !JoinPath(folder, entry.cFileName, link) ||
                    !ReadShortcutTarget(link.c_str(), target) || !IsProgramTarget(target)) {
                    // In a do-while, continue goes on to FindNextFileA, so a skipped entry does
                    // not end the walk.
                    continue;
                }
                DWORD attributes = entry.dwFileAttributes;
                // DeleteFileA refuses read-only files, so the attribute is cleared first; a failed
                // deletion is not reported.
                if (attributes & FILE_ATTRIBUTE_READONLY) {
                    SetFileAttributesA(link.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
                }
                DeleteFileA(link.c_str());
            } while (FindNextFileA(find.get(), &entry));
        }
    }
    // The desktop drops removed icons at once, also when nothing was removed.
    UpdateWindow(GetDesktopWindow());
}

// Uninstallation: the shortcuts to the organizer, exactly the files installation made, and
// the registry keys; refused while the organizer runs.
#include "Uninstall.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "Install.h"
#include "SetupHandles.h"
#include "SetupRegistry.h"
#include "SetupRules.h"
#include "SetupState.h"
#include "SetupTexts.h"
#include "Shortcuts.h"
#include "resources/SetupIds.h"

namespace {

void Report(int n, UINT icon) {
    std::string text = FillPlaceholder(TextOf(n), "Tavolink");
    MessageBoxA(nullptr, text.c_str(), kUninstallTitle, icon | MB_SETFOREGROUND);
}

bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder App Paths names, when it holds the program and is one installation could
// have used; empty otherwise.
std::string InstallFolder() {
    std::string program;
    if (!ReadRegValue(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, program) ||
        program.find('\\') == std::string::npos) {
        return std::string();
    }
    std::string folder = FolderOfPath(program);
    std::string installed;
    if (CheckDestination(folder, CurrentProtectedFolders()) != DestinationCheck::Ok ||
        !JoinPath(folder, kProgramFileName, installed) || !IsFile(installed)) {
        return std::string();
    }
    return folder;
}

// Exactly the nine names, files only: what only begins like them is the user's.
void DeleteDistributionFiles(const std::string& folder) {
    for (const char* name : kDistributionNames) {
        std::string path;
        if (!JoinPath(folder, name, path)) continue;
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        // Files copied from a read-only medium stay read-only, and those refuse deletion.
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        }
        DeleteFileA(path.c_str());
    }
}

}  // namespace

void UninstallProgram() {
    // Removing a running organizer's files would fail on Windows and succeed under Wine;
    // either way the user must close it first.
    if (FindWindowA(kMainClassName, nullptr)) {
        Report(TXT_NOT_REMOVED, MB_ICONEXCLAMATION);
        return;
    }
    // Without a folder that holds the program no file is deleted, but the shortcuts and the
    // keys still go, so the entry in the software list can always be removed.
    std::string folder = InstallFolder();
    {
        ComScope com;
        // Before the files go, while every link still points at a program that exists.
        RemoveProgramShortcuts(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY));
        RemoveProgramShortcuts(GetSpecialFolderPath(CSIDL_STARTMENU));
        std::string favorites;
        if (ReadRegValue(HKEY_CURRENT_USER, kShellFoldersKey, "Favorites", favorites)) {
            RemoveProgramShortcuts(favorites.c_str());
        }
    }
    if (!folder.empty()) {
        DeleteDistributionFiles(folder);
        std::string program;
        if (JoinPath(folder, kProgramFileName, program) && IsFile(program)) {
            // The program is still there (in use, or not ours to delete): the keys stay, so
            // the software list still offers the removal.
            Report(TXT_NOT_REMOVED, MB_ICONEXCLAMATION);
            return;
        }
    }
    DeleteProgramKeys();
    Report(TXT_UNINSTALLED, MB_ICONINFORMATION);
}

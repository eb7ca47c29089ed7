// Setup's one process-wide state record, and the names both install and uninstall use
// (those the organizer shares come from ProductNames.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "ProductNames.h"

struct SetupState {
    std::uint16_t languageBase;  // 1000 English, 2000 German: the first half of "global"
    std::uint16_t swapCount;     // never set by setup: 0 whenever it writes "global"
    HICON dialogIcon;            // icon 50, the class icon of every setup dialog
    char folderPath[MAX_PATH];   // scratch result of GetSpecialFolderPath
    char programFilesPath[MAX_PATH];  // "ProgramFilesDir", read when dialog 300 opens
    char uninstallerPath[MAX_PATH];   // Windows directory + "\TAVOUNIN.EXE"
    HINSTANCE instance;
    char modulePath[MAX_PATH];  // the running executable: the uninstaller's source
    char sourceFolder[MAX_PATH];  // its folder: where the distribution files come from
    bool installing;            // an installation is under way: Install is not taken again
};

extern SetupState setup;

inline constexpr char kSetupTitle[] = "Tavolink";
inline constexpr char kUninstallTitle[] = "Norvane Uninstall";
inline constexpr char kUninstallerName[] = "TAVOUNIN.EXE";
inline constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavolink";
inline constexpr char kAppPathsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tavomain.exe";

// What setup decides from strings alone: its mode by its own file name, the distribution
// file list, destination checks, bounded path joins and the folder chooser's result.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PathText.h"
#include "SettingsBytes.h"
#include "TextRules.h"

enum class SetupMode { None, Install, Uninstall };

// "SETUP.EXE" installs and "TAVOUNIN.EXE" uninstalls, in any letter case; any other name
// does nothing.
SetupMode SetupModeOf(std::string_view fileName);

// The distribution in copy order. Installation copies each name as a pattern (the name
// followed by '*'); uninstallation deletes exactly these names and nothing that only begins
// like them.
inline constexpr std::array<const char*, 9> kDistributionNames = {
    "File_id.diz", "Readme.txt", "License.txt", "Liesmich.txt", "Lizenz.txt",
    "Bestell.txt", "Order.txt",  "Setup.exe",   "Tavomain.exe"};
inline constexpr char kProgramFileName[] = "Tavomain.exe";
// The longest of the names above: a destination must leave room for it.
inline constexpr std::size_t kLongestInstalledName = 12;
// Destination, backslash, longest name and terminator fit in 260.
inline constexpr std::size_t kMaxDestinationLength = kPathBufferSize - 2 - kLongestInstalledName;

// The index of the pattern that `fileName` matches (it begins like one of the names, letter
// case aside), or -1.
int DistributionPatternOf(std::string_view fileName);

// True when `fileName` is one of the nine names exactly (letter case aside).
bool IsDistributionName(std::string_view fileName);

// The list the shell's file operation takes: every entry NUL-terminated, closed by an empty
// entry.
std::string ShellFileList(const std::vector<std::string>& entries);

// Folders that installation never writes into (each may be empty when unknown).
struct ProtectedFolders {
    std::string windows;
    std::string system;
    std::string programFiles;
    std::string distribution;
};

enum class DestinationCheck { Ok, TooLong, DriveRoot, ProtectedFolder };

// Judges a destination already made a full path.
DestinationCheck CheckDestination(std::string_view fullPath, const ProtectedFolders& folders);

// A shortcut target whose last component is the organizer's file name (letter case aside).
bool IsProgramTarget(std::string_view targetPath);

// A file name ending in ".lnk" (letter case aside).
bool HasLinkExtension(std::string_view fileName);


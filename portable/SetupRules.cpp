// Setup's string rules; see SetupRules.h.
#include "SetupRules.h"

#include <algorithm>

#include "TextCompare.h"

SetupMode SetupModeOf(std::string_view fileName) {
    // Only the whole name matches, in any ASCII case: "setup.exe" yes, "setup1.exe" no.
    if (EqualFolded(fileName, "SETUP.EXE")) return SetupMode::Install;
    if (EqualFolded(fileName, "TAVOUNIN.EXE")) return SetupMode::Uninstall;
    return SetupMode::None;
}

// The first listed name that starts `fileName` wins, so when one listed name is a prefix of
// another, the list's order decides.
int DistributionPatternOf(std::string_view fileName) {
    for (std::size_t i = 0; i < kDistributionNames.size(); ++i) {
        if (StartsFolded(fileName, kDistributionNames[i])) return static_cast<int>(i);
    }
    return -1;
}

// Unlike DistributionPatternOf, the whole name must match.
bool IsDistributionName(std::string_view fileName) {
    return std::any_of(kDistributionNames.begin(), kDistributionNames.end(),
                       [&](const char* name) { return EqualFolded(fileName, name); });
}

std::string ShellFileList(const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& entry : entries) {
        list += entry;
        list += '\0';
    }
    // Each entry ends in a NUL and the list in one more, as the shell expects; an empty list is a
    // single NUL.
    list += '\0';
    return list;
}

DestinationCheck CheckDestination(std::string_view fullPath, const ProtectedFolders& folders) {
    std::string path = WithoutTrailingBackslash(fullPath);
    // The length counts only after trailing backslashes are removed.
    if (path.size() > kMaxDestinationLength) return DestinationCheck::TooLong;
    if (IsDriveRoot(path)) return DestinationCheck::DriveRoot;
    // The drive-root test comes first; an empty folder in `folders` never matches, since SamePath
    // refuses empty paths.
    for (const std::string* folder :
         {&folders.windows, &folders.system, &folders.programFiles, &folders.distribution}) {
        if (SamePath(path, *folder)) return DestinationCheck::ProtectedFolder;
    }
    return DestinationCheck::Ok;
}

bool IsProgramTarget(std::string_view targetPath) {
    std::string_view name;
    // A path without a backslash is never the program's target.
    return FileNameOfPath(targetPath, name) && EqualFolded(name, kProgramFileName);
}

bool HasLinkExtension(std::string_view fileName) {
    // "> 4" keeps a bare ".lnk" from counting.
    return fileName.size() > 4 && EqualFolded(fileName.substr(fileName.size() - 4), ".lnk");
}


// What setup decides from strings alone: its mode by its own file name, the distribution
// file list, destination checks, bounded path joins and the folder chooser's result.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A path and its terminator must fit the 260-character buffers of the A calls.
inline constexpr std::size_t kPathBufferSize = 260;

enum class SetupMode { None, Install, Uninstall };

// The text after the last backslash of `path`; false when there is no backslash.
bool FileNameOfPath(std::string_view path, std::string_view& name);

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

// Removes leading and trailing blanks (U+0020 only; tabs stay).
void TrimSpaces(std::string& text);

// `folder`, one backslash and `name` into `out`; false (and `out` untouched) when the
// result and its terminator would not fit in 260 characters.
bool JoinPath(std::string_view folder, std::string_view name, std::string& out);

// The text before the last backslash (the whole text when there is none): the folder of a
// file, or the folder the chooser picked (its result ends in a dummy file name). A drive
// root stays "C:\" rather than the drive-relative "C:".
std::string FolderOfPath(std::string_view path);

// Trailing backslashes removed, except the one of a drive root ("C:\").
std::string WithoutTrailingBackslash(std::string_view path);

// Two full paths name the same folder: letter case (ASCII) and a trailing backslash aside.
bool SamePath(std::string_view a, std::string_view b);

// "C:\", "C:" or a share "\\server\share".
bool IsDriveRoot(std::string_view fullPath);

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

// The folders from the first one below the root down to `fullPath` itself, in the order
// they must be created.
std::vector<std::string> FolderChain(std::string_view fullPath);

// A shortcut target whose last component is the organizer's file name (letter case aside).
bool IsProgramTarget(std::string_view targetPath);

// A file name ending in ".lnk" (letter case aside).
bool HasLinkExtension(std::string_view fileName);

// The language base the string table has texts for: 2000 stays German, anything else
// English.
std::uint16_t TextLanguageBase(std::uint16_t languageBase);

// `text` with its first "%s" replaced by `arg`; `text` is never used as a format.
std::string FillPlaceholder(std::string_view text, std::string_view arg);

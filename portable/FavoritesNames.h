// Names and paths in the Favorites folder: a title made into a file or folder name the file
// system keeps as it is, and the limits a path must stay within.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Replaces each of the nine characters \ / : * ? " < > | and every control character
// 0x01-0x1F by '_'. Nothing else changes (no trimming, no length limit).
void MakeValidFileName(std::string& name);

// CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9 as the part before the first dot (trailing
// blanks of that part ignored), in any letter case: the platform opens the device instead
// of a file of that name.
bool IsReservedDeviceName(std::string_view name);

enum class NameUse { Folder, Bookmark };

// Makes `title` the name of a Favorites folder or shortcut file (without ".url"), the way
// the file system will keep it: MakeValidFileName; for a folder, trailing dots and blanks
// removed (the platform drops them, and every path below would then miss the folder) and a
// leading dot made '_' (folders whose name begins with a dot are never shown). Returns the
// program's error number: 0 when `title` now holds the name; 19 (invalid argument) for a
// reserved device name or a name that ends up empty.
int MakeFavoritesName(std::string& title, NameUse use);

// The longest paths the platform accepts, counted in UTF-16 units without the terminator:
// 259 for a file, 247 for a directory (which must leave room for an 8.3 name below it).
inline constexpr std::size_t kMaxFilePathUnits = 259;
inline constexpr std::size_t kMaxFolderPathUnits = 247;

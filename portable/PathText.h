// Windows paths as strings: joins bounded by the 260-character buffers of the A calls,
// the folder and file name of a path, roots and comparisons.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A path and its terminator must fit the 260-character buffers of the A calls.
inline constexpr std::size_t kPathBufferSize = 260;

// The text after the last backslash of `path`; false when there is no backslash.
bool FileNameOfPath(std::string_view path, std::string_view& name);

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

// The folders from the first one below the root down to `fullPath` itself, in the order
// they must be created.
std::vector<std::string> FolderChain(std::string_view fullPath);

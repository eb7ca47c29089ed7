// Path strings; see PathText.h.
#include "PathText.h"

#include "TextCompare.h"

namespace {

// Only a letter and a colon are checked, so a drive-relative "C:foo" counts as a letter drive too.
bool IsLetterDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Length of the root of a full path: "C:\" 3, "\\server\share\" up to the share's end, 0
// when there is none.
std::size_t RootLength(std::string_view path) {
    // "C:\x" has a root of 3, while "C:x" gets 2: the drive-relative form has no root backslash to
    // keep.
    if (IsLetterDrive(path)) return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        std::size_t server = path.find('\\', 2);
        // "\\server" with no share is all root, so FolderChain finds no folder in it.
        if (server == std::string_view::npos) return path.size();
        std::size_t share = path.find('\\', server + 1);
        // For "\\srv\sh\a" the server's backslash is at 5 and the share's at 8, so the root is 9
        // characters long.
        return share == std::string_view::npos ? path.size() : share + 1;
    }
    return 0;
}

}  // namespace

bool FileNameOfPath(std::string_view path, std::string_view& name) {
    std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) return false;
    name = path.substr(slash + 1);
    return true;
}

bool JoinPath(std::string_view folder, std::string_view name, std::string& out) {
    // An empty folder still gets the separator, so joining "" and "x" gives "\x".
    bool separator = folder.empty() || folder.back() != '\\';
    std::size_t length = folder.size() + (separator ? 1 : 0) + name.size();
    // The + 1 is the terminator, so at most 259 characters fit.
    if (length + 1 > kPathBufferSize) return false;
    std::string joined(folder);
    if (separator) joined += '\\';
    joined += name;
    out = std::move(joined);
    return true;
}

std::string FolderOfPath(std::string_view path) {
    std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) return std::string(path);
    std::string folder(path.substr(0, slash));
    // "C:" alone would mean the current directory of drive C, not its root.
    if (folder.size() == 2 && IsLetterDrive(folder)) folder += '\\';
    return folder;
}

std::string WithoutTrailingBackslash(std::string_view path) {
    bool share = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    // A drive root keeps its backslash ("C:\"); a share root needs none ("\\server\share").
    std::size_t keep = IsLetterDrive(path) ? RootLength(path) : share ? 2 : 1;
    // `keep` is never below 1, so "\\\" is cut only to "\"; "C:\\" stops at 3 ("C:\"), and a
    // drive-relative "C:" keeps 2.
    std::size_t end = path.size();
    while (end > keep && path[end - 1] == '\\') --end;
    return std::string(path.substr(0, end));
}

bool SamePath(std::string_view a, std::string_view b) {
    // An empty path never matches anything, not even another empty path.
    if (a.empty() || b.empty()) return false;
    return EqualFolded(WithoutTrailingBackslash(a), WithoutTrailingBackslash(b));
}

bool IsDriveRoot(std::string_view fullPath) {
    std::string path = WithoutTrailingBackslash(fullPath);
    // With trailing backslashes gone, only "C:" or "C:\" is left of a root; "C:\x" is not a root.
    if (IsLetterDrive(path)) return path.size() == 2 || (path.size() == 3 && path[2] == '\\');
    if (path.size() > 2 && path[0] == '\\' && path[1] == '\\') {
        // "\\srv\sh" is all root and counts; "\\srv\sh\x" does not.
        return RootLength(path) == path.size();
    }
    return false;
}

std::vector<std::string> FolderChain(std::string_view fullPath) {
    std::string path = WithoutTrailingBackslash(fullPath);
    std::vector<std::string> chain;
    // The walk starts after the root: for "C:\a\b" it gives "C:\a" and then "C:\a\b", and a
    // relative path starts at 0.
    std::size_t at = RootLength(path);
    while (at < path.size()) {
        std::size_t next = path.find('\\', at);
        if (next == std::string::npos) next = path.size();
        if (next > at) chain.push_back(path.substr(0, next));  // doubled backslashes add nothing
        at = next + 1;
    }
    return chain;
}

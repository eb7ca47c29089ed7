// Paths, folders and shortcut files of the Favorites store.
#include "FavoritesFiles.h"

#include <algorithm>
#include <vector>

#include "BookmarkPane.h"
#include "ErrorNumbers.h"
#include "FavoritesNames.h"
#include "FileReplace.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ShortcutText.h"
#include "Unique.h"

namespace {

constexpr char kShortcutExtension[] = ".url";

// UTF-16 units of a text in the program's code page: what the platform counts against its
// limits once the A calls have converted the path.
std::size_t UnitsOf(const std::string& text) {
    if (text.empty()) return 0;
    int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0);
    return units > 0 ? static_cast<std::size_t>(units) : text.size();
}

int LastErrorNumber() { return ErrorNumberOf(GetLastError()); }

bool Fail(int* errorNumber, int number) {
    *errorNumber = number;
    return false;
}

// Writes all of `bytes`; false with the system's error (a full disk, say) otherwise.
bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

// Writes and closes `file`; false with the first failure's error number.
bool FinishFile(UniqueFile& file, const std::string& bytes, int* errorNumber) {
    bool ok = WriteAll(file.get(), bytes);
    if (!ok) *errorNumber = LastErrorNumber();
    if (!CloseHandle(file.release()) && ok) {
        ok = false;
        *errorNumber = LastErrorNumber();
    }
    return ok;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 64 * 1024 * 1024) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                      &got, nullptr)) {
            return false;
        }
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

}  // namespace

std::string DiskNameOf(HWND tree, HTREEITEM item) {
    std::string name = GetNodeText(tree, item);
    if (GetNodeKind(tree, item) == Bookmark) name += kShortcutExtension;
    return name;
}

std::string FavoritesPathOf(HTREEITEM item, HWND tree) {
    BookmarkPane* pane = PaneOf(tree);
    std::vector<std::string> names;  // from the item up
    std::string path;
    for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
        int kind = GetNodeKind(tree, at);
        if (kind == Address) continue;
        if (kind == StoreRoot) {
            if (pane) path = pane->storePath;
            break;
        }
        names.push_back(DiskNameOf(tree, at));
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        path += '\\';
        path += *name;
    }
    return path;
}

PathsBelow PathsBelowOf(HWND tree, HTREEITEM item) {
    PathsBelow below;
    // Depth first without recursion: each entry is a node and the length of its path past
    // `item`'s own.
    std::vector<std::pair<HTREEITEM, std::size_t>> pending;
    for (HTREEITEM child = TreeView_GetChild(tree, item); child;
         child = TreeView_GetNextSibling(tree, child)) {
        pending.emplace_back(child, 0);
    }
    while (!pending.empty()) {
        auto [node, base] = pending.back();
        pending.pop_back();
        int kind = GetNodeKind(tree, node);
        if (kind != Folder && kind != Bookmark) continue;
        std::size_t length = base + 1 + UnitsOf(DiskNameOf(tree, node));
        if (kind == Bookmark) {
            below.file = std::max(below.file, length);
            continue;
        }
        below.folder = std::max(below.folder, length);
        for (HTREEITEM child = TreeView_GetChild(tree, node); child;
             child = TreeView_GetNextSibling(tree, child)) {
            pending.emplace_back(child, length);
        }
    }
    return below;
}

int CheckPathLength(const std::string& path, bool folder, const PathsBelow& below) {
    std::size_t units = UnitsOf(path);
    if (units > (folder ? kMaxFolderPathUnits : kMaxFilePathUnits)) return kNameTooLongError;
    if (below.folder && units + below.folder > kMaxFolderPathUnits) return kNameTooLongError;
    if (below.file && units + below.file > kMaxFilePathUnits) return kNameTooLongError;
    return 0;
}

bool CreateFavoritesFolder(int* errorNumber, const std::string& path) {
    if (int tooLong = CheckPathLength(path, true)) return Fail(errorNumber, tooLong);
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    DWORD error = GetLastError();
    // A name that is taken, by a folder or a file, is a refusal rather than a clash of files.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return Fail(errorNumber, kDeniedError);
    }
    return Fail(errorNumber, ErrorNumberOf(error));
}

bool CreateShortcutFile(int* errorNumber, const std::string& address, const std::string& path) {
    if (int tooLong = CheckPathLength(path, false)) return Fail(errorNumber, tooLong);
    std::string bytes;
    if (!InternetShortcutText(address, bytes)) return Fail(errorNumber, kInvalidArgumentError);
    // CREATE_NEW leaves an existing file alone; the name taken by a folder is refused with
    // "access denied", which is then told apart by asking whether the name exists.
    UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
            GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return Fail(errorNumber, kFileExistsError);
        }
        return Fail(errorNumber, ErrorNumberOf(error));
    }
    // A new file replaces nothing: checked writes and a checked close say whether it is
    // whole, without waiting for the disk once per bookmark of a large copy.
    if (FinishFile(file, bytes, errorNumber)) return true;
    // Half a shortcut is worse than none: it would show with a cut address.
    DeleteFileA(path.c_str());
    return false;
}

bool RewriteShortcutFile(int* errorNumber, const std::string& address, const std::string& path) {
    if (HasLineBreak(address)) return Fail(errorNumber, kInvalidArgumentError);
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(errorNumber, LastErrorNumber());
    // Windows refuses to write a read-only file; Wine lets root do it. Respect it everywhere.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        return Fail(errorNumber, kDeniedError);
    }
    std::string oldBytes;
    if (!ReadFileBytes(path, oldBytes)) return Fail(errorNumber, LastErrorNumber());
    std::string bytes;
    if (!RewriteShortcutText(oldBytes, address, bytes)) {
        return Fail(errorNumber, kInvalidArgumentError);
    }

    // It replaces the old file: it is on the disk whole before it does.
    const FileReplaced replaced = ReplaceFileContent(
        path, attributes, [&](const ByteOut& out) { return out(bytes); });
    if (replaced.ok) return true;
    return Fail(errorNumber, ErrorNumberOf(replaced.error == ERROR_SUCCESS ? ERROR_WRITE_FAULT
                                                                           : replaced.error));
}

// The Favorites folder reader: a walk of the directory tree that keeps one open search per
// level on the heap, and the shortcut files' URL values read whole.
#include "FavoritesStore.h"

#include <cstring>
#include <vector>

#include "NodeKind.h"
#include "Nodes.h"
#include "TextCompare.h"
#include "Unique.h"

namespace {

constexpr char kShortcutSection[] = "InternetShortcut";
constexpr char kShortcutKey[] = "URL";
constexpr DWORD kFirstUrlSize = 1024;
// A value longer than this is left out rather than cut.
constexpr DWORD kMaxUrlSize = 64u * 1024 * 1024;

// One directory being read: its open search and the entry it returns next.
struct Level {
    UniqueFind find;
    std::string path;
    NodeRef parent = kNoNode;
    WIN32_FIND_DATAA next{};
    bool hasNext = false;
};

void OpenLevel(Level& level) {
    std::string pattern = level.path + "\\*";
    level.find.reset(FindFirstFileA(pattern.c_str(), &level.next));
    level.hasNext = static_cast<bool>(level.find);
}

bool IsDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

bool ReadShortcutUrl(const std::string& file, std::string& url) {
    // GetPrivateProfileStringA returns size - 1 when the value was cut to the buffer (and
    // also when it fits exactly); grow until the value ends short of the buffer's end.
    DWORD size = kFirstUrlSize;
    for (;;) {
        url.assign(size, '\0');
        DWORD length = GetPrivateProfileStringA(kShortcutSection, kShortcutKey, "", url.data(),
                                                size, file.c_str());
        if (length == 0) return false;
        if (length < size - 1) {
            url.resize(length);
            return true;
        }
        if (size >= kMaxUrlSize) return false;
        size *= 2;
    }
}

void ReadFavoritesFolder(int /*depth*/, const std::string& path, NodeRef parent,
                         FavoritesSink& sink) {
    // The levels of open directories, deepest last. A subdirectory is read completely, and
    // its children sorted, before its parent's search goes on: every level is sorted once,
    // deepest first, exactly as a recursive walk would.
    std::vector<Level> levels;
    levels.emplace_back();
    levels.back().path = path;
    levels.back().parent = parent;
    OpenLevel(levels.back());

    std::string url;
    while (!levels.empty()) {
        if (sink.Stopped()) return;
        Level& level = levels.back();
        if (!level.hasNext) {
            // A directory that could not be searched sorts its (no) children harmlessly.
            sink.SortChildren(level.parent);
            levels.pop_back();
            continue;
        }
        // Every entry counts, the first one included: at a drive root there is no "." entry
        // in front of the real ones.
        WIN32_FIND_DATAA entry = level.next;
        level.hasNext = FindNextFileA(level.find.get(), &level.next) != FALSE;
        const char* name = entry.cFileName;
        if (IsDotOrDotDot(name)) continue;
        std::string full = level.path + "\\" + name;
        const NodeRef levelParent = level.parent;

        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // System directories (the shell's special folders) and dot-directories are
            // never folders of the store, nor is anything inside them.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) continue;
            if (name[0] == '.') continue;
            NodeRef folder = sink.Insert(levelParent, name, Folder);
            if (folder == kNoNode) continue;
            Level child;
            child.path = std::move(full);
            child.parent = folder;
            OpenLevel(child);
            levels.push_back(std::move(child));  // `level` is not used past this point
            continue;
        }

        const char* dot = std::strrchr(name, '.');
        if (!dot || CompareTexts(dot + 1, "URL") != 0) continue;
        if (!ReadShortcutUrl(full, url)) continue;
        NodeRef bookmark =
            sink.Insert(levelParent, std::string_view(name, static_cast<std::size_t>(dot - name)),
                        Bookmark);
        if (bookmark != kNoNode) sink.Insert(bookmark, url, Address);
    }
}

void SortNodeChildren(HWND tree, HTREEITEM parent) {
    TVSORTCB sort{};
    sort.hParent = parent;
    sort.lpfnCompare = CompareNodes;
    sort.lParam = reinterpret_cast<LPARAM>(tree);
    SendMessageA(tree, TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&sort));
}

NodeRef TreeFavoritesSink::Insert(NodeRef parent, std::string_view text, int kind) {
    text_.assign(text.data(), text.size());
    HTREEITEM parentItem = parent == kNoNode ? TVI_ROOT : ItemOf(parent);
    return RefOf(InsertNode(tree_, parentItem, text_.c_str(), kind));
}

void TreeFavoritesSink::SortChildren(NodeRef parent) {
    SortNodeChildren(tree_, parent == kNoNode ? TVI_ROOT : ItemOf(parent));
}

// Load benchmark: generates a Navigator file of 100,000 bookmarks and a Favorites folder of
// 10,000 shortcut files, then times the background load of each into a visible tree window
// against inserting the same nodes on the window's thread with redraw off.
//
// Usage: tavoloadbench [data folder] [--runs N]
// The stores are made in "<data folder>\tavoloadbench" (default: the temporary folder) and
// reused by later runs. The registry entries that point discovery at them are restored at
// the end. Prints medians of N runs (default 3); exits with 1 when a goal is missed, 2 when
// the stores or registry entries cannot be written.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppState.h"
#include "FavoritesStore.h"
#include "NavigatorReader.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "StoreLoading.h"
#include "ProductNames.h"

namespace {

constexpr int kNavigatorTopFolders = 50;
constexpr int kNavigatorSubFolders = 9;   // per top folder: 500 folders in all
constexpr int kNavigatorPerFolder = 200;  // 100,000 bookmarks
constexpr int kFavoritesTopFolders = 50;
constexpr int kFavoritesSubFolders = 9;  // 500 folders
constexpr int kFavoritesPerFolder = 20;  // 10,000 shortcut files
// The exact contents of the marker file. Generation is skipped only when the marker reads back as
// this string.
constexpr char kDataVersion[] = "tavoloadbench data 1";

// The three registry places that main sets or removes for the run; a SavedValue restores each one
// at exit.
constexpr const char* kShellFolders = kShellFoldersKey;
constexpr char kUsers[] = "Software\\Netscape\\Netscape Navigator\\Users";
constexpr char kBookmarkList[] = "Software\\Netscape\\Netscape Navigator\\Bookmark List";

// Milliseconds from the performance counter, with the frequency queried once on the first call.
double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// CREATE_ALWAYS truncates an existing file. The result is true only when every byte was written;
// the close result is not checked.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
              done == bytes.size();
    CloseHandle(file);
    return ok;
}

// Returns an empty string when the file cannot be opened. The string is cut to the bytes actually
// read, so a failed or short read yields fewer bytes, down to none. A missing marker therefore
// never equals kDataVersion.
std::string ReadFileBytes(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    if (!bytes.empty())
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
    bytes.resize(done);
    return bytes;
}

// The same line as the edit bench's Article. `id` names the folder and position, and `n` varies
// the ref value.
std::string NavigatorBookmark(const std::string& id, int n) {
    return "        <DT><A HREF=\"http://www.example.com/articles/" + id +
           "/index.html?ref=" + std::to_string(n * 7919 % 100000) +
           "\" ADD_DATE=\"977000000\" LAST_VISIT=\"977000001\" LAST_MODIFIED=\"977000002\">"
           "Article " +
           id + " &amp; notes</A>\n";
}

// 50 topics, each with 200 bookmarks and 9 subfolders of 200, make 100,000 bookmarks in 500
// folders. A title and heading come before the list.
std::string MakeNavigatorFile() {
    std::string file =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE> Bookmarks</TITLE>\n<H1> Bookmarks</H1>\n"
        "<DL><P>\n";
    int n = 0;
    for (int t = 0; t < kNavigatorTopFolders; ++t) {
        file += "    <DT><H3 ADD_DATE=\"977000000\">Topic " + std::to_string(t) +
                "</H3>\n    <DL><P>\n";
        for (int b = 0; b < kNavigatorPerFolder; ++b) {
            file += NavigatorBookmark(std::to_string(t) + "-" + std::to_string(b), ++n);
        }
        for (int s = 0; s < kNavigatorSubFolders; ++s) {
            std::string id = std::to_string(t) + "." + std::to_string(s);
            file += "        <DT><H3 ADD_DATE=\"977000000\">Subtopic " + id +
                    "</H3>\n        <DL><P>\n";
            for (int b = 0; b < kNavigatorPerFolder; ++b) {
                file += NavigatorBookmark(id + "-" + std::to_string(b), ++n);
            }
            file += "        </DL><P>\n";
        }
        file += "    </DL><P>\n";
    }
    file += "</DL><P>\n";
    return file;
}

// Folders that already exist are accepted and files are overwritten, so a run after an interrupted
// generation can build the store again in place.
bool MakeFavoritesFolder(const std::string& root) {
    if (!CreateDirectoryA(root.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return false;
    }
    int n = 0;
    // `n` is shared by every folder, so the URLs are numbered 1 to 10,000 across the whole store.
    auto fill = [&](const std::string& folder, const std::string& id) {
        for (int b = 0; b < kFavoritesPerFolder; ++b) {
            // The suffix counts down: b = 0 gives "Page 3-20" and b = 19 gives "Page 3-1", so
            // files are created in reverse order of their suffixes.
            std::string name = "Page " + id + "-" + std::to_string(kFavoritesPerFolder - b);
            std::string body = "[InternetShortcut]\r\nURL=http://www.example.com/pages/" + id +
                               "/" + std::to_string(++n) + ".html\r\n";
            if (!WriteFileBytes(folder + "\\" + name + ".url", body)) return false;
        }
        return true;
    };
    for (int t = 0; t < kFavoritesTopFolders; ++t) {
        std::string top = root + "\\Topic " + std::to_string(t);
        if (!CreateDirectoryA(top.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
        if (!fill(top, std::to_string(t))) return false;
        for (int s = 0; s < kFavoritesSubFolders; ++s) {
            std::string id = std::to_string(t) + "." + std::to_string(s);
            std::string sub = top + "\\Subtopic " + id;
            if (!CreateDirectoryA(sub.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
            if (!fill(sub, id)) return false;
        }
    }
    return true;
}

// One registry value set for the run and put back afterwards.
class SavedValue {
public:
    // Reads the value's current type and bytes, first asking for the size with no buffer. `had_`
    // stays false when the key or value is missing. `key` and `name` are kept as pointers, so they
    // must outlive the object.
    SavedValue(HKEY root, const char* key, const char* name) : root_(root), key_(key), name_(name) {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(root_, key_, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return;
        DWORD size = 0;
        if (RegQueryValueExA(handle, name_, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
            bytes_.resize(size);
            RegQueryValueExA(handle, name_, nullptr, &type_, reinterpret_cast<BYTE*>(bytes_.data()),
                             &size);
            had_ = true;
        }
        RegCloseKey(handle);
    }
    // Writes the saved value back, or deletes the value when there was none before. Because main's
    // objects are locals, this also runs on main's early return after a failed Set.
    ~SavedValue() {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(root_, key_, 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS) return;
        if (had_) {
            RegSetValueExA(handle, name_, 0, type_, reinterpret_cast<const BYTE*>(bytes_.data()),
                           static_cast<DWORD>(bytes_.size()));
        } else {
            RegDeleteValueA(handle, name_);
        }
        RegCloseKey(handle);
    }
    // Copying is disabled so that each value is restored only once.
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

    // Creates the key if needed and stores a REG_SZ whose size includes the terminating null,
    // which is why it is value.size() + 1.
    bool Set(const std::string& value) {
        HKEY handle = nullptr;
        if (RegCreateKeyExA(root_, key_, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        bool ok =
            RegSetValueExA(handle, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(handle);
        return ok;
    }
    // Deletes the value for the run only; the destructor still puts back any earlier value.
    void Remove() {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(root_, key_, 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS) return;
        RegDeleteValueA(handle, name_);
        RegCloseKey(handle);
    }

private:
    HKEY root_;
    const char* key_;
    const char* name_;
    bool had_ = false;
    DWORD type_ = 0;
    std::string bytes_;
};

// The window: a visible tree in the panes' style with an image list of ten 16 x 16 images,
// passing the loaders' batches on as the pane window does, and counting what it sees.
struct Stats {
    // Counts load messages the window handled. Reset before each load.
    int batches = 0;
    int paints = 0;
    double paintMs = 0;
    // The slowest single batch shows the longest stretch the thread could not handle input.
    double longestBatch = 0;  // ms the window's thread spent on one batch
};
// Globals, because the window procedure cannot be handed this state; TimeLoad resets `stats`.
Stats stats;
WNDPROC treeClassProc = nullptr;
BookmarkPane pane{};

// Subclass procedure. Load messages go to HandleLoadMessage and are timed, paints are timed
// through the original tree procedure, and all other messages are forwarded to it unchanged.
LRESULT CALLBACK BenchTreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kLoadMessage) {
        double start = Now();
        LRESULT result = HandleLoadMessage(tree, wParam, lParam);
        ++stats.batches;
        stats.longestBatch = std::max(stats.longestBatch, Now() - start);
        return result;
    }
    if (message == WM_PAINT) {
        ++stats.paints;
        double start = Now();
        LRESULT r = CallWindowProcA(treeClassProc, tree, message, wParam, lParam);
        stats.paintMs += Now() - start;
        return r;
    }
    return CallWindowProcA(treeClassProc, tree, message, wParam, lParam);
}

// Drains the queue, checks `done`, then waits up to 5 ms for new input. This way `done` is checked
// after each drain, and the thread neither spins nor sleeps past a message.
void Pump(const std::function<bool()>& done) {
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Deleting TVI_ROOT removes every item. With redraw off during the delete and one repaint
// afterwards, clearing stays out of the next timing.
void Clear(HWND tree) {
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteItem(tree, TVI_ROOT);
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(tree);
}

// The nodes of a store, recorded once so the baseline inserts exactly what a load does.
class RecordingSink final : public FavoritesSink {
public:
    // `kind` is -1 for a sort; otherwise `node` is the number that Insert handed out.
    struct Operation {
        NodeRef parent;
        NodeRef node;
        std::string text;
        int kind;  // -1: sort the parent's children
    };
    // Numbers nodes 1, 2, 3 and so on in the order inserted, and returns that number as the node.
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override {
        operations.push_back({parent, ++inserted, std::string(text), kind});
        return static_cast<NodeRef>(inserted);
    }
    // A sort is recorded in order among the inserts, with node 0.
    void SortChildren(NodeRef parent) override { operations.push_back({parent, 0, {}, -1}); }
    std::vector<Operation> operations;
    std::size_t inserted = 0;
};

// Counts inserts only; recorded sorts have a negative kind.
std::size_t CountNodes(const RecordingSink& recorded) {
    std::size_t n = 0;
    for (const auto& operation : recorded.operations) n += operation.kind >= 0;
    return n;
}

// Items are indexed by their recorded number, so the vector has one slot more than the count. A
// parent of 0 replays at the tree's root. Each parent was returned before any child named it, so
// its slot is filled by then. Timing starts after Clear and includes one final repaint.
double Replay(HWND tree, const RecordingSink& recorded) {
    Clear(tree);
    double start = Now();
    std::vector<HTREEITEM> items(recorded.inserted + 1);
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    for (const auto& operation : recorded.operations) {
        HTREEITEM parent = operation.parent ? items[operation.parent] : TVI_ROOT;
        if (operation.kind < 0) {
            SortNodeChildren(tree, parent);
        } else {
            items[operation.node] =
                InsertNode(tree, parent, operation.text.c_str(), operation.kind);
        }
    }
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree, nullptr, FALSE);
    UpdateWindow(tree);
    return Now() - start;
}

// Every directory searched, every shortcut file's URL read: the disk work of a Favorites
// load without any tree.
double BareWalk(const std::string& root, std::size_t& shortcuts) {
    // GetPrivateProfileStringA returns the number of characters copied. Only files with a
    // non-empty URL, of up to 1,023 characters, are counted as shortcuts.
    double start = Now();
    std::vector<std::string> pending{root};
    std::vector<char> url(1024);
    shortcuts = 0;
    while (!pending.empty()) {
        std::string folder = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                pending.push_back(full);
            } else if (GetPrivateProfileStringA("InternetShortcut", "URL", "", url.data(),
                                                static_cast<DWORD>(url.size()), full.c_str())) {
                ++shortcuts;
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    return Now() - start;
}

struct LoadResult {
    double ms;
    Stats stats;
    unsigned items;
};

// The load counts as finished only when the tree has a selected item and IsBusy reports false, and
// messages are pumped until then. The returned statistics are this load's alone, since they are
// reset first.
LoadResult TimeLoad(HWND tree) {
    Clear(tree);
    stats = Stats{};
    double start = Now();
    StartStoreLoad(&pane);
    Pump([&] { return TreeView_GetSelection(tree) != nullptr && !IsBusy(); });
    double ms = Now() - start;
    return {ms, stats, TreeView_GetCount(tree)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Measured {
    std::vector<double> load, baseline;
    // The result of the last run, used for the item count and batch figures.
    LoadResult last{};
};

void PrintRow(const char* what, const std::vector<double>& times) {
    std::printf("  %-36s median %8.1f ms   min %8.1f ms\n", what, Median(times),
                *std::min_element(times.begin(), times.end()));
}

void PrintBatches(const Stats& last) {
    std::printf(
        "  last load: %d batch messages, longest %.1f ms on the window's thread; "
        "%d paints, %.1f ms painting\n",
        last.batches, last.longestBatch, last.paints, last.paintMs);
}

}  // namespace

// "--runs N" sets the run count, at least 1. Any other argument is taken as the data folder, and
// the last one given wins.
int main(int argc, char** argv) {
    std::string base;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            base = argv[i];
        }
    }
    if (base.empty()) {
        char temp[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, temp);
        base = temp;
    }
    while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    const std::string data = base + "\\tavoloadbench";
    const std::string navigatorFile = data + "\\bookmark.htm";
    const std::string favoritesFolder = data + "\\Favorites";
    const std::string marker = data + "\\complete.txt";

    // The marker is written only after both stores, so an interrupted generation leaves no
    // matching marker and the next run generates again.
    if (ReadFileBytes(marker) != kDataVersion) {
        std::printf("generating the stores in %s ...\n", data.c_str());
        std::fflush(stdout);
        double start = Now();
        CreateDirectoryA(data.c_str(), nullptr);
        if (!WriteFileBytes(navigatorFile, MakeNavigatorFile()) ||
            !MakeFavoritesFolder(favoritesFolder) || !WriteFileBytes(marker, kDataVersion)) {
            std::fprintf(stderr, "cannot write the stores in %s\n", data.c_str());
            return 2;
        }
        std::printf("generated in %.0f ms\n", Now() - start);
    } else {
        std::printf("reusing the stores in %s\n", data.c_str());
    }

    // Each value is saved before it changes. Destruction in reverse order restores the bookmark
    // file location first and the Favorites folder last.
    SavedValue favoritesValue(HKEY_CURRENT_USER, kShellFolders, "Favorites");
    SavedValue currentUser(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser");
    SavedValue fileLocation(HKEY_CURRENT_USER, kBookmarkList, "File Location");
    if (!favoritesValue.Set(favoritesFolder) || !fileLocation.Set(navigatorFile)) {
        std::fprintf(stderr, "cannot set the registry entries\n");
        return 2;
    }
    // The CurrentUser value is absent for the run and put back when `currentUser` is destroyed.
    currentUser.Remove();

    InitCommonControls();
    app.instance = GetModuleHandleA(nullptr);
    HWND frame = CreateWindowExA(0, "STATIC", "tavoloadbench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                                 20, 420, 700, nullptr, nullptr, app.instance, nullptr);
    HWND tree = CreateWindowExA(
        WS_EX_ACCEPTFILES, WC_TREEVIEWA, "",
        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, 0,
        0, 400, 660, frame, nullptr, app.instance, nullptr);
    // Ten 16 x 16 images come from one 160 x 16 bitmap of 4 bits with no mask and undefined
    // contents.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR4 | ILC_MASK, 10, 0);
    HBITMAP blank = CreateBitmap(16 * 10, 16, 1, 4, nullptr);
    ImageList_Add(images, blank, nullptr);
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    pane.tree = tree;
    pane.side = SideLeft;
    // The pane is stored in the tree's user data. The tree is then subclassed, and its previous
    // procedure is kept for BenchTreeProc to forward to.
    SetWindowLongPtrA(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pane));
    treeClassProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BenchTreeProc)));
    UpdateWindow(frame);

    // The same nodes, recorded once.
    RecordingSink navigatorNodes;
    double parseStart = Now();
    // Parsing is timed once, outside the runs, to show the file's share of a load.
    ReadNavigatorFile(ReadFileBytes(navigatorFile), navigatorNodes);
    double parseMs = Now() - parseStart;
    RecordingSink favoritesNodes;
    // The Favorites root is recorded first, so the folder's nodes hang under it exactly as in a
    // load.
    NodeRef favoritesRoot = favoritesNodes.Insert(kNoNode, kFavoritesRootText, StoreRoot);
    ReadFavoritesFolder(0, favoritesFolder, favoritesRoot, favoritesNodes);
    std::size_t shortcuts = 0;
    BareWalk(favoritesFolder, shortcuts);  // also warms the file cache

    Measured navigator, favorites;
    std::vector<double> walks;
    // Each run times a Navigator load and its replay, then a Favorites load, its replay and a bare
    // walk. Each load and replay clears the tree first.
    for (int run = 0; run < runs; ++run) {
        pane.storeKind = StoreNavigator;
        navigator.last = TimeLoad(tree);
        navigator.load.push_back(navigator.last.ms);
        navigator.baseline.push_back(Replay(tree, navigatorNodes));

        pane.storeKind = StoreFavorites;
        favorites.last = TimeLoad(tree);
        favorites.load.push_back(favorites.last.ms);
        favorites.baseline.push_back(Replay(tree, favoritesNodes));
        walks.push_back(BareWalk(favoritesFolder, shortcuts));
    }

    std::printf(
        "\nNavigator store: %zu nodes (%u in the tree after a load); reading and "
        "parsing the file alone %.1f ms\n",
        CountNodes(navigatorNodes), navigator.last.items, parseMs);
    PrintRow("load (StartStoreLoad to its end)", navigator.load);
    PrintRow("baseline (same inserts, UI thread)", navigator.baseline);
    PrintBatches(navigator.last.stats);
    const double navigatorRatio = Median(navigator.load) / Median(navigator.baseline);
    const bool navigatorMet = navigatorRatio <= 3.0;
    std::printf("  load / baseline = %.2f; goal <= 3: %s\n", navigatorRatio,
                navigatorMet ? "met" : "MISSED");

    std::printf(
        "\nFavorites store: %zu nodes (%u in the tree after a load), %zu shortcut "
        "files\n",
        CountNodes(favoritesNodes), favorites.last.items, shortcuts);
    PrintRow("load (StartStoreLoad to its end)", favorites.load);
    PrintRow("baseline (same inserts and sorts)", favorites.baseline);
    PrintRow("bare walk (searches and URL reads)", walks);
    PrintBatches(favorites.last.stats);
    // The Favorites load is measured against the inserts plus the disk walk. For example, 600 ms
    // over 150 + 100 ms gives 2.40, which meets the goal.
    const double favoritesRatio =
        Median(favorites.load) / (Median(favorites.baseline) + Median(walks));
    const bool favoritesMet = favoritesRatio <= 3.0;
    std::printf("  load / (baseline + walk) = %.2f; goal <= 3: %s\n", favoritesRatio,
                favoritesMet ? "met" : "MISSED");

    // Destroying the frame also destroys the tree, so the image list and bitmap are released after
    // nothing uses them.
    DestroyWindow(frame);
    ImageList_Destroy(images);
    DeleteObject(blank);
    return navigatorMet && favoritesMet ? 0 : 1;
}

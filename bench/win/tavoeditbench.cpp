// Editing benchmark, under Wine, through the real main window on stores in a scratch folder:
//   copy    a Navigator folder of 10,000 bookmarks in 500 folders copied into the Favorites
//           pane (CopyItemToPane) against making the same folders and shortcut files with
//           plain file calls; goal <= 2
//   rename  a bookmark renamed in a 100,000-bookmark Navigator store (the label edit ends,
//           the tree is walked through the control and written) against the portable writer
//           writing the same tree from memory to a file the same way; goal <= 3
// Both print where the time goes. Medians of N runs (default 3).
//
// Usage: tavoeditbench [--runs N]
// Exits with 1 when a goal is missed, 2 when an operation fails.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "CopyMove.h"
#include "FavoritesFiles.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorWriter.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ShortcutText.h"
#include "TestSupport.h"

namespace {

constexpr int kShelves = 500;          // folders of the copied folder
constexpr int kBooksPerShelf = 20;     // 10,000 bookmarks
constexpr int kTopics = 50;            // the renamed store: 50 folders of 200 bookmarks,
constexpr int kSubtopics = 9;          // each with 9 subfolders of 200 more: 100,000
constexpr int kArticlesPerFolder = 200;
// Five minutes, the limit given to WaitUntilLoaded in both benches before a bench gives up with 2.
constexpr DWORD kLoadTimeoutMs = 300000;

// Milliseconds from the performance counter; the frequency is queried once, on the first call,
// through a function-local static. For example, a counter of 30,000,000 at a frequency of
// 10,000,000 gives 3,000 ms.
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

// Elapsed milliseconds around one call of `work`, by the same clock as Now.
double Time(const std::function<void()>& work) {
    double start = Now();
    work();
    return Now() - start;
}

// Takes a copy so that sorting leaves the caller's samples alone. With an even count it picks the
// upper of the two middle values: four samples give index 2. The vector must not be empty; main
// keeps runs at one or more.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The label is left-aligned in 58 columns, followed by the median and the smallest sample; `times`
// must not be empty.
void PrintRow(const char* what, const std::vector<double>& times) {
    std::printf("  %-58s median %8.1f ms   min %8.1f ms\n", what, Median(times),
                *std::min_element(times.begin(), times.end()));
}

// Removes a folder with everything in it, without recursion.
void RemoveTree(const std::string& root) {
    // `pending` is a stack of folders still to list, and `folders` records every folder in the
    // order it was found, so each parent comes before its children.
    std::vector<std::string> pending{root}, folders;
    while (!pending.empty()) {
        std::string folder = pending.back();
        pending.pop_back();
        folders.push_back(folder);
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
        // A folder that cannot be listed stays in `folders`, so its removal is still tried.
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            std::string name = entry.cFileName;
            // Skipping the entries for the folder itself and its parent keeps the walk from
            // pushing them and never ending.
            if (name == "." || name == "..") continue;
            std::string full = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                pending.push_back(full);
            } else {
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    // Reverse order removes children before parents, so each folder is already empty when
    // RemoveDirectoryA reaches it.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        RemoveDirectoryA(folder->c_str());
    }
}

// Counts the files at any depth below `root`, leaving folders out. BenchCopy checks the result
// against exactly 10,000, so the 500 shelf folders do not inflate it.
std::size_t CountFiles(const std::string& root) {
    std::size_t files = 0;
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        std::string folder = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                pending.push_back(folder + "\\" + name);
            } else {
                ++files;
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    return files;
}

// The tree window of the pane that PaneOfStore gives for each store.
HWND NavigatorTree() { return PaneOfStore(StoreNavigator)->tree; }
HWND FavoritesTree() { return PaneOfStore(StoreFavorites)->tree; }

// Prints the text of every caught box to stderr and reports whether any were caught. The list is
// not cleared here, so each later check keeps failing once a box has been seen.
bool Failed(const MessageBoxCatcher& boxes) {
    for (const auto& box : boxes.boxes()) {
        std::fprintf(stderr, "message box: %s\n", box.text.c_str());
    }
    return !boxes.boxes().empty();
}

// ---- copy ----------------------------------------------------------------------------------

std::string ShelfName(int shelf) { return "Shelf " + std::to_string(shelf); }
// For example, shelf 3 and book 7 give "Book 3.7". Titles are distinct across the whole folder,
// which PlainCopy needs because its file names come from them and CREATE_NEW refuses an existing
// file.
std::string BookTitle(int shelf, int book) {
    return "Book " + std::to_string(shelf) + "." + std::to_string(book);
}
// Shelf 1 and book 2 give (31 + 2) * 7919 = 261,327, which leaves ref=61327 after the remainder.
// The largest product, (499 * 31 + 19) * 7919 = 122,649,472, still fits in an int.
std::string BookAddress(int shelf, int book) {
    return "http://www.example.com/library/shelf" + std::to_string(shelf) + "/book" +
           std::to_string(book) + ".html?ref=" + std::to_string((shelf * 31 + book) * 7919 % 100000);
}

// A bookmark file whose root holds one folder, "Library", with 500 shelf folders of 20 bookmarks
// each. BenchCopy hands it to the window as the Navigator store and copies that one folder by
// name.
std::string LibraryFile() {
    std::string file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                       "    <DT><H3 ADD_DATE=\"1\">Library</H3>\n    <DL><p>\n";
    for (int shelf = 0; shelf < kShelves; ++shelf) {
        file += "        <DT><H3 ADD_DATE=\"1\">" + ShelfName(shelf) + "</H3>\n        <DL><p>\n";
        for (int book = 0; book < kBooksPerShelf; ++book) {
            file += "            <DT><A HREF=\"" + BookAddress(shelf, book) + "\" ADD_DATE=\"1\">" +
                    BookTitle(shelf, book) + "</A>\n";
        }
        file += "        </DL><p>\n";
    }
    file += "    </DL><p>\n</DL><p>\n";
    return file;
}

// The same folders and shortcut files (the same bytes) with plain file calls; `flush`
// also flushes each file before closing it, as the organizer does.
bool PlainCopy(const std::string& under, bool flush) {
    // CreateDirectoryA fails when Library already exists, so the caller has to remove it between
    // runs.
    const std::string library = under + "\\Library";
    if (!CreateDirectoryA(library.c_str(), nullptr)) return false;
    // One buffer is reused for each file's contents.
    std::string bytes;
    for (int shelf = 0; shelf < kShelves; ++shelf) {
        const std::string folder = library + "\\" + ShelfName(shelf);
        if (!CreateDirectoryA(folder.c_str(), nullptr)) return false;
        for (int book = 0; book < kBooksPerShelf; ++book) {
            const std::string path = folder + "\\" + BookTitle(shelf, book) + ".url";
            InternetShortcutText(BookAddress(shelf, book), bytes);
            // CREATE_NEW makes a duplicate path end the copy with false instead of overwriting a
            // file.
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) return false;
            DWORD done = 0;
            // The write counts only when every byte went out and, when `flush` is set, the flush
            // also succeeded.
            bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done,
                                nullptr) &&
                      done == bytes.size() && (!flush || FlushFileBuffers(file));
            // The handle is closed even after a failed write, and a failed close fails the copy as
            // well.
            if (!CloseHandle(file) || !ok) return false;
        }
    }
    return true;
}

// The same folders and files made by the organizer's own store calls, no tree.
bool StoreCallsCopy(const std::string& under) {
    // Makes the same paths as PlainCopy through CreateFavoritesFolder and CreateShortcutFile, so
    // the row isolates those calls from the tree. `error` is handed to each call; it is not read
    // here.
    int error = 0;
    const std::string library = under + "\\Library";
    if (!CreateFavoritesFolder(&error, library)) return false;
    for (int shelf = 0; shelf < kShelves; ++shelf) {
        const std::string folder = library + "\\" + ShelfName(shelf);
        if (!CreateFavoritesFolder(&error, folder)) return false;
        for (int book = 0; book < kBooksPerShelf; ++book) {
            const std::string path = folder + "\\" + BookTitle(shelf, book) + ".url";
            if (!CreateShortcutFile(&error, BookAddress(shelf, book), path)) return false;
        }
    }
    return true;
}

// Each vector gets one sample in milliseconds per run. `copy` is the measured operation, and
// `plain` is the baseline for the goal.
struct CopyTimes {
    std::vector<double> copy, plain, plainFlushed, storeCalls, treeOnly;
};

// Returns 0 when every operation succeeded, with `met` set to whether the copy stays within twice
// the plain baseline. Returns 2 as soon as any load, copy or check fails.
int BenchCopy(int runs, bool& met) {
    std::printf("copy: a Navigator folder of %d bookmarks in %d folders into the Favorites pane\n",
                kShelves * kBooksPerShelf, kShelves);
    std::fflush(stdout);
    OrganizerWindow organizer({}, LibraryFile(), 10 * 60 * 1000);
    if (!organizer.WaitUntilLoaded(kLoadTimeoutMs)) {
        std::fprintf(stderr, "the stores did not load\n");
        return 2;
    }
    HWND nav = NavigatorTree();
    HWND fav = FavoritesTree();
    // The folder to copy is looked up by name among the children of the Navigator tree's root
    // item.
    HTREEITEM library = ChildNamed(nav, TreeView_GetRoot(nav), "Library");
    HTREEITEM favRoot = TreeView_GetRoot(fav);
    // The plain and store-call copies go to a folder of their own beside the stores; the pane's
    // copy lands in the Favorites folder.
    const std::string plainFolder = organizer.folder() / "plain";
    const std::string copied = organizer.favoritesPath() + "\\Library";
    // CreateDirectoryA also fails when the plain folder already exists.
    if (!library || !favRoot || !CreateDirectoryA(plainFolder.c_str(), nullptr)) return 2;

    CopyTimes times;
    MessageBoxCatcher boxes;
    for (int run = 0; run < runs; ++run) {
        HTREEITEM made = nullptr;
        times.copy.push_back(Time([&] {
            // The copy goes in as the first child of the Favorites root. UpdateWindow forces the
            // pending paint inside the timing, so drawing is counted.
            made = CopyItemToPane(0, TVI_FIRST, library, nav, favRoot, fav);
            UpdateWindow(fav);
        }));
        // The check runs outside the timed call, so counting the files costs the copy nothing.
        const std::size_t files = CountFiles(copied);
        if (!made || Failed(boxes) || files != static_cast<std::size_t>(kShelves * kBooksPerShelf)) {
            std::fprintf(stderr, "the copy failed (%zu shortcut files made)\n", files);
            return 2;
        }
        // Removing the new item and its files returns each run to the same empty Favorites state.
        TreeView_DeleteItem(fav, made);
        RemoveTree(copied);

        // Both baselines are timed every run. Library is removed after each one, so the next
        // CreateDirectoryA finds no folder in its way.
        for (bool flush : {false, true}) {
            bool ok = false;
            (flush ? times.plainFlushed : times.plain)
                .push_back(Time([&] { ok = PlainCopy(plainFolder, flush); }));
            RemoveTree(plainFolder + "\\Library");
            if (!ok) {
                std::fprintf(stderr, "the plain file calls failed\n");
                return 2;
            }
        }

        {
            // The store calls write into the same plain folder, which is emptied again afterwards.
            bool ok = false;
            times.storeCalls.push_back(Time([&] { ok = StoreCallsCopy(plainFolder); }));
            RemoveTree(plainFolder + "\\Library");
            if (!ok) {
                std::fprintf(stderr, "the store calls failed\n");
                return 2;
            }
        }

        // The same items into the same tree, redraw off as the copy has it, no files.
        times.treeOnly.push_back(Time([&] {
            // Redraw is turned off around the inserts, then the whole tree is invalidated and
            // painted once, so the row includes one full repaint.
            SendMessageA(fav, WM_SETREDRAW, FALSE, 0);
            made = CopyTreeItems(0, TVI_FIRST, library, nav, favRoot, fav);
            SendMessageA(fav, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(fav, nullptr, TRUE);
            UpdateWindow(fav);
        }));
        // `made` now holds the tree-only copy, which is deleted so the next run's pane copy starts
        // from the same tree.
        if (!made) return 2;
        TreeView_DeleteItem(fav, made);
    }

    PrintRow("CopyItemToPane (folders, shortcut files, items)", times.copy);
    PrintRow("baseline: plain CreateDirectory/CreateFile/WriteFile", times.plain);
    PrintRow("where it goes: the same with FlushFileBuffers", times.plainFlushed);
    PrintRow("where it goes: CreateFavoritesFolder/CreateShortcutFile", times.storeCalls);
    PrintRow("where it goes: the tree items alone", times.treeOnly);
    // The goal is set against the unflushed baseline. For example, a copy median of 900 ms over a
    // plain median of 500 ms gives 1.80, which meets it.
    const double ratio = Median(times.copy) / Median(times.plain);
    met = ratio <= 2.0;
    std::printf("  copy / baseline = %.2f; goal <= 2: %s\n\n", ratio, met ? "met" : "MISSED");
    return 0;
}

// ---- rename --------------------------------------------------------------------------------

std::string Article(const std::string& id, int n) {
    // `id` has the form "3-17" or "3.4-17", and `n` varies the ref value in the same way as
    // BookAddress. Every title carries an escaped ampersand entity.
    return "        <DT><A HREF=\"http://www.example.com/articles/" + id + "/index.html?ref=" +
           std::to_string(n * 7919 % 100000) +
           "\" ADD_DATE=\"977000000\" LAST_VISIT=\"977000001\" LAST_MODIFIED=\"977000002\">"
           "Article " + id + " &amp; notes</A>\n";
}

// 50 topics, each with 200 bookmarks followed by 9 subfolders of 200, make 50 * (1 + 9) * 200 =
// 100,000 bookmarks in 500 folders. Because each topic's bookmarks come before its subfolders, the
// first child of "Topic 0" is a bookmark.
std::string LargeFile() {
    std::string file = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    int n = 0;
    for (int t = 0; t < kTopics; ++t) {
        file += "    <DT><H3 ADD_DATE=\"977000000\">Topic " + std::to_string(t) +
                "</H3>\n    <DL><p>\n";
        for (int a = 0; a < kArticlesPerFolder; ++a) {
            file += Article(std::to_string(t) + "-" + std::to_string(a), ++n);
        }
        for (int s = 0; s < kSubtopics; ++s) {
            std::string id = std::to_string(t) + "." + std::to_string(s);
            file += "        <DT><H3 ADD_DATE=\"977000000\">Subtopic " + id +
                    "</H3>\n        <DL><p>\n";
            for (int a = 0; a < kArticlesPerFolder; ++a) {
                file += Article(id + "-" + std::to_string(a), ++n);
            }
            file += "        </DL><p>\n";
        }
        file += "    </DL><p>\n";
    }
    file += "</DL><p>\n";
    return file;
}

// Writes what `write` produces to `path` as the store save does: a temporary file beside
// it, written in the writer's chunks, flushed, closed, then put in its place.
bool WriteLikeTheSave(const std::string& path, const std::function<bool(const ByteOut&)>& write) {
    // The folder is everything before the last backslash; a path with no backslash is taken whole.
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    char temporary[MAX_PATH + 16] = "";
    // With 0 as the unique value, GetTempFileNameA creates an empty file with a new name in that
    // folder. The buffer must hold at least MAX_PATH characters.
    if (!GetTempFileNameA(folder.c_str(), "tvb", 0, temporary)) return false;
    // CREATE_ALWAYS opens the empty file just created.
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Adapts the handle to the writer's byte sink. A chunk fails on any short write, which makes
    // `write` return false.
    auto out = [&](std::string_view bytes) {
        DWORD done = 0;
        return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
               done == bytes.size();
    };
    // The flush runs only when the whole write succeeded.
    bool ok = write(out) && FlushFileBuffers(file);
    // The handle is closed in every case, and `ok` stays false after an earlier failure.
    ok = CloseHandle(file) && ok;
    // The temporary file replaces the target in one move, and MOVEFILE_WRITE_THROUGH makes the
    // call return only once the move is on disk.
    return ok && MoveFileExA(temporary, path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Microseconds one TVM_GETITEMA of `item`'s kind takes, over `count` calls. Wine's tree
// checks every item handle it is given by searching its list of all items in the order they
// were inserted, so the cost depends on where in that list the item is.
double MessageMicroseconds(HWND tree, HTREEITEM item, int count) {
    // Only the image index is asked for, so each call does little beyond finding the item.
    // Milliseconds times 1,000 divided by `count` gives microseconds: 2,000 calls in 3 ms give 1.5
    // us.
    TVITEMA data{};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    double start = Now();
    for (int i = 0; i < count; ++i) SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return (Now() - start) * 1000.0 / count;
}

// The last item in the tree's own order: the last child, all the way down.
HTREEITEM LastItem(HWND tree) {
    // Starts at the first top-level item and, at each level, takes the last child until it reaches
    // an item with none.
    HTREEITEM item = TreeView_GetRoot(tree);
    for (;;) {
        HTREEITEM child = TreeView_GetChild(tree, item);
        if (!child) return item;
        while (HTREEITEM next = TreeView_GetNextSibling(tree, child)) child = next;
        item = child;
    }
}

// One millisecond sample per run, except `controlToNothing`, which gets one sample in the first
// run only.
struct RenameTimes {
    std::vector<double> rename, baseline, controlToNothing, memoryToNothing, fileOnly;
};

// Returns 0 with `met` set to whether the rename stays within three times the baseline, or 2 when
// loading, renaming or writing fails.
int BenchRename(int runs, bool& met) {
    const std::string bytes = LargeFile();
    std::printf("rename: a bookmark in a Navigator store of %d bookmarks (%.1f MB)\n",
                kTopics * (1 + kSubtopics) * kArticlesPerFolder, bytes.size() / 1048576.0);
    std::fflush(stdout);
    // The same bytes parsed into memory, so the baseline writes the same tree without the control.
    MemTree memory;
    ReadNavigatorFile(bytes, memory);

    // The printed load time covers building the window and waiting for the stores.
    double loadStart = Now();
    OrganizerWindow organizer({}, bytes, 10 * 60 * 1000);
    if (!organizer.WaitUntilLoaded(kLoadTimeoutMs)) {
        std::fprintf(stderr, "the stores did not load\n");
        return 2;
    }
    std::printf("  (loaded into the pane in %.0f ms: %u items)\n", Now() - loadStart,
                TreeView_GetCount(NavigatorTree()));
    HWND nav = NavigatorTree();
    HTREEITEM topic = ChildNamed(nav, TreeView_GetRoot(nav), "Topic 0");
    // By LargeFile's layout this is the first bookmark of the first topic.
    HTREEITEM item = topic ? TreeView_GetChild(nav, topic) : nullptr;
    const std::string baselineFile = organizer.folder() / "baseline.htm";
    if (!item) return 2;

    RenameTimes times;
    MessageBoxCatcher boxes;
    const NodeRef memoryRoot = memory.FirstChild(kNoNode);
    // Filled once, before any run, so the file-only row writes exactly one save's bytes.
    std::string written;  // the bytes of one save, for the file-only row
    WriteNavigatorFile(memory, memoryRoot, NavigatorEncoding{}, [&](std::string_view chunk) {
        written.append(chunk);
        return true;
    });
    // A sink that drops every chunk and returns true, so the writer runs to its end with no file
    // at all.
    auto nothing = [](std::string_view) { return true; };

    for (int run = 0; run < runs; ++run) {
        // A different label in each run keeps the file check from passing on an earlier run's
        // name.
        const std::string label = "Renamed " + std::to_string(run);
        // Starts a label edit on the bookmark; without an edit control there is nothing to end, so
        // the bench fails.
        SendMessageA(nav, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
        HWND edit = TreeView_GetEditControl(nav);
        if (!edit) return 2;
        SetWindowTextA(edit, label.c_str());
        // Only the end of the edit is timed; FALSE keeps the new text instead of cancelling it.
        // The checks that follow show that the file was written within this call.
        times.rename.push_back(Time([&] { TreeView_EndEditLabelNow(nav, FALSE); }));
        // The rename must raise no message box, show the new label in the tree and appear in the
        // Navigator file on disk.
        if (Failed(boxes) || GetNodeText(nav, item) != label ||
            ReadWholeFile(organizer.navigatorPath()).find(label) == std::string::npos) {
            std::fprintf(stderr, "the rename did not reach the file\n");
            return 2;
        }

        bool ok = false;
        // The MemTree still has the original titles, so the baseline differs from the saved file
        // only by one label.
        times.baseline.push_back(Time([&] {
            ok = WriteLikeTheSave(baselineFile, [&](const ByteOut& out) {
                return WriteNavigatorFile(memory, memoryRoot, NavigatorEncoding{}, out);
            });
        }));
        if (!ok) return 2;
        // As long as the save itself: once is enough to show where its time goes.
        if (run == 0) {
            times.controlToNothing.push_back(Time([&] {
                // TreeSource presents the Navigator tree to the same writer that the baseline runs
                // over the MemTree.
                TreeSource source(nav);
                WriteNavigatorFile(source, source.FirstChild(kNoNode), NavigatorEncoding{}, nothing);
            }));
        }
        times.memoryToNothing.push_back(
            Time([&] { WriteNavigatorFile(memory, memoryRoot, NavigatorEncoding{}, nothing); }));
        times.fileOnly.push_back(Time([&] {
            ok = WriteLikeTheSave(baselineFile, [&](const ByteOut& out) {
                // Sends the saved bytes in chunks of 65,536, and substr shortens the last one:
                // 100,000 bytes go out as 65,536 and then 34,464.
                for (std::size_t at = 0; at < written.size(); at += 64 * 1024) {
                    if (!out(std::string_view(written).substr(at, 64 * 1024))) return false;
                }
                return true;
            });
        }));
        if (!ok) return 2;
    }

    PrintRow("rename (end of the label edit, save included)", times.rename);
    PrintRow("baseline: WriteNavigatorFile from a MemTree to a file", times.baseline);
    PrintRow("where it goes: the writer over the control, no file (once)",
             times.controlToNothing);
    PrintRow("where it goes: the writer over the MemTree, no file", times.memoryToNothing);
    PrintRow("where it goes: the file alone (same bytes and steps)", times.fileOnly);
    // The last item gets a tenth as many calls because, as explained above, each call on it can
    // cost far more.
    std::printf("  one TVM_GETITEM: %.1f us on the first item loaded, %.1f us on the last"
                " (%u items)\n",
                MessageMicroseconds(nav, TreeView_GetRoot(nav), 2000),
                MessageMicroseconds(nav, LastItem(nav), 200), TreeView_GetCount(nav));
    // For example, a rename median of 1,200 ms over a baseline median of 500 ms gives 2.40, which
    // meets the goal.
    const double ratio = Median(times.rename) / Median(times.baseline);
    met = ratio <= 3.0;
    std::printf("  rename / baseline = %.2f; goal <= 3: %s\n", ratio, met ? "met" : "MISSED");
    return 0;
}

}  // namespace

// Only "--runs N" is read, and any other argument is ignored. A non-numeric N becomes 0 through
// atoi and then 1 through max.
int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        }
    }
    bool copyMet = false, renameMet = false;
    // The rename bench runs only if the copy bench returned 0. Its failure code is passed on.
    if (int failed = BenchCopy(runs, copyMet)) return failed;
    if (int failed = BenchRename(runs, renameMet)) return failed;
    // Exits 0 only when both goals are met.
    return copyMet && renameMet ? 0 : 1;
}

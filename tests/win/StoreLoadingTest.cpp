// Finding the stores in the registry and loading them on loader threads into a real tree
// window: discovery, the tree that arrives, the busy count, Refresh in the middle of a load
// and closing the window while one runs.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppState.h"
#include "FavoritesStore.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "StoreLoading.h"
#include "TestSupport.h"
#include "ProductNames.h"

namespace {

constexpr const char* kShellFolders = kShellFoldersKey;
constexpr char kUsers[] = "Software\\Netscape\\Netscape Navigator\\Users";
constexpr char kBookmarkList[] = "Software\\Netscape\\Netscape Navigator\\Bookmark List";
constexpr char kTestKey[] = "Software\\Norvane\\TavolinkTest";

// A tree window whose tree passes the loaders' batches on as the pane window does, with
// its BookmarkPane attached; counts the batches.
class LoadingPane {
public:
    explicit LoadingPane(int storeKind) {
        pane_.tree = window_.tree();
        pane_.storeKind = storeKind;
        pane_.side = SideLeft;
        SetWindowLongPtrA(pane_.tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pane_));
        SetPropA(pane_.tree, kProp, this);
        treeProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            pane_.tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoadingPane::Proc)));
    }
    ~LoadingPane() {
        // A load still running would send into a window that is about to go; wait for it.
        EXPECT_TRUE(PumpUntil([] { return !IsBusy(); }, 30000));
        if (IsWindow(pane_.tree)) RemovePropA(pane_.tree, kProp);
    }
    LoadingPane(const LoadingPane&) = delete;
    LoadingPane& operator=(const LoadingPane&) = delete;

    BookmarkPane* pane() { return &pane_; }
    HWND tree() const { return pane_.tree; }
    HWND frame() const { return window_.frame(); }
    int batches() const { return batches_; }
    int paints() const { return paints_; }
    // The number of batches that had arrived when a posted kProbeMessage was handled; -1
    // while it was not.
    int probeAt() const { return probeAt_; }
    static constexpr UINT kProbeMessage = WM_APP + 0x1F0;

    // Waits for the newest load to end: the store root is selected then, and no loader
    // holds the busy count.
    bool WaitForLoad(DWORD timeoutMs = 30000) {
        return PumpUntil([this] { return TreeView_GetSelection(tree()) != nullptr && !IsBusy(); },
                         timeoutMs);
    }

    // Runs `action` on this thread right after the `batch`th batch has arrived, while the
    // loader waits to go on: the load is then surely in its middle.
    void AfterBatch(int batch, std::function<void()> action) {
        actionAfter_ = batch;
        action_ = std::move(action);
    }

    void Refresh() {
        TreeView_DeleteItem(tree(), TVI_ROOT);
        StartStoreLoad(&pane_);
    }

private:
    static constexpr char kProp[] = "TavoLoadingPane";
    static LRESULT CALLBACK Proc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = static_cast<LoadingPane*>(GetPropA(tree, kProp));
        if (message == kLoadMessage) {
            LRESULT result = HandleLoadMessage(tree, wParam, lParam);
            if (self && ++self->batches_ == self->actionAfter_ && self->action_) {
                // Runs between two batches, as a command of the user would.
                std::function<void()> action = std::move(self->action_);
                action();
            }
            return result;
        }
        if (self && message == WM_PAINT) ++self->paints_;
        if (self && message == kProbeMessage) self->probeAt_ = self->batches_;
        return CallWindowProcA(self ? self->treeProc_ : DefWindowProcA, tree, message, wParam,
                               lParam);
    }

    TreeWindow window_;
    BookmarkPane pane_{};
    WNDPROC treeProc_ = nullptr;
    int batches_ = 0;
    int paints_ = 0;
    int probeAt_ = -1;
    int actionAfter_ = 0;
    std::function<void()> action_;
};

// A Navigator file of `folders` headings in two levels, `perFolder` bookmarks in each, and
// a few bookmarks at the top.
std::string NavigatorFile(int folders, int perFolder) {
    std::string file =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
    for (int f = 0; f < folders; ++f) {
        std::string name = "Folder " + std::to_string(f);
        file += "<DT><H3 ADD_DATE=\"1\">" + name + "</H3>\n<DL><p>\n";
        if (f % 3 == 0) file += "<DT><H3 ADD_DATE=\"1\">Inner of " + name + "</H3>\n<DL><p>\n";
        for (int b = 0; b < perFolder; ++b) {
            std::string id = std::to_string(f) + "-" + std::to_string(b);
            file += "<DT><A HREF=\"http://example.com/" + id + "?q=" + std::string(b % 40, 'x') +
                    "\" ADD_DATE=\"1\">Page &amp; " + id + "</A>\n";
        }
        if (f % 3 == 0) file += "</DL><p>\n";
        file += "</DL><p>\n";
    }
    file += "<DT><A HREF=\"http://top.example/\" ADD_DATE=\"1\">Top</A>\n</DL><p>\n";
    return file;
}

std::string MemDump(const std::string& file) {
    MemTree tree;
    ReadNavigatorFile(file, tree);
    return tree.Dump();
}

class StoreLoadingTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(IsBusy()); }
    void TearDown() override { EXPECT_FALSE(IsBusy()); }

    // Registry entries that make `file` the Navigator store through "Bookmark List" and
    // leave the "Users" way absent.
    void UseBookmarkList(const std::string& file) {
        registry_.Remove(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser");
        registry_.SetString(HKEY_CURRENT_USER, kBookmarkList, "File Location", file);
    }

    RegistryScope registry_;
    ScratchFolder folder_;
};

TEST_F(StoreLoadingTest, NavigatorDiscovery) {
    const std::string userDir = folder_ / "users\\tester";
    const std::string listFile = folder_ / "elsewhere\\custom.html";
    struct Case {
        const char* what;
        bool currentUser;
        bool dirRoot;
        bool bookmarkList;
        std::string path;  // empty: no store
    };
    const Case kCases[] = {
        {"both ways: Users wins", true, true, true, userDir + "\\bookmark.htm"},
        {"only Users", true, true, false, userDir + "\\bookmark.htm"},
        {"user without DirRoot", true, false, true, listFile},
        {"only Bookmark List", false, false, true, listFile},
        {"nothing", false, false, false, ""},
    };
    for (const Case& c : kCases) {
        RegistryScope registry;
        if (c.currentUser) {
            registry.SetString(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", "tester");
        } else {
            registry.Remove(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser");
        }
        if (c.dirRoot) {
            registry.SetString(HKEY_LOCAL_MACHINE, std::string(kUsers) + "\\tester", "DirRoot",
                               userDir);
        }
        if (c.bookmarkList) {
            registry.SetString(HKEY_CURRENT_USER, kBookmarkList, "File Location", listFile);
        } else {
            registry.Remove(HKEY_CURRENT_USER, kBookmarkList, "File Location");
        }
        LoadingPane pane(StoreNavigator);
        lstrcpyA(pane.pane()->storePath, "stale");
        const LONG generation = pane.pane()->loadGeneration;
        StartStoreLoad(pane.pane());
        EXPECT_EQ(std::string(pane.pane()->storePath), c.path) << c.what;
        EXPECT_EQ(pane.pane()->loadGeneration, generation + 1) << c.what;
        // The files do not exist: a started loader ends without a store root, and one that
        // was never started sends nothing.
        PumpUntil([&] { return pane.batches() >= 2 && !IsBusy(); }, c.path.empty() ? 300 : 10000);
        EXPECT_EQ(pane.batches() > 0, !c.path.empty()) << c.what;
        EXPECT_EQ(TreeView_GetCount(pane.tree()), 0u) << c.what;
    }
}

TEST_F(StoreLoadingTest, NavigatorStoreFromUsersWayLoads) {
    registry_.SetString(HKEY_LOCAL_MACHINE, kUsers, "CurrentUser", "tester");
    registry_.SetString(HKEY_LOCAL_MACHINE, std::string(kUsers) + "\\tester", "DirRoot",
                        folder_.path());
    registry_.SetString(HKEY_CURRENT_USER, kBookmarkList, "File Location", folder_ / "other.htm");
    const std::string file = NavigatorFile(3, 2);
    ASSERT_TRUE(WriteWholeFile(folder_ / "bookmark.htm", file));
    ASSERT_TRUE(WriteWholeFile(folder_ / "other.htm", NavigatorFile(1, 1)));

    LoadingPane pane(StoreNavigator);
    StartStoreLoad(pane.pane());
    ASSERT_TRUE(pane.WaitForLoad());
    EXPECT_EQ(DumpTree(pane.tree()), MemDump(file));
}

TEST_F(StoreLoadingTest, FavoritesDiscovery) {
    ASSERT_TRUE(WriteWholeFile(folder_ / "News.url", "[InternetShortcut]\r\nURL=http://n/\r\n"));
    struct Case {
        const char* what;
        bool set;
        std::string value;
        std::string dump;  // empty: the pane stays empty
    };
    const std::string root = "0\t8\tInternet Explorer Bookmarks\n";
    const Case kCases[] = {
        {"the folder", true, folder_.path(), root + "1\t2\tNews\n2\t4\thttp://n/\n"},
        {"a missing folder", true, folder_ / "missing", root},
        {"no value", false, "", ""},
        {"an empty value", true, "", ""},
    };
    for (const Case& c : kCases) {
        RegistryScope registry;
        if (c.set) {
            registry.SetString(HKEY_CURRENT_USER, kShellFolders, "Favorites", c.value);
        } else {
            registry.Remove(HKEY_CURRENT_USER, kShellFolders, "Favorites");
        }
        LoadingPane pane(StoreFavorites);
        StartStoreLoad(pane.pane());
        if (c.dump.empty()) {
            PumpUntil([&] { return pane.batches() > 0; }, 300);
            EXPECT_EQ(pane.batches(), 0) << c.what;
            EXPECT_STREQ(pane.pane()->storePath, "") << c.what;
        } else {
            EXPECT_EQ(std::string(pane.pane()->storePath), c.value) << c.what;
            ASSERT_TRUE(pane.WaitForLoad()) << c.what;
        }
        EXPECT_EQ(DumpTree(pane.tree()), c.dump) << c.what;
    }
}

TEST_F(StoreLoadingTest, RegistryStringIsAlwaysTerminated) {
    char filler[MAX_PATH + 1];
    std::memset(filler, 'p', MAX_PATH);
    filler[MAX_PATH] = '\0';
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
        bool found;
        std::string read;
    };
    const Case kCases[] = {
        {"259 characters and the terminator", REG_SZ,
         std::string(filler, MAX_PATH - 1) + std::string(1, '\0'), true,
         std::string(filler, MAX_PATH - 1)},
        {"260 characters, no terminator", REG_SZ, std::string(filler, MAX_PATH), false, ""},
        {"261 bytes", REG_SZ, std::string(filler, MAX_PATH) + std::string(1, '\0'), false, ""},
        {"a string stored without terminator", REG_SZ, "C:\\Fav", true, "C:\\Fav"},
        {"binary of 260 bytes", REG_BINARY, std::string(filler, MAX_PATH), false, ""},
        {"a number", REG_DWORD, std::string("\x41\x42\x43\x44", 4), true, "ABCD"},
    };
    for (const Case& c : kCases) {
        RegistryScope registry;
        registry.SetBytes(HKEY_CURRENT_USER, kTestKey, "Value", c.type, c.bytes);
        char buffer[MAX_PATH + 8];
        std::memset(buffer, 'z', sizeof buffer);
        bool found = ReadRegistryString(MAX_PATH, buffer, "Value", kTestKey, HKEY_CURRENT_USER);
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_LT(strnlen(buffer, MAX_PATH), static_cast<std::size_t>(MAX_PATH)) << c.what;
        EXPECT_EQ(std::string(buffer, strnlen(buffer, MAX_PATH)), c.read) << c.what;
        EXPECT_EQ(buffer[MAX_PATH], 'z') << c.what;  // nothing written past the buffer
    }
}

TEST_F(StoreLoadingTest, NavigatorLoadGivesTheReadersTreeInBatches) {
    const std::string file = NavigatorFile(60, 50);  // 3,000 bookmarks
    ASSERT_TRUE(WriteWholeFile(folder_ / "bookmark.htm", file));
    UseBookmarkList(folder_ / "bookmark.htm");
    LoadingPane pane(StoreNavigator);
    SetFocus(pane.frame());

    StartStoreLoad(pane.pane());
    ASSERT_TRUE(pane.WaitForLoad());
    const std::string expected = MemDump(file);
    EXPECT_EQ(DumpTree(pane.tree()), expected);
    EXPECT_EQ(app.busyCount, 0);
    EXPECT_EQ(TreeView_GetSelection(pane.tree()), TreeView_GetRoot(pane.tree()));
    EXPECT_EQ(GetFocus(), pane.tree());
    // Far fewer messages than nodes.
    const unsigned nodes = TreeView_GetCount(pane.tree());
    EXPECT_GT(nodes, 6000u);
    EXPECT_LT(static_cast<unsigned>(pane.batches()) * 50, nodes) << pane.batches() << " batches";
}

// Between two batches the window's thread is free: a message posted during the load is
// handled before the load ends, and the tree repaints while it grows.
TEST_F(StoreLoadingTest, WindowTakesOtherMessagesAndRepaintsDuringALoad) {
    const std::string file = NavigatorFile(200, 50);  // 10,000 bookmarks
    ASSERT_TRUE(WriteWholeFile(folder_ / "bookmark.htm", file));
    UseBookmarkList(folder_ / "bookmark.htm");
    LoadingPane pane(StoreNavigator);
    UpdateWindow(pane.frame());

    int paintsBefore = -1;
    pane.AfterBatch(3, [&] {
        paintsBefore = pane.paints();
        PostMessageA(pane.tree(), LoadingPane::kProbeMessage, 0, 0);
    });
    StartStoreLoad(pane.pane());
    ASSERT_TRUE(pane.WaitForLoad());
    ASSERT_GE(pane.probeAt(), 3);
    EXPECT_LT(pane.probeAt(), pane.batches() - 1) << pane.batches() << " batches";
    EXPECT_GE(pane.paints(), paintsBefore + 2) << "paints from the third batch to the end";
}

TEST_F(StoreLoadingTest, FavoritesLoadEqualsReadingOnTheWindowThread) {
    for (int f = 0; f < 12; ++f) {
        std::string folder = folder_ / ("Folder " + std::to_string(11 - f));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        if (f % 4 == 0) {
            ASSERT_TRUE(CreateDirectoryA((folder + "\\sub").c_str(), nullptr));
        }
        for (int b = 0; b < 100; ++b) {
            std::string name = (b % 2 ? "page " : "Page ") + std::to_string(99 - b);
            std::string where = f % 4 == 0 && b % 3 == 0 ? folder + "\\sub" : folder;
            ASSERT_TRUE(WriteWholeFile(where + "\\" + name + ".url",
                                       "[InternetShortcut]\r\nURL=http://x/" + name + "\r\n"));
        }
    }
    registry_.SetString(HKEY_CURRENT_USER, kShellFolders, "Favorites", folder_.path());

    TreeWindow direct;
    TreeFavoritesSink sink(direct.tree());
    NodeRef root = sink.Insert(kNoNode, kFavoritesRootText, StoreRoot);
    ReadFavoritesFolder(0, folder_.path(), root, sink);

    LoadingPane pane(StoreFavorites);
    StartStoreLoad(pane.pane());
    ASSERT_TRUE(pane.WaitForLoad());
    EXPECT_EQ(DumpTree(pane.tree()), DumpTree(direct.tree()));
    EXPECT_EQ(TreeView_GetCount(pane.tree()), 1u + 12 + 3 + 2 * 1200);
    EXPECT_GT(pane.batches(), 2);
}

// Refresh while the previous load still runs, twice in a row: the outdated loaders insert
// nothing more, and what remains is the newest load's tree, whole and alone.
TEST_F(StoreLoadingTest, RefreshDuringLoadLeavesOnlyTheNewTree) {
    const std::string file = NavigatorFile(200, 50);  // 10,000 bookmarks
    ASSERT_TRUE(WriteWholeFile(folder_ / "bookmark.htm", file));
    UseBookmarkList(folder_ / "bookmark.htm");
    LoadingPane pane(StoreNavigator);

    unsigned itemsBefore = 0;
    bool busyBefore = false;
    pane.AfterBatch(6, [&] {
        itemsBefore = TreeView_GetCount(pane.tree());
        busyBefore = IsBusy();
        pane.Refresh();
        pane.Refresh();
    });
    StartStoreLoad(pane.pane());
    ASSERT_TRUE(pane.WaitForLoad());
    EXPECT_TRUE(busyBefore);
    EXPECT_GT(itemsBefore, 100u);
    const std::string expected = MemDump(file);
    const auto expectedItems = std::count(expected.begin(), expected.end(), '\n');
    EXPECT_LT(itemsBefore, static_cast<unsigned>(expectedItems));
    EXPECT_EQ(DumpTree(pane.tree()), expected);
    EXPECT_EQ(TreeView_GetNextSibling(pane.tree(), TreeView_GetRoot(pane.tree())), nullptr);
    EXPECT_EQ(app.busyCount, 0);
}

// Closing while a load runs: the loader's messages fail once the window is gone, it stops
// and lowers the busy count itself.
TEST_F(StoreLoadingTest, LoaderStopsWhenItsWindowIsDestroyed) {
    const std::string file = NavigatorFile(200, 50);
    ASSERT_TRUE(WriteWholeFile(folder_ / "bookmark.htm", file));
    UseBookmarkList(folder_ / "bookmark.htm");
    LoadingPane pane(StoreNavigator);

    bool busyBefore = false;
    pane.AfterBatch(3, [&] {
        busyBefore = IsBusy();
        DestroyWindow(pane.frame());
    });
    StartStoreLoad(pane.pane());
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(pane.tree()); }));
    EXPECT_TRUE(busyBefore);
    EXPECT_TRUE(PumpUntil([] { return !IsBusy(); }, 10000));
    EXPECT_EQ(pane.batches(), 3);
}

}  // namespace

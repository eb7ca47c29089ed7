// The main window procedure's own decisions: which notifications it takes, what a
// double-click does, and the busy cursor over the frame.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "AppState.h"
#include "MainWindow.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "TestSupport.h"

namespace {

// These are globals because a window procedure cannot carry state: commands collects the wParam of
// each WM_COMMAND reaching the tree, and treeProc keeps the tree's own procedure for
// RecordCommands to chain to.
std::vector<WPARAM> commands;
WNDPROC treeProc = nullptr;

LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CallWindowProcA(treeProc, window, message, wParam, lParam);
}

class FrameTest : public testing::Test {
protected:
    // Subclasses the tree before anything uses it, points app.leftTree at it and builds a root
    // holding a folder and a bookmark, with the bookmark's address as its child.
    void SetUp() override {
        commands.clear();
        tree_ = window_.tree();
        treeProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(tree_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
        app.leftTree = tree_;
        app.currentItem = nullptr;
        root_ = InsertNode(tree_, TVI_ROOT, "Navigator Bookmarks", StoreRoot);
        folder_ = InsertNode(tree_, root_, "Folder", Folder);
        bookmark_ = InsertNode(tree_, root_, "News", Bookmark);
        address_ = InsertNode(tree_, bookmark_, "http://news.example/", Address);
    }
    // app is shared by every test, so the tree handle and busy count are cleared before the window
    // goes away.
    void TearDown() override {
        app.leftTree = nullptr;
        app.busyCount = 0;
    }

    // Selects `selected`, then hands MainWindowProc an NM_DBLCLK whose sender is `from`, which may
    // be a tree other than the one holding the selection.
    LRESULT DoubleClick(HWND from, HTREEITEM selected) {
        TreeView_SelectItem(tree_, selected);
        NMHDR header{from, 0, static_cast<UINT>(NM_DBLCLK)};
        return MainWindowProc(window_.frame(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }

    TreeWindow window_;
    HWND tree_ = nullptr;
    HTREEITEM root_ = nullptr, folder_ = nullptr, bookmark_ = nullptr, address_ = nullptr;
};

// Only the address leads to a WM_COMMAND at the tree, with 401 in its low word, and becomes
// app.currentItem.
TEST_F(FrameTest, DoubleClickOpensOnlyAnAddress) {
    for (HTREEITEM item : {root_, folder_, bookmark_}) {
        DoubleClick(tree_, item);
        EXPECT_TRUE(commands.empty()) << GetNodeText(tree_, item);
    }
    DoubleClick(tree_, address_);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0]), 401);
    EXPECT_EQ(app.currentItem, address_);
}

// The sender is another tree, so even with address_ selected in tree_ nothing is sent and
// currentItem stays null.
TEST_F(FrameTest, NotificationsFromOtherWindowsAreNotTaken) {
    TreeWindow stranger;
    DoubleClick(stranger.tree(), address_);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(app.currentItem, nullptr);
}

// Routes the tree's notifications to the main window procedure, as the pane parents do.
LRESULT CALLBACK ForwardNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) return MainWindowProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(FrameTest, DeletedItemsLeaveNoStaleHandles) {
    // Replaces the frame's procedure so that deletion notices the frame receives go through
    // MainWindowProc.
    SetWindowLongPtrA(window_.frame(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ForwardNotify));
    HTREEITEM other = InsertNode(tree_, root_, "Other", Folder);
    auto arm = [&](HTREEITEM clip, HTREEITEM current, HTREEITEM fresh) {
        app.clipboardTree = tree_;
        app.clipboardItem = clip;
        app.clipboardIsCut = 1;
        app.currentItem = current;
        app.newItemTree = tree_;
        app.newItem = fresh;
    };
    // Deleting a bookmark takes its address too: each item is reported.
    arm(address_, bookmark_, address_);
    // Removing the bookmark removes address_ with it, and every app field pointing at either is
    // reset.
    TreeView_DeleteItem(tree_, bookmark_);
    EXPECT_EQ(app.clipboardItem, nullptr);
    EXPECT_EQ(app.clipboardTree, nullptr);
    EXPECT_EQ(app.clipboardIsCut, 0);
    EXPECT_EQ(app.currentItem, nullptr);
    EXPECT_EQ(app.newItem, nullptr);
    EXPECT_EQ(app.newItemTree, nullptr);

    // Unrelated items stay where they are.
    arm(folder_, other, folder_);
    // Only currentItem pointed at the deleted item. The references to folder_ last until deleting
    // TVI_ROOT empties the tree.
    TreeView_DeleteItem(tree_, other);
    EXPECT_EQ(app.clipboardItem, folder_);
    EXPECT_EQ(app.currentItem, nullptr);
    EXPECT_EQ(app.newItem, folder_);
    TreeView_DeleteItem(tree_, TVI_ROOT);
    EXPECT_EQ(app.clipboardItem, nullptr);
    EXPECT_EQ(app.newItem, nullptr);
}

TEST_F(FrameTest, BusyCursorOverTheFrameWhileAStoreLoads) {
    HCURSOR busy = LoadCursor(nullptr, IDC_APPSTARTING);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    struct Case { int hit; bool busyCursor; };
    // Hits on the caption and its buttons get the busy cursor; the client area and a sizing border
    // keep what was set.
    const Case kCases[] = {{HTCAPTION, true},  {HTSYSMENU, true}, {HTMAXBUTTON, true},
                           {HTCLOSE, true},    {HTCLIENT, false}, {HTRIGHT, false}};
    app.busyCount = 1;
    for (const Case& c : kCases) {
        // The arrow is set before each call so a busy cursor left by the previous case cannot pass
        // the check.
        SetCursor(arrow);
        LRESULT result = MainWindowProc(window_.frame(), WM_SETCURSOR,
                                        reinterpret_cast<WPARAM>(window_.frame()),
                                        MAKELPARAM(c.hit, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor() == busy, c.busyCursor) << "hit " << c.hit;
        if (c.busyCursor) {
            EXPECT_EQ(result, 0);
        }
    }
    app.busyCount = 0;
    SetCursor(arrow);
    MainWindowProc(window_.frame(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window_.frame()),
                   MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), busy);
}

}  // namespace

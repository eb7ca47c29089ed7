// The organizer's main window with both panes: layout, splitter, captions, swapping, and
// what the pane window adds to each tree (focus, status bar, keys, commands).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppState.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "PaneWindow.h"
#include "ResourceIds.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "InputPixels.h"
#include "TestSupport.h"

namespace {

// Tree shape: root > Tech > Tech News, then News at the root level.
const char kNavigatorFile[] =
    "<DL><p>\n"
    "<DT><H3 ADD_DATE=\"1\">Tech</H3>\n"
    "<DL><p>\n"
    "<DT><A HREF=\"http://tech.example/\" ADD_DATE=\"1\">Tech News</A>\n"
    "</DL><p>\n"
    "<DT><A HREF=\"http://news.example/\" ADD_DATE=\"1\">News</A>\n"
    "</DL><p>\n";

// Pairs of a file name in the favorites folder and the address it holds.
const std::vector<std::pair<std::string, std::string>> kFavorites = {
    {"Search.url", "http://search.example/"}, {"Maps.url", "http://maps.example/"}};


// Reads at most 511 characters of a window's text.
std::string TextOf(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Reads the text of the status bar's first part.
std::string StatusText() {
    char text[1024] = "";
    SendMessageA(app.statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    return text;
}


// Maps the window's screen rectangle into the pane container's client coordinates; the RECT is
// passed as its two corner POINTs.
RECT InContainer(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, app.paneContainer, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Writes the 4-byte "global" value. The first two bytes are kept as given and the swap count goes
// little-endian into the last two, so 3 gives 03 00. SetUp and TearDown delete the key, so other
// tests start with no stored count.
void StoreSwapCount(unsigned short swaps) {
    HKEY key;
    RegCreateKeyA(HKEY_LOCAL_MACHINE, kSettingsKey, &key);
    unsigned char bytes[4] = {0xE8, 0x03, static_cast<unsigned char>(swaps & 0xFF),
                              static_cast<unsigned char>(swaps >> 8)};
    RegSetValueExA(key, "global", 0, REG_BINARY, bytes, 4);
    RegCloseKey(key);
}


class PanesTest : public testing::Test {
protected:
    void SetUp() override { DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey); }
    void TearDown() override { DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey); }
};

TEST_F(PanesTest, FavoritesLeftNavigatorRightSideBySide) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    ASSERT_TRUE(organizer.WaitUntilLoaded());
    BookmarkPane* left = PaneOf(app.leftTree);
    BookmarkPane* right = PaneOf(app.rightTree);
    EXPECT_EQ(left->storeKind, StoreFavorites);
    EXPECT_EQ(left->side, SideLeft);
    EXPECT_EQ(right->storeKind, StoreNavigator);
    EXPECT_EQ(right->side, SideRight);
    // The left tree lives in the splitter frame and the right tree in the container itself, so
    // dragging the frame resizes only the left pane.
    EXPECT_EQ(GetParent(app.leftTree), app.splitterFrame);
    EXPECT_EQ(GetParent(app.rightTree), app.paneContainer);
    EXPECT_EQ(TextOf(app.leftTree), "Internet Explorer Bookmarks");
    EXPECT_EQ(TextOf(app.rightTree), "Navigator Bookmarks");
    EXPECT_EQ(CaptionPart(1), "Internet Explorer Bookmarks");
    EXPECT_EQ(CaptionPart(3), "Navigator Bookmarks");

    RECT container{};
    GetClientRect(app.paneContainer, &container);
    RECT l = InContainer(app.leftTree);
    RECT r = InContainer(app.rightTree);
    RECT strip = InContainer(app.captionStrip);
    EXPECT_EQ(l.left, 0);
    // The left tree stops short of splitPos by one frame width plus one border width, while the
    // right tree begins exactly at splitPos.
    EXPECT_EQ(l.right, app.splitPos - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(r.left, app.splitPos);
    EXPECT_EQ(r.right, container.right);
    EXPECT_EQ(strip.top, 0);  // the captions run along the top
    EXPECT_EQ(l.top, strip.bottom);  // the trees begin right below the strip's window
    EXPECT_EQ(l.top, r.top);
    EXPECT_EQ(l.bottom, container.bottom);
    // The container sits between the top and the status bar.
    RECT status = InContainer(app.statusBar);
    EXPECT_EQ(status.top, container.bottom);
}

// What the screen shows of the store root's icon in each pane: the whole icon, none of it
// under the caption strip. Compared where the icon covers its ground.
TEST_F(PanesTest, RootRowIconIsWholeBelowTheCaptionStrip) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    ASSERT_TRUE(organizer.WaitUntilLoaded());
    SetForegroundWindow(organizer.window());
    RECT strip{};
    GetWindowRect(app.captionStrip, &strip);
    for (HWND tree : {app.leftTree, app.rightTree}) {
        HTREEITEM root = TreeView_GetRoot(tree);
        ASSERT_NE(root, nullptr);
        TreeView_EnsureVisible(tree, root);
        UpdateWindow(tree);
        RECT label{};
        ASSERT_TRUE(TreeView_GetItemRect(tree, root, &label, TRUE));
        ASSERT_GT(app.blankWidth, 0);  // measured at the first row drawn
        // The icon sits to the left of the label, 16 pixels wide with blankWidth pixels between it
        // and the label.
        POINT corner{label.left - (16 + app.blankWidth), label.top};
        ClientToScreen(tree, &corner);
        RECT icon{corner.x, corner.y, corner.x + 16, corner.y + 16};
        EXPECT_GE(icon.top, strip.bottom);

        // The expanded root shows its open image.
        Pixels onGround[2];
        // The image is drawn on two different grounds. Pixels that come out the same on both are
        // the ones the icon covers, and only those are compared with the screen.
        const COLORREF grounds[2] = {RGB(1, 2, 3), RGB(250, 249, 248)};
        for (int i = 0; i < 2; ++i) {
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
            HGDIOBJ old = SelectObject(dc, bitmap);
            HBRUSH ground = CreateSolidBrush(grounds[i]);
            RECT all{0, 0, 16, 16};
            FillRect(dc, &all, ground);
            ImageList_DrawEx(app.imageList, IMG_STORE_ROOT_OPEN, dc, 0, 0, 16, 16, CLR_NONE,
                             CLR_NONE, ILD_NORMAL);
            onGround[i].width = onGround[i].height = 16;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) onGround[i].rgb.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
            SelectObject(dc, old);
            DeleteObject(ground);
            DeleteObject(bitmap);
            DeleteDC(dc);
            ReleaseDC(nullptr, screen);
        }
        Pixels shown = ScreenPixels(icon);
        int covered = 0, differing = 0;
        for (int i = 0; i < 256; ++i) {
            if (onGround[0].rgb[i] != onGround[1].rgb[i]) continue;
            ++covered;
            differing += shown.rgb[i] != onGround[0].rgb[i];
        }
        // At least 65 of the 256 pixels must be covered, or the comparison would prove little.
        EXPECT_GT(covered, 64);
        EXPECT_EQ(differing, 0) << "root icon of the " << (tree == app.leftTree ? "left" : "right")
                                << " pane is not whole";
    }
}

TEST_F(PanesTest, SplitterIsClampedAndFollowsTheWindow) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    RECT container{};
    GetClientRect(app.paneContainer, &container);
    int minTrack = GetSystemMetrics(SM_CXMINTRACK);
    int frame = GetSystemMetrics(SM_CXFRAME);
    RECT splitter{};
    GetWindowRect(app.splitterFrame, &splitter);
    // The drag sets the splitter frame's width. splitPos follows as that width minus
    // SM_CXMINTRACK, clamped between one frame width and the container's right edge: minTrack+300
    // gives 300, minTrack-50 gives -50 and is clamped to frame.
    auto drag = [&](int width) {
        SetWindowPos(app.splitterFrame, nullptr, 0, 0, width, splitter.bottom - splitter.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    };
    drag(minTrack + 5000);  // past the right edge
    EXPECT_EQ(app.splitPos, container.right);
    drag(minTrack - 50);    // past the left edge
    EXPECT_EQ(app.splitPos, frame);
    drag(minTrack + 300);
    EXPECT_EQ(app.splitPos, 300);
    EXPECT_EQ(InContainer(app.rightTree).left, 300);

    // A window narrower than the splitter moves the splitter left with it.
    MoveWindow(organizer.window(), 20, 20, 250, 400, TRUE);
    RECT client{};
    GetClientRect(organizer.window(), &client);
    EXPECT_EQ(app.splitPos, client.right - frame);
}

TEST_F(PanesTest, SwapExchangesPanesAndCaptionsAndKeepsTheOrder) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    HWND favorites = app.leftTree;
    HWND navigator = app.rightTree;
    std::string favoritesDump = DumpTree(favorites);
    // A swap moves each tree to the other parent and side and leaves its items untouched. Each
    // swap adds one to the stored count.
    swapPanes();
    EXPECT_EQ(app.leftTree, navigator);
    EXPECT_EQ(app.rightTree, favorites);
    EXPECT_EQ(PaneOf(navigator)->side, SideLeft);
    EXPECT_EQ(GetParent(navigator), app.splitterFrame);
    EXPECT_EQ(GetParent(favorites), app.paneContainer);
    EXPECT_EQ(CaptionPart(1), "Navigator Bookmarks");
    EXPECT_EQ(CaptionPart(3), "Internet Explorer Bookmarks");
    EXPECT_EQ(TextOf(navigator), "Navigator Bookmarks");
    EXPECT_EQ(InContainer(navigator).left, 0);
    EXPECT_EQ(InContainer(favorites).left, app.splitPos);
    EXPECT_EQ(DumpTree(favorites), favoritesDump);
    EXPECT_EQ(StoredSwapCount(), 1);

    swapPanes();
    EXPECT_EQ(app.leftTree, favorites);
    EXPECT_EQ(CaptionPart(1), "Internet Explorer Bookmarks");
    EXPECT_EQ(StoredSwapCount(), 2);
}

TEST_F(PanesTest, OddSwapCountPutsNavigatorLeftAtStart) {
    // An odd stored count starts with Navigator on the left, and its root item carries the
    // Navigator caption.
    StoreSwapCount(3);
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    EXPECT_EQ(PaneOf(app.leftTree)->storeKind, StoreNavigator);
    EXPECT_EQ(CaptionPart(1), "Navigator Bookmarks");
    EXPECT_EQ(GetNodeText(app.leftTree, TreeView_GetRoot(app.leftTree)), "Navigator Bookmarks");
}

TEST_F(PanesTest, StatusBarShowsTheFocusedPanesStore) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    SetFocus(app.leftTree);
    EXPECT_EQ(StatusText(), organizer.favoritesPath());
    EXPECT_EQ(app.focusedTree, app.leftTree);
    // Tab moves focus to the other tree in either direction, and the status bar shows that pane's
    // store path.
    SendMessageA(app.leftTree, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), app.rightTree);
    EXPECT_EQ(StatusText(), organizer.navigatorPath());
    SendMessageA(app.rightTree, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), app.leftTree);
    // Focus on a window that is not a tree empties the status bar, but focusedTree keeps the last
    // tree.
    SetFocus(app.statusBar);
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(app.focusedTree, app.leftTree);
}

TEST_F(PanesTest, CaptionTextNeverOverrunsTheCallersBuffer) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    char buffer[16];
    memset(buffer, '#', sizeof buffer);
    // With room for 8, seven characters and a NUL are copied and buffer[8] keeps its '#'. The full
    // caption "Navigator Bookmarks" is 19 characters.
    LRESULT copied = SendMessageA(app.rightTree, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(copied, 7);
    EXPECT_EQ(std::string(buffer), "Navigat");
    EXPECT_EQ(buffer[8], '#');
    EXPECT_EQ(SendMessageA(app.rightTree, WM_GETTEXTLENGTH, 0, 0), 19);
}

// Records the commands PaneProc hands on, in front of PaneProc itself.
std::vector<int> seenCommands;
LRESULT CALLBACK RecordingPaneProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) seenCommands.push_back(LOWORD(wParam));
    return PaneProc(tree, message, wParam, lParam);
}

TEST_F(PanesTest, KeysExpandOpenAndDeleteByKind) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    HWND tree = app.rightTree;  // Navigator: root > Tech > Tech News, News
    seenCommands.clear();
    SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingPaneProc));
    HTREEITEM root = TreeView_GetRoot(tree);
    HTREEITEM folder = TreeView_GetChild(tree, root);
    HTREEITEM news = TreeView_GetNextSibling(tree, folder);
    auto expanded = [&](HTREEITEM item) {
        return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    };

    TreeView_SelectItem(tree, folder);
    // Space toggles a folder, expanding it and then collapsing it.
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(expanded(folder));
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_FALSE(expanded(folder));

    TreeView_SelectItem(tree, news);
    SendMessageA(tree, WM_KEYDOWN, VK_RETURN, 0);  // a bookmark expands, nothing opens
    EXPECT_TRUE(expanded(news));
    EXPECT_TRUE(seenCommands.empty());

    HTREEITEM address = TreeView_GetChild(tree, news);
    TreeView_SelectItem(tree, address);
    // Return on an address hands IDM_OPEN on and sets currentItem to that address.
    SendMessageA(tree, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(seenCommands, std::vector<int>{IDM_OPEN});
    EXPECT_EQ(app.currentItem, address);

    seenCommands.clear();
    // Delete on an address or on the store root hands no command on.
    SendMessageA(tree, WM_KEYDOWN, VK_DELETE, 0);  // an address: only a beep
    TreeView_SelectItem(tree, root);
    SendMessageA(tree, WM_KEYDOWN, VK_DELETE, 0);  // the store root: only a beep
    EXPECT_TRUE(seenCommands.empty());
    TreeView_SelectItem(tree, folder);
    {
        // Answering No to the confirmation still lets IDM_DELETE through, but the folder stays
        // where it was.
        MessageBoxCatcher no(IDNO);
        SendMessageA(tree, WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].text, "Are you sure you want to delete\n\"Tech\" ?");
    }
    EXPECT_EQ(seenCommands, std::vector<int>{IDM_DELETE});
    EXPECT_EQ(app.currentItem, folder);
    EXPECT_EQ(TreeView_GetChild(tree, root), folder);  // No keeps it
    SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaneProc));
}

TEST_F(PanesTest, RefreshReloadsTheStoreAndClearsTheClipboard) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    HWND tree = app.rightTree;
    std::string loaded = DumpTree(tree);
    // The stray folder and the clipboard entries set here must all be gone after the refresh.
    InsertNode(tree, TreeView_GetRoot(tree), "stray", Folder);
    app.clipboardTree = tree;
    app.clipboardItem = TreeView_GetRoot(tree);
    app.clipboardIsCut = 1;
    SendMessageA(tree, WM_COMMAND, IDM_REFRESH, 0);
    // The clipboard is cleared as soon as the command returns, before the reload has finished.
    EXPECT_EQ(app.clipboardItem, nullptr);
    EXPECT_EQ(app.clipboardTree, nullptr);
    EXPECT_EQ(app.clipboardIsCut, 0);
    ASSERT_TRUE(organizer.WaitUntilLoaded());
    EXPECT_EQ(DumpTree(tree), loaded);
}

TEST_F(PanesTest, SendToStartsTheBrowserWithBlankAndWholeAddress) {
    std::string longAddress = "http://long.example/?q=" + std::string(3000, 'x');
    std::string file = "<DL><p>\n<DT><A HREF=\"" + longAddress + "\" ADD_DATE=\"1\">Long</A>\n</DL><p>\n";
    OrganizerWindow organizer(kFavorites, file);
    std::string record = organizer.folder() / "args.txt";
    // The recording browser writes its command line to this file; the expected text starts with a
    // blank before the address.
    SetEnvironmentVariableA("TAVO_RECORD_FILE", record.c_str());
    std::string browser = ProgramFolder() + "\\tavo_recordargs.exe";
    lstrcpynA(app.navigatorExePath, browser.c_str(), MAX_PATH);

    HWND tree = app.rightTree;
    HTREEITEM bookmark = TreeView_GetChild(tree, TreeView_GetRoot(tree));
    app.currentItem = bookmark;
    SendMessageA(tree, WM_COMMAND, IDM_SEND_TO_NAVIGATOR, 0);
    ASSERT_TRUE(PumpUntil([&] { return ReadWholeFile(record) != "<missing>"; }, 10000));
    EXPECT_EQ(ReadWholeFile(record), " " + longAddress);

    DeleteFileA(record.c_str());
    // Its address child must send the same whole address as the bookmark did.
    app.currentItem = TreeView_GetChild(tree, bookmark);  // the address itself
    SendMessageA(tree, WM_COMMAND, IDM_SEND_TO_NAVIGATOR, 0);
    ASSERT_TRUE(PumpUntil([&] { return ReadWholeFile(record) != "<missing>"; }, 10000));
    EXPECT_EQ(ReadWholeFile(record), " " + longAddress);
}

// Closes the context menu from inside its own modal loop.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    // The timer has no window, so its id is killed here to make it fire once; EndMenu then ends
    // the menu's modal loop so the WM_RBUTTONUP send can return.
    KillTimer(nullptr, timer);
    EndMenu();
}

TEST_F(PanesTest, RightClickSelectsTheItemUnderTheCursor) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    HWND tree = app.rightTree;
    HTREEITEM root = TreeView_GetRoot(tree);
    HTREEITEM folder = TreeView_GetChild(tree, root);
    RECT r{};
    TreeView_GetItemRect(tree, folder, &r, TRUE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree, &p);
    // Waits until the cursor really sits over the folder's label, because the button messages
    // below carry 0 as their position and the click is expected to land on the item under the
    // cursor.
    SetCursorPos(p.x, p.y);
    ASSERT_TRUE(PumpUntil([&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == p.x && now.y == p.y;
    }));
    // A selection in the other pane, which the right-button press must clear.
    TreeView_SelectItem(app.leftTree, TreeView_GetRoot(app.leftTree));

    SendMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(TreeView_GetSelection(app.leftTree), nullptr);
    EXPECT_EQ(GetFocus(), tree);
    SetTimer(nullptr, 0, 50, CloseMenu);
    SendMessageA(tree, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(TreeView_GetSelection(tree), folder);
    EXPECT_EQ(app.currentItem, folder);

    // While a store loads the click only beeps.
    app.currentItem = nullptr;
    // A raised busyCount is what a loading store holds; the click must then leave currentItem
    // null.
    InterlockedIncrement(&app.busyCount);
    SendMessageA(tree, WM_RBUTTONUP, 0, 0);
    InterlockedDecrement(&app.busyCount);
    EXPECT_EQ(app.currentItem, nullptr);
}

}  // namespace

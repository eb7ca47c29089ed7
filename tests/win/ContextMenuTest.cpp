// The panes' context menu: its entries and texts in both languages, which entries each kind
// of item and each clipboard state enable, the Send To icons, and the clipboard checks.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "AppState.h"
#include "ContextMenu.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "TestSupport.h"

namespace {

// Image 6, image 7 and every other image each get their own fill, so one pixel of a Send To bitmap
// shows which list image it came from.
constexpr COLORREF kExplorerColour = RGB(200, 0, 0);
constexpr COLORREF kNavigatorColour = RGB(0, 150, 0);
constexpr COLORREF kOtherColour = RGB(90, 90, 90);
// Pixels in this colour become transparent when ImageList_AddMasked builds the mask.
constexpr COLORREF kMaskColour = RGB(255, 0, 255);
constexpr int kTransparentColumns = 4;  // each test image is see-through at its left edge

// Ten 16x16 images in one colour each, 6 and 7 (the browsers) told apart from the rest.
HIMAGELIST MakeTestImageList() {
    // 24-bit colour with a mask, room for ten images and no growth.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 10, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    for (int i = 0; i < 10; ++i) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = SelectObject(dc, bitmap);
        COLORREF colour = i == 6 ? kExplorerColour : i == 7 ? kNavigatorColour : kOtherColour;
        HBRUSH fill = CreateSolidBrush(colour);
        HBRUSH mask = CreateSolidBrush(kMaskColour);
        RECT all{0, 0, 16, 16};
        RECT left{0, 0, kTransparentColumns, 16};
        FillRect(dc, &all, fill);
        // The left columns are painted in the mask colour after the fill, so they end up
        // transparent in the list.
        FillRect(dc, &left, mask);
        DeleteObject(fill);
        DeleteObject(mask);
        // The bitmap is taken back out of the memory DC before the image list reads it, as a
        // bitmap can be selected into only one DC at a time.
        SelectObject(dc, old);
        ImageList_AddMasked(list, bitmap, kMaskColour);
        // ImageList_AddMasked copies the image, so the bitmap can go right away.
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return list;
}

// Selects the bitmap into a fresh memory DC just long enough to read one pixel, then puts the DC's
// old object back.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

// Reads the bitmaps attached to a menu entry; only an unchecked bitmap is expected, and nullptr
// comes back when the command is not in the menu.
HBITMAP UncheckedBitmapOf(UINT command) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    if (!GetMenuItemInfoA(app.contextMenu, command, FALSE, &info)) return nullptr;
    EXPECT_EQ(info.hbmpChecked, nullptr) << command;
    return info.hbmpUnchecked;
}

// One line per entry: "-" for a separator, "id text" for a command, "text >" for a submenu
// with its entries indented below.
void DumpMenu(HMENU menu, const std::string& indent, std::string& out) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // cch gives the buffer size; texts longer than 255 characters would be cut short.
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            out += indent + "-\n";
        } else if (info.hSubMenu) {
            out += indent + text + " >\n";
            // Submenus are walked with two more spaces of indent, giving the nested lines of
            // kEnglishMenu.
            DumpMenu(info.hSubMenu, indent + "  ", out);
        } else {
            out += indent + std::to_string(info.wID) + " " + text + "\n";
        }
    }
}

// Each Send To entry's text starts with a space, hence the two spaces after 417 and 418.
const char kEnglishMenu[] =
    "&Create New >\n"
    "  408 &Folder\n"
    "  409 &Bookmark\n"
    "401 &Open\n"
    "402 &Rename\n"
    "403 &Delete\n"
    "-\n"
    "S&end To >\n"
    "  417  &Internet Explorer\n"
    "  418  &Navigator\n"
    "-\n"
    "404 Cu&t\n"
    "405 &Copy\n"
    "406 &Paste\n"
    "-\n"
    "407 Re&fresh\n";

// Same layout and command numbers as the English dump; only the texts and their mnemonics differ.
const char kGermanMenu[] =
    "&Neu >\n"
    "  408 &Ordner\n"
    "  409 &Lesezeichen\n"
    "401 &\xC3\x96" "ffnen\n"
    "402 &Umbenennen\n"
    "403 &L\xC3\xB6schen\n"
    "-\n"
    "S&enden an >\n"
    "  417  &Internet Explorer\n"
    "  418  &Navigator\n"
    "-\n"
    "404 &Ausschneiden\n"
    "405 &Kopieren\n"
    "406 &Einf\xC3\xBCgen\n"
    "-\n"
    "407 A&ktualisieren\n";

// Enabled means the MF_GRAYED bit is clear; entry is a position or a command number depending on
// by.
bool Enabled(UINT entry, UINT by) {
    return (GetMenuState(app.contextMenu, entry, by) & MF_GRAYED) == 0;
}

// '+' enabled, '-' greyed, in the order Create New, 408, 409, Open, Rename, Delete, Send To,
// Cut, Copy, Refresh, then Paste, then 417 and 418.
std::string EntryStates() {
    std::string states;
    auto add = [&](UINT entry, UINT by) { states += Enabled(entry, by) ? '+' : '-'; };
    // Positions 0 and 5 are the two submenus, which have no command number.
    add(0, MF_BYPOSITION);
    for (UINT command : {408, 409, 401, 402, 403}) add(command, MF_BYCOMMAND);
    add(5, MF_BYPOSITION);
    // Paste comes after Refresh so a test can append one character per clipboard state. For the
    // empty space with an empty clipboard and no browsers: "-++------+" + "-" + "--".
    for (UINT command : {404, 405, 407, 406, 417, 418}) add(command, MF_BYCOMMAND);
    return states;
}

// Two panes' trees as the loaders build them:
//   this: Root > Cut > (Inner, InBm > InAddr), Plain, Bm > Addr
//   other: Other > Away
struct Panes {
    TreeWindow left;
    TreeWindow right;
    HWND tree = left.tree();
    HWND otherTree = right.tree();
    HTREEITEM root = InsertNode(tree, TVI_ROOT, "Root", StoreRoot);
    HTREEITEM cut = InsertNode(tree, root, "Cut", Folder);
    HTREEITEM inner = InsertNode(tree, cut, "Inner", Folder);
    HTREEITEM inBm = InsertNode(tree, cut, "InBm", Bookmark);
    HTREEITEM inAddr = InsertNode(tree, inBm, "http://in.example/", Address);
    HTREEITEM plain = InsertNode(tree, root, "Plain", Folder);
    HTREEITEM bm = InsertNode(tree, root, "Bm", Bookmark);
    HTREEITEM addr = InsertNode(tree, bm, "http://bm.example/", Address);
    HTREEITEM otherRoot = InsertNode(otherTree, TVI_ROOT, "Other", StoreRoot);
    HTREEITEM away = InsertNode(otherTree, otherRoot, "Away", Folder);
    // Both trees carry a pane record of a bookmark file, a store that takes every change.
    BookmarkPane leftPane{};
    BookmarkPane rightPane{};
    Panes() {
        for (auto [window, pane] : {std::pair{tree, &leftPane}, std::pair{otherTree, &rightPane}}) {
            pane->tree = window;
            pane->storeKind = StoreNavigator;
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
        }
    }
};

// Writes the three clipboard fields of app directly, without going through the menu commands.
void SetClipboard(HWND tree, HTREEITEM item, int isCut) {
    app.clipboardTree = tree;
    app.clipboardItem = item;
    app.clipboardIsCut = isCut;
}

class ContextMenuTest : public testing::Test {
protected:
    // Base 1000 picks the English texts, as kLanguages shows; empty browser paths start both Send
    // To entries greyed.
    void SetUp() override {
        UseTestResources(1000);
        app.mainWindow = nullptr;
        app.imageList = MakeTestImageList();
        SetClipboard(nullptr, nullptr, 0);
        app.explorerExePath[0] = '\0';
        app.navigatorExePath[0] = '\0';
    }
    void TearDown() override {
        DropMenu();
        ImageList_Destroy(app.imageList);
        app.imageList = nullptr;
        SetClipboard(nullptr, nullptr, 0);
    }
    // Frees the menu and both Send To bitmaps and clears the handles, so BuildContextMenu can run
    // again with no stale handles left in app.
    static void DropMenu() {
        if (app.contextMenu) DestroyMenu(app.contextMenu);
        if (app.sendToExplorerBitmap) DeleteObject(app.sendToExplorerBitmap);
        if (app.sendToNavigatorBitmap) DeleteObject(app.sendToNavigatorBitmap);
        app.contextMenu = nullptr;
        app.sendToExplorerBitmap = nullptr;
        app.sendToNavigatorBitmap = nullptr;
    }
};

TEST_F(ContextMenuTest, EntriesFollowTheItemAndTheClipboardInBothLanguages) {
    Panes p;
    struct Target {
        const char* name;
        HTREEITEM item;
        // Create New, 408, 409, Open, Rename, Delete, Send To, Cut, Copy, Refresh
        const char* entries;
        const char* paste;  // clipboard: empty, this pane's Cut folder, the other pane's Away
        bool openIsDefault;
    };
    // Worked case: the store root with the other pane's Away on the clipboard expects
    // "+++-----++", then '+' for Paste.
    const Target kTargets[] = {
        {"empty space", nullptr, "-++------+", "---", false},
        {"store root", p.root, "+++-----++", "-++", false},
        {"cut folder", p.cut, "+++-++-+++", "--+", false},
        {"folder in the cut folder", p.inner, "+++-++-+++", "--+", false},
        {"bookmark in the cut folder", p.inBm, "-+++++++++", "---", true},
        {"address in the cut folder", p.inAddr, "-++++-+--+", "---", true},
        {"other folder", p.plain, "+++-++-+++", "-++", false},
        {"bookmark", p.bm, "-+++++++++", "---", true},
        {"address", p.addr, "-++++-+--+", "---", true},
    };
    struct Clipboard {
        const char* name;
        HWND tree;
        HTREEITEM item;
    };
    const Clipboard kClipboards[] = {
        {"empty", nullptr, nullptr},
        {"cut folder in this pane", p.tree, p.cut},
        {"folder of the other pane", p.otherTree, p.away},
    };
    struct Browsers {
        const char* explorer;
        const char* navigator;
        const char* states;  // 417, 418
    };
    const Browsers kBrowsers[] = {
        {"", "", "--"},
        {"C:\\Program Files\\Plorer\\IEXPLORE.EXE", "", "+-"},
        {"", "C:\\Programs\\Navigator\\NETSCAPE.EXE", "-+"},
    };
    struct Language {
        unsigned short base;
        const char* menu;
    };
    const Language kLanguages[] = {{1000, kEnglishMenu}, {2000, kGermanMenu}};

    for (const Language& language : kLanguages) {
        UseTestResources(language.base);
        DropMenu();
        BuildContextMenu();
        ASSERT_NE(app.contextMenu, nullptr);
        std::string dump;
        DumpMenu(app.contextMenu, "", dump);
        EXPECT_EQ(dump, language.menu);

        for (const Browsers& browsers : kBrowsers) {
            lstrcpyA(app.explorerExePath, browsers.explorer);
            lstrcpyA(app.navigatorExePath, browsers.navigator);
            for (int c = 0; c < 3; ++c) {
                const Clipboard& clipboard = kClipboards[c];
                // The Cut folder carries TVIS_CUT only when it is the clipboard item, as after a
                // real Cut.
                TreeView_SetItemState(p.tree, p.cut, c == 1 ? TVIS_CUT : 0, TVIS_CUT);
                for (const Target& target : kTargets) {
                    // Set again for every target so that each UpdateContextMenu call starts from
                    // the same clipboard; a Cut mark is set only when something is on the
                    // clipboard.
                    SetClipboard(clipboard.tree, clipboard.item, clipboard.item ? 1 : 0);
                    UpdateContextMenu(target.item, p.tree);
                    std::string want =
                        std::string(target.entries) + target.paste[c] + browsers.states;
                    EXPECT_EQ(EntryStates(), want)
                        << target.name << ", clipboard " << clipboard.name << ", browsers '"
                        << browsers.explorer << "' '" << browsers.navigator << "', language "
                        << language.base;
                    // GetMenuDefaultItem returns -1 as a UINT when there is no default;
                    // GMDI_USEDISABLED counts a greyed default too.
                    EXPECT_EQ(GetMenuDefaultItem(app.contextMenu, FALSE, GMDI_USEDISABLED),
                              target.openIsDefault ? 401u : static_cast<UINT>(-1))
                        << target.name;
                    EXPECT_EQ(app.clipboardItem, clipboard.item) << "the clipboard stays";
                }
            }
        }
    }
}

TEST_F(ContextMenuTest, SendToEntriesShowTheBrowserIconsOnWhite) {
    BuildContextMenu();
    HBITMAP explorer = UncheckedBitmapOf(417);
    HBITMAP navigator = UncheckedBitmapOf(418);
    ASSERT_NE(explorer, nullptr);
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(explorer, app.sendToExplorerBitmap);
    EXPECT_EQ(navigator, app.sendToNavigatorBitmap);

    BITMAP size{};
    GetObjectA(explorer, sizeof size, &size);
    // The Send To bitmaps are sized to the menu check-mark metrics rather than the 16x16 list
    // images.
    EXPECT_EQ(size.bmWidth, GetSystemMetrics(SM_CXMENUCHECK));
    EXPECT_EQ(size.bmHeight, GetSystemMetrics(SM_CYMENUCHECK));
    // Sampled on the middle row: x = 1 lies in the transparent columns and should show white, x =
    // 6 lies past them and shows the image's fill.
    int y = size.bmHeight / 2;
    int opaqueX = kTransparentColumns + 2;
    EXPECT_EQ(PixelOf(explorer, 1, y), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(explorer, opaqueX, y), kExplorerColour);
    EXPECT_EQ(PixelOf(navigator, 1, y), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(navigator, opaqueX, y), kNavigatorColour);

    // A browser that is not installed keeps its icon on a greyed entry.
    Panes p;
    // SetUp left both browser paths empty, so 418 is greyed here.
    UpdateContextMenu(p.bm, p.tree);
    EXPECT_FALSE(Enabled(418, MF_BYCOMMAND));
    EXPECT_EQ(UncheckedBitmapOf(418), navigator);
    EXPECT_EQ(PixelOf(navigator, opaqueX, y), kNavigatorColour);
}

TEST_F(ContextMenuTest, WithoutAnImageListTheMenuComesWithoutIcons) {
    ImageList_Destroy(app.imageList);
    app.imageList = nullptr;
    BuildContextMenu();
    ASSERT_NE(app.contextMenu, nullptr);
    std::string dump;
    DumpMenu(app.contextMenu, "", dump);
    EXPECT_EQ(dump, kEnglishMenu);
    EXPECT_EQ(app.sendToExplorerBitmap, nullptr);
    EXPECT_EQ(app.sendToNavigatorBitmap, nullptr);
    EXPECT_EQ(UncheckedBitmapOf(417), nullptr);
}

TEST_F(ContextMenuTest, EmptyCutFolderStaysOnTheClipboardAndAMarkedItemIsDropped) {
    BuildContextMenu();
    Panes p;
    HTREEITEM empty = InsertNode(p.tree, p.root, "Empty", Folder);
    TreeView_SetItemState(p.tree, empty, TVIS_CUT, TVIS_CUT);
    SetClipboard(p.tree, empty, 1);
    // IsClipboardItemAlive sees a folder with no children as alive.
    EXPECT_TRUE(IsClipboardItemAlive(empty, p.tree));
    UpdateContextMenu(p.away, p.otherTree);
    EXPECT_EQ(app.clipboardItem, empty);
    EXPECT_TRUE(Enabled(406, MF_BYCOMMAND)) << "an empty folder pastes like any other";

    // Overlay or state-image bits are never set on a node the organizer made.
    const UINT kMarks[] = {INDEXTOOVERLAYMASK(1), INDEXTOSTATEIMAGEMASK(1)};
    for (UINT mark : kMarks) {
        // The whole overlay and state-image masks are replaced by just one mark at a time, so each
        // kind of mark is tested alone.
        TreeView_SetItemState(p.tree, empty, mark, TVIS_OVERLAYMASK | TVIS_STATEIMAGEMASK);
        EXPECT_FALSE(IsClipboardItemAlive(empty, p.tree)) << std::hex << mark;
        SetClipboard(p.tree, empty, 1);
        UpdateContextMenu(p.away, p.otherTree);
        // UpdateContextMenu drops a clipboard item it no longer accepts, clearing all three
        // clipboard fields.
        EXPECT_EQ(app.clipboardItem, nullptr) << std::hex << mark;
        EXPECT_EQ(app.clipboardTree, nullptr);
        EXPECT_EQ(app.clipboardIsCut, 0);
        EXPECT_FALSE(Enabled(406, MF_BYCOMMAND));
    }
    // A null item or a null tree never counts as alive.
    EXPECT_FALSE(IsClipboardItemAlive(nullptr, p.tree));
    EXPECT_FALSE(IsClipboardItemAlive(p.root, nullptr));
}

TEST_F(ContextMenuTest, IsInSubtreeWalksUpWithinOneTreeOnly) {
    Panes p;
    struct Case {
        const char* name;
        HTREEITEM item;
        HWND tree;
        bool inside;
    };
    const Case kCases[] = {
        {"the clipboard item itself", p.cut, p.tree, true},
        {"its child", p.inner, p.tree, true},
        {"its grandchild", p.inAddr, p.tree, true},
        {"its parent", p.root, p.tree, false},
        {"its sibling", p.plain, p.tree, false},
        {"below its sibling", p.addr, p.tree, false},
        {"no item", nullptr, p.tree, false},
        {"the same handle asked of the other tree", p.cut, p.otherTree, false},
    };
    for (const Case& c : kCases) {
        // The clipboard side is always the Cut folder in the left tree; an item handle counts only
        // when asked of that same tree.
        EXPECT_EQ(IsInSubtree(p.cut, p.tree, c.item, c.tree), c.inside) << c.name;
    }
}

}  // namespace

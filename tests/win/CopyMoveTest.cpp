// Cut, copy and paste on the real main window: copies between the two stores convert
// between shortcut files and the bookmark file and carry titles and addresses whole; moves
// stay within their store; failures stop where they happen and say so.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "CopyMove.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ResourceIds.h"
#include "TestSupport.h"

namespace {

const std::string kBookmarklet = "javascript:(function(){var s='" + std::string(1900, 'x') +
                                 "';alert(s.length&&1==1)})()";

std::string NavigatorFile() {
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<DL><p>\n"
           "    <DT><H3 ADD_DATE=\"1\">Tech</H3>\n"
           "    <DL><p>\n"
           "        <DT><A HREF=\"http://tech.example/\" ADD_DATE=\"1\">Tech: News/Views</A>\n"
           "        <DT><A HREF=\"http://dup.example/1\" ADD_DATE=\"1\">Dup</A>\n"
           "        <DT><A HREF=\"http://dup.example/2\" ADD_DATE=\"1\">Dup</A>\n"
           "    </DL><p>\n"
           "    <DT><A HREF=\"" + kBookmarklet + "\" ADD_DATE=\"1\">Long one</A>\n"
           "    <DT><H3 ADD_DATE=\"1\">Empty</H3>\n"
           "    <DL><p>\n"
           "    </DL><p>\n"
           "</DL><p>\n";
}


const std::vector<std::pair<std::string, std::string>> kFavorites = {
    {"Search.url", "http://search.example/"}, {"Maps.url", "http://maps.example/"}};

// The subtree under `item` as DumpTree lines, depths relative to it.
std::string DumpBelow(HWND tree, HTREEITEM item, int depth = 0) {
    std::string out;
    out += std::to_string(depth) + "\t" + std::to_string(GetNodeKind(tree, item)) + "\t";
    AppendEscaped(out, GetNodeText(tree, item));
    out += "\n";
    for (HTREEITEM child = TreeView_GetChild(tree, item); child;
         child = TreeView_GetNextSibling(tree, child)) {
        out += DumpBelow(tree, child, depth + 1);
    }
    return out;
}

class CopyMoveTest : public testing::Test {
protected:
    void SetUp() override {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey);
        organizer_ = std::make_unique<OrganizerWindow>(kFavorites, NavigatorFile());
        ASSERT_TRUE(organizer_->WaitUntilLoaded());
    }
    void TearDown() override { organizer_.reset(); }

    HWND Favorites() const { return app.leftTree; }
    HWND Navigator() const { return app.rightTree; }
    HTREEITEM Root(HWND tree) const { return TreeView_GetRoot(tree); }
    std::string Store() const { return organizer_->favoritesPath(); }
    std::string NavigatorBytes() const { return ReadWholeFile(organizer_->navigatorPath()); }
    // The tree the Navigator file holds now.
    std::string NavigatorOnDisk() const {
        MemTree tree;
        ReadNavigatorFile(NavigatorBytes(), tree);
        return tree.Dump();
    }

    void Command(HWND tree, HTREEITEM item, int command) {
        app.currentItem = item;
        SendMessageA(tree, WM_COMMAND, command, 0);
    }
    void Refresh(HWND tree) {
        Command(tree, Root(tree), IDM_REFRESH);
        ASSERT_TRUE(organizer_->WaitUntilLoaded());
    }

    std::unique_ptr<OrganizerWindow> organizer_;
};

TEST_F(CopyMoveTest, FavoritesFolderCopiedIntoNavigatorKeepsItsOrderAndWritesTheFileOnce) {
    const std::string news = Store() + "\\News";
    ASSERT_TRUE(CreateDirectoryA(news.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(news + "\\B first.url", Shortcut("http://b.example/?x=1&y=2")));
    ASSERT_TRUE(WriteWholeFile(news + "\\A second.url", Shortcut("http://a.example/")));
    Refresh(Favorites());
    HWND fav = Favorites();
    HWND nav = Navigator();
    HTREEITEM folder = ChildNamed(fav, Root(fav), "News");
    const std::string source = DumpBelow(fav, folder);

    Command(fav, folder, IDM_COPY);
    HTREEITEM tech = ChildNamed(nav, Root(nav), "Tech");
    Command(nav, tech, IDM_PASTE);
    HTREEITEM copy = TreeView_GetChild(nav, tech);
    EXPECT_EQ(DumpBelow(nav, copy), source);  // first child, same titles, addresses and order
    EXPECT_EQ(TreeView_GetSelection(nav), copy);
    EXPECT_EQ(NavigatorOnDisk(), DumpTree(nav));
    EXPECT_EQ(app.clipboardItem, folder);  // a copy stays on the clipboard

    // Copy once, paste twice; the store root arrives as an ordinary folder.
    Command(nav, ChildNamed(nav, Root(nav), "Empty"), IDM_PASTE);
    EXPECT_EQ(DumpBelow(nav, TreeView_GetChild(nav, ChildNamed(nav, Root(nav), "Empty"))), source);
    Command(fav, Root(fav), IDM_COPY);
    Command(nav, Root(nav), IDM_PASTE);
    HTREEITEM rootCopy = TreeView_GetChild(nav, Root(nav));
    EXPECT_EQ(GetNodeText(nav, rootCopy), "Internet Explorer Bookmarks");
    EXPECT_EQ(GetNodeKind(nav, rootCopy), Folder);
    EXPECT_EQ(NavigatorOnDisk(), DumpTree(nav));
}

TEST_F(CopyMoveTest, NavigatorFolderCopiedIntoFavoritesBecomesFoldersAndShortcuts) {
    HWND fav = Favorites();
    HWND nav = Navigator();
    HTREEITEM tech = ChildNamed(nav, Root(nav), "Tech");
    Command(nav, tech, IDM_COPY);
    MessageBoxCatcher boxes;
    Command(fav, Root(fav), IDM_PASTE);

    // Titles become cleaned file names; the copy stops at the second "Dup" (duplicate titles
    // are normal in a bookmark file, not in a folder) and says which file it could not make.
    EXPECT_EQ(ReadWholeFile(Store() + "\\Tech\\Tech_ News_Views.url"), Shortcut("http://tech.example/"));
    EXPECT_EQ(ReadWholeFile(Store() + "\\Tech\\Dup.url"), Shortcut("http://dup.example/1"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Can not create file.\n\"" + Store() +
                                         "\\Tech\\Dup.url\"\n\nReason:  File already exists");
    // Disk and tree agree on what was made.
    HTREEITEM copy = ChildNamed(fav, Root(fav), "Tech");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DumpBelow(fav, copy),
              "0\t0\tTech\n1\t2\tTech_ News_Views\n2\t4\thttp://tech.example/\n"
              "1\t2\tDup\n2\t4\thttp://dup.example/1\n");

    // Pasting it again fails on the existing folder name.
    MessageBoxCatcher again;
    Command(fav, Root(fav), IDM_PASTE);
    ASSERT_EQ(again.boxes().size(), 1u);
    EXPECT_EQ(again.boxes()[0].text, "Can not create folder.\n\"" + Store() +
                                         "\\Tech\"\n\nReason:  Operation was denied");
}

TEST_F(CopyMoveTest, CutAndPasteAcrossPanesRemovesTheSourceOnlyAfterAWholeCopy) {
    HWND fav = Favorites();
    HWND nav = Navigator();
    // A title the Favorites folder cannot take: the copy fails and the source stays.
    HTREEITEM device = InsertNode(nav, Root(nav), "NUL", Bookmark);
    InsertNode(nav, device, "http://nul.example/", Address);
    Command(nav, device, IDM_CUT);
    {
        MessageBoxCatcher boxes;
        Command(fav, Root(fav), IDM_PASTE);
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
    EXPECT_EQ(ChildNamed(nav, Root(nav), "NUL"), device);
    EXPECT_EQ(app.clipboardItem, nullptr);  // a paste after Cut empties it, failed or not
    TreeView_DeleteItem(nav, device);

    // The long bookmarklet: cut in Navigator, pasted into Favorites, whole in the shortcut.
    HTREEITEM longOne = ChildNamed(nav, Root(nav), "Long one");
    Command(nav, longOne, IDM_CUT);
    EXPECT_TRUE(TreeView_GetItemState(nav, longOne, TVIS_CUT) & TVIS_CUT);
    Command(fav, Root(fav), IDM_PASTE);
    EXPECT_EQ(ReadWholeFile(Store() + "\\Long one.url"), Shortcut(kBookmarklet));
    EXPECT_EQ(ChildNamed(nav, Root(nav), "Long one"), nullptr);
    EXPECT_EQ(NavigatorBytes().find("Long one"), std::string::npos);
    HTREEITEM pasted = ChildNamed(fav, Root(fav), "Long one");
    EXPECT_EQ(TreeView_GetSelection(fav), pasted);
    EXPECT_FALSE(TreeView_GetItemState(fav, pasted, TVIS_CUT) & TVIS_CUT);
    EXPECT_EQ(app.clipboardItem, nullptr);
    Refresh(fav);
    EXPECT_EQ(GetNodeText(fav, TreeView_GetChild(fav, ChildNamed(fav, Root(fav), "Long one"))),
              kBookmarklet);
}

TEST_F(CopyMoveTest, LongAddressSurvivesAMoveAndARenameElsewhereByteForByte) {
    HWND nav = Navigator();
    HTREEITEM longOne = ChildNamed(nav, Root(nav), "Long one");
    Command(nav, longOne, IDM_CUT);
    Command(nav, ChildNamed(nav, Root(nav), "Empty"), IDM_PASTE);  // a move within the pane
    HTREEITEM moved = TreeView_GetChild(nav, ChildNamed(nav, Root(nav), "Empty"));
    EXPECT_EQ(GetNodeText(nav, moved), "Long one");
    // A rename elsewhere rewrites the whole file again.
    HTREEITEM tech = ChildNamed(nav, Root(nav), "Tech");
    SendMessageA(nav, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(tech));
    HWND edit = TreeView_GetEditControl(nav);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "Technik");
    SendMessageA(nav, TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_NE(NavigatorBytes().find("<DT><A HREF=\"" + kBookmarklet + "\""), std::string::npos);
    EXPECT_EQ(NavigatorOnDisk(), DumpTree(nav));
}

TEST_F(CopyMoveTest, MovesWithinFavoritesRenameOnceAndRefuseWhatCannotBe) {
    HWND fav = Favorites();
    const std::string deep = Store() + "\\Deep";
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((deep + "\\Inner").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(deep + "\\Inner\\Mark.url", Shortcut("http://mark.example/")));
    // A folder whose own name is short but whose shortcut would pass the file limit there.
    const std::string longName(200, 'L');
    const std::string away = Store() + "\\" + longName;
    ASSERT_TRUE(CreateDirectoryA(away.c_str(), nullptr));
    Refresh(fav);
    HTREEITEM deepItem = ChildNamed(fav, Root(fav), "Deep");
    HTREEITEM inner = ChildNamed(fav, deepItem, "Inner");

    // Into itself or below itself: refused, nothing changes.
    EXPECT_EQ(MoveItemWithinPane(TVI_FIRST, deepItem, inner, fav), nullptr);
    EXPECT_EQ(CopyItemToPane(0, TVI_FIRST, deepItem, fav, deepItem, fav), nullptr);
    {
        MessageBoxCatcher boxes;
        Command(fav, deepItem, IDM_CUT);
        Command(fav, ChildNamed(fav, Root(fav), longName), IDM_PASTE);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Can not move node.\n\nReason:  Filename too long");
    }
    EXPECT_TRUE(GetFileAttributesA((deep + "\\Inner\\Mark.url").c_str()) != INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ChildNamed(fav, Root(fav), "Deep"), deepItem);

    // A move is one rename: the folder and all in it go along.
    HTREEITEM maps = ChildNamed(fav, Root(fav), "Maps");
    Command(fav, maps, IDM_CUT);
    Command(fav, inner, IDM_PASTE);
    EXPECT_EQ(ReadWholeFile(deep + "\\Inner\\Maps.url"), Shortcut("http://maps.example/"));
    EXPECT_EQ(GetFileAttributesA((Store() + "\\Maps.url").c_str()), INVALID_FILE_ATTRIBUTES);
    HTREEITEM movedMaps = ChildNamed(fav, inner, "Maps");
    ASSERT_NE(movedMaps, nullptr);
    EXPECT_EQ(TreeView_GetSelection(fav), movedMaps);
    // A file of that name at the target: the move fails and nothing changes.
    ASSERT_TRUE(WriteWholeFile(deep + "\\Search.url", Shortcut("http://other.example/")));
    {
        MessageBoxCatcher boxes;
        Command(fav, ChildNamed(fav, Root(fav), "Search"), IDM_CUT);
        Command(fav, deepItem, IDM_PASTE);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Can not move node.\n\nReason:  File already exists");
    }
    EXPECT_EQ(ReadWholeFile(Store() + "\\Search.url"), Shortcut("http://search.example/"));
    EXPECT_NE(ChildNamed(fav, Root(fav), "Search"), nullptr);
}

// A chain of folders as deep as a test can keep quick: moved and copied without recursion.
TEST_F(CopyMoveTest, DeepChainMovesAndCopiesWithoutACrash) {
    HWND nav = Navigator();
    constexpr int kDepth = 3000;
    SendMessageA(nav, WM_SETREDRAW, FALSE, 0);
    HTREEITEM top = InsertNode(nav, Root(nav), "Chain", Folder);
    HTREEITEM at = top;
    for (int i = 0; i < kDepth; ++i) at = InsertNode(nav, at, ("L" + std::to_string(i)).c_str(), Folder);
    HTREEITEM bottom = InsertNode(nav, at, "Bottom", Bookmark);
    InsertNode(nav, bottom, "http://bottom.example/", Address);
    SendMessageA(nav, WM_SETREDRAW, TRUE, 0);
    HTREEITEM empty = ChildNamed(nav, Root(nav), "Empty");
    ASSERT_NE(MoveItemWithinPane(TVI_FIRST, top, empty, nav), nullptr);
    HTREEITEM moved = TreeView_GetChild(nav, empty);
    ASSERT_NE(CopyItemToPane(0, TVI_FIRST, moved, nav, Root(nav), nav), nullptr);
    EXPECT_EQ(NavigatorOnDisk(), DumpTree(nav));
}

}  // namespace

// Nodes as items of a real tree-view control: insertion, sibling order, reading back, and
// the reader filling the control exactly as it fills the in-memory tree.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemTree.h"
#include "NavigatorReader.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "TestSupport.h"

namespace {

// Reads an item's images, state and data word in one call; stateMask 0xFFFF asks for every state
// bit, so TVIS_BOLD and TVIS_EXPANDED both come back. A failed read is recorded by EXPECT and the
// zeroed fields are still returned, so the caller's checks then fail too.
TVITEMA ItemData(HWND tree, HTREEITEM item) {
    TVITEMA data{};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    data.stateMask = 0xFFFF;
    data.hItem = item;
    EXPECT_TRUE(TreeView_GetItem(tree, &data));
    return data;
}

TEST(InsertNode, SetsKindImagesStateAndDataWord) {
    TreeWindow window;
    HWND tree = window.tree();
    // The store root goes in at the top level; the folder below it and the second top-level folder
    // then show how expansion depends on where a folder sits.
    HTREEITEM root = InsertNode(tree, TVI_ROOT, "Navigator Bookmarks", StoreRoot);
    HTREEITEM folder = InsertNode(tree, root, "Empty", Folder);
    HTREEITEM bookmark = InsertNode(tree, root, "News", Bookmark);
    HTREEITEM address = InsertNode(tree, bookmark, "http://news.example/", Address);
    HTREEITEM topFolder = InsertNode(tree, TVI_ROOT, "Top", Folder);

    // Expected per kind: only the store root and folders are bold. A folder is expanded at the top
    // level ("Top") but not under the root ("Empty").
    struct Case { HTREEITEM item; int kind; bool bold; bool expanded; };
    const Case kCases[] = {
        {root, StoreRoot, true, true},   {folder, Folder, true, false},
        {bookmark, Bookmark, false, false}, {address, Address, false, false},
        {topFolder, Folder, true, true},
    };
    for (const Case& c : kCases) {
        ASSERT_NE(c.item, nullptr);
        TVITEMA data = ItemData(tree, c.item);
        // The normal image index equals the kind and the selected image is the next index; for a
        // Folder that is Folder and Folder + 1.
        EXPECT_EQ(data.iImage, c.kind);
        EXPECT_EQ(data.iSelectedImage, c.kind + 1);
        EXPECT_EQ((data.state & TVIS_BOLD) != 0, c.bold) << c.kind;
        EXPECT_EQ((data.state & TVIS_EXPANDED) != 0, c.expanded) << c.kind;
        // The data word holds the item's own handle, which is why the compare lambdas below can
        // pass HTREEITEM values where the sort callback expects lParams.
        EXPECT_EQ(data.lParam, reinterpret_cast<LPARAM>(c.item));
        EXPECT_EQ(GetNodeKind(tree, c.item), c.kind);
    }
    // Children are appended in order.
    EXPECT_EQ(TreeView_GetChild(tree, root), folder);
    EXPECT_EQ(TreeView_GetNextSibling(tree, folder), bookmark);
}

// Each call builds a fresh tree, so the cases do not share nodes. The tree handle goes in as the
// callback's lParam so that CompareNodes can read texts and kinds from it; the titles are then
// read back in sibling order.
std::vector<std::string> SortedTitles(const std::vector<std::pair<const char*, int>>& nodes) {
    TreeWindow window;
    HWND tree = window.tree();
    HTREEITEM root = InsertNode(tree, TVI_ROOT, "root", StoreRoot);
    for (const auto& node : nodes) InsertNode(tree, root, node.first, node.second);
    TVSORTCB sort{root, CompareNodes, reinterpret_cast<LPARAM>(tree)};
    TreeView_SortChildrenCB(tree, &sort, FALSE);
    std::vector<std::string> titles;
    for (HTREEITEM item = TreeView_GetChild(tree, root); item;
         item = TreeView_GetNextSibling(tree, item)) {
        titles.push_back(GetNodeText(tree, item));
    }
    return titles;
}

TEST(CompareNodes, FoldersFirstThenCaseInsensitiveBytes) {
    struct Case {
        std::vector<std::pair<const char*, int>> nodes;
        std::vector<std::string> order;
    };
    // Case one puts the folder first, then the bookmarks with case ignored. Case two is a folder
    // and a bookmark with the same title, and the folder still comes first. Case three puts the
    // UTF-8 "Äpfel" before "Apple". Case four sorts "A" and "b" as folders, then "B" and "c" as
    // bookmarks.
    const Case kCases[] = {
        {{{"banana", Bookmark}, {"Apple", Bookmark}, {"zoo", Folder}}, {"zoo", "Apple", "banana"}},
        {{{"Same", Bookmark}, {"Same", Folder}}, {"Same", "Same"}},
        {{{"Apple", Bookmark}, {"\xC3\x84pfel", Bookmark}}, {"\xC3\x84pfel", "Apple"}},
        {{{"b", Folder}, {"A", Folder}, {"c", Bookmark}, {"B", Bookmark}}, {"A", "b", "B", "c"}},
    };
    for (const Case& c : kCases) EXPECT_EQ(SortedTitles(c.nodes), c.order);

    // Called directly on equal titles, the tie is broken by kind in both argument orders, so
    // swapping the arguments flips the sign.
    TreeWindow window;
    HWND tree = window.tree();
    HTREEITEM root = InsertNode(tree, TVI_ROOT, "root", StoreRoot);
    HTREEITEM folder = InsertNode(tree, root, "Same", Folder);
    HTREEITEM bookmark = InsertNode(tree, root, "Same", Bookmark);
    auto compare = [&](HTREEITEM a, HTREEITEM b) {
        return CompareNodes(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b),
                            reinterpret_cast<LPARAM>(tree));
    };
    EXPECT_LT(compare(folder, bookmark), 0);
    EXPECT_GT(compare(bookmark, folder), 0);
}

TEST(CompareNodes, LooksAtTheFirst259CharactersOnly) {
    TreeWindow window;
    HWND tree = window.tree();
    HTREEITEM root = InsertNode(tree, TVI_ROOT, "root", StoreRoot);
    // a and b share 259 'x' characters and differ only at the 260th, so they compare equal. The
    // 258-character text is a prefix of a and so sorts before it.
    std::string common(259, 'x');
    HTREEITEM a = InsertNode(tree, root, (common + "a").c_str(), Bookmark);
    HTREEITEM b = InsertNode(tree, root, (common + "b").c_str(), Bookmark);
    HTREEITEM shorter = InsertNode(tree, root, std::string(258, 'x').c_str(), Bookmark);
    auto compare = [&](HTREEITEM x, HTREEITEM y) {
        return CompareNodes(reinterpret_cast<LPARAM>(x), reinterpret_cast<LPARAM>(y),
                            reinterpret_cast<LPARAM>(tree));
    };
    EXPECT_EQ(compare(a, b), 0);
    EXPECT_LT(compare(shorter, a), 0);
}

TEST(GetNodeText, ReturnsLongAndUtf8TextsWhole) {
    TreeWindow window;
    HWND tree = window.tree();
    // The texts cover an empty string, text with entities and UTF-8, an address over 5000 bytes
    // that ends in a multi-byte character, and 511 and 512 bytes on either side of the
    // 512-character node buffer.
    std::string longAddress = "javascript:" + std::string(5000, 'a') + "\xE2\x82\xAC" + "end";
    const std::string texts[] = {"", "plain", "M\xC3\xBCnchen & K\xC3\xB6ln", longAddress,
                                 std::string(511, 'q'), std::string(512, 'r')};
    for (const std::string& text : texts) {
        HTREEITEM item = InsertNode(tree, TVI_ROOT, text.c_str(), Address);
        EXPECT_EQ(GetNodeText(tree, item), text) << text.size() << " bytes";
    }
}

TEST(TreeSink, ReaderFillsTheControlAsItFillsTheMemoryTree) {
    const std::string file =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
        "<DL><p>\n"
        "    <DT><H3 ADD_DATE=\"1\">Caf\xC3\xA9 &amp; Bar</H3>\n"
        "    <DL><p>\n"
        "        <DT><A HREF=\"http://a.example/?x=1&amp;y=2\" ADD_DATE=\"2\">A &lt;b&gt;</A>\n"
        "        <DT><H3 ADD_DATE=\"3\">Empty</H3>\n"
        "        <DL><p>\n        </DL><p>\n"
        "    </DL><p>\n"
        "    <DT><A HREF=\"http://b.example/\" ADD_DATE=\"4\">B</A>\n"
        "</DL><p>\n";
    // The same file goes through both sinks, so any difference in the two dumps comes from
    // TreeSink alone.
    MemTree memory;
    ReadNavigatorFile(file, memory);

    TreeWindow window;
    TreeSink sink(window.tree());
    ReadNavigatorFile(file, sink);
    EXPECT_EQ(DumpTree(window.tree()), memory.Dump());
    // The dump writes "&amp;" as "&" and shows each non-ASCII byte as a lowercase \x escape.
    EXPECT_NE(memory.Dump().find("Caf\\xc3\\xa9 & Bar"), std::string::npos);
}

}  // namespace

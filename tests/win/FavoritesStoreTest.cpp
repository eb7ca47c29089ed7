// Reading a Favorites folder into a real tree-view control: which entries become folders
// and bookmarks, the sibling order, addresses read whole, and deep folder trees.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FavoritesStore.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "TestSupport.h"

namespace {


// Builds the tree as the program would: a root item goes in first under kNoNode so every entry
// ReadFavoritesFolder finds becomes its descendant, and the control's contents come back as
// DumpTree's text for one string comparison.
std::string ReadIntoTree(HWND tree, const std::string& folder) {
    TreeFavoritesSink sink(tree);
    NodeRef root = sink.Insert(kNoNode, kFavoritesRootText, StoreRoot);
    ReadFavoritesFolder(0, folder, root, sink);
    return DumpTree(tree);
}

// Creates one directory and sets attributes only when they are nonzero; either step failing gives
// false.
bool MakeFolder(const std::string& path, DWORD attributes = 0) {
    if (!CreateDirectoryA(path.c_str(), nullptr)) return false;
    return attributes == 0 || SetFileAttributesA(path.c_str(), attributes);
}

// The expected dump shows the rules. Folders come before bookmarks, and each group is sorted
// without regard to case (a.b, Apple, banana, News). Only files ending in .url in any case are
// taken, named without that ending. A shortcut needs a non-empty URL in its [InternetShortcut]
// section. A dot-named folder and a system folder are left out with their contents, while a hidden
// folder and empty folders stay.
TEST(ReadFavoritesFolder, TakesFoldersAndShortcutsInFavoritesOrder) {
    ScratchFolder store;
    ASSERT_TRUE(WriteWholeFile(store / "News.URL", Shortcut("http://news.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "a.b.url", Shortcut("http://ab.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "banana.url", Shortcut("http://banana.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "Apple.Url", Shortcut("http://apple.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "Readme.txt", Shortcut("http://txt.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "noextension", Shortcut("http://none.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "NoUrl.url", "[InternetShortcut]\r\nIconIndex=1\r\n"));
    ASSERT_TRUE(WriteWholeFile(store / "EmptyUrl.url", "[InternetShortcut]\r\nURL=\r\n"));
    ASSERT_TRUE(WriteWholeFile(store / "OtherSection.url", "[Other]\r\nURL=http://x/\r\n"));
    ASSERT_TRUE(MakeFolder(store / ".cache"));
    ASSERT_TRUE(WriteWholeFile(store / ".cache\\Hidden.url", Shortcut("http://cache.example/")));
    ASSERT_TRUE(MakeFolder(store / "zoo"));
    ASSERT_TRUE(MakeFolder(store / "Empty"));
    ASSERT_TRUE(MakeFolder(store / "Links.url"));  // a directory, whatever its name
    ASSERT_TRUE(MakeFolder(store / "Secret", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteWholeFile(store / "Secret\\In.url", Shortcut("http://secret.example/")));
    ASSERT_TRUE(MakeFolder(store / "Channels", FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(WriteWholeFile(store / "Channels\\Ch.url", Shortcut("http://channel.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "zoo\\b.url", Shortcut("http://b.example/")));
    ASSERT_TRUE(WriteWholeFile(store / "zoo\\A.url", Shortcut("http://a.example/")));
    ASSERT_TRUE(MakeFolder(store / "zoo\\inner"));

    TreeWindow window;
    EXPECT_EQ(ReadIntoTree(window.tree(), store.path()),
              "0\t8\tInternet Explorer Bookmarks\n"
              "1\t0\tEmpty\n"
              "1\t0\tLinks.url\n"
              "1\t0\tSecret\n"
              "2\t2\tIn\n"
              "3\t4\thttp://secret.example/\n"
              "1\t0\tzoo\n"
              "2\t0\tinner\n"
              "2\t2\tA\n"
              "3\t4\thttp://a.example/\n"
              "2\t2\tb\n"
              "3\t4\thttp://b.example/\n"
              "1\t2\ta.b\n"
              "2\t4\thttp://ab.example/\n"
              "1\t2\tApple\n"
              "2\t4\thttp://apple.example/\n"
              "1\t2\tbanana\n"
              "2\t4\thttp://banana.example/\n"
              "1\t2\tNews\n"
              "2\t4\thttp://news.example/\n");
}

// A folder that does not exist is not an error: the walk adds nothing and only the root line
// remains.
TEST(ReadFavoritesFolder, MissingFolderGivesNoChildren) {
    ScratchFolder store;
    TreeWindow window;
    EXPECT_EQ(ReadIntoTree(window.tree(), store / "gone"), "0\t8\tInternet Explorer Bookmarks\n");
}

// The value is read through a buffer that grows; lengths around its first size show an
// off-by-one at the point where the buffer is full.
TEST(ReadShortcutUrl, ReadsTheWholeValueHoweverLong) {
    ScratchFolder store;
    for (std::size_t length : {1u, 1022u, 1023u, 1024u, 1025u, 3000u, 70000u}) {
        // The URL is the prefix cut or padded to exactly `length` characters: length 1 gives "h",
        // and 1022 gives the 20-character prefix followed by 1002 x's.
        std::string url = "http://long.example/" + std::string(length, 'x');
        url.resize(length);
        std::string file = store / "long.url";
        ASSERT_TRUE(WriteWholeFile(file, Shortcut(url)));
        std::string read;
        ASSERT_TRUE(ReadShortcutUrl(file, read)) << length;
        EXPECT_EQ(read.size(), url.size());
        EXPECT_EQ(read, url) << length;
    }
}

TEST(ReadFavoritesFolder, LongAddressArrivesWhole) {
    ScratchFolder store;
    // The 23-character prefix plus 2977 q's makes exactly 3000, which the next line checks; the
    // dump must carry the address unshortened as the bookmark's child.
    std::string url = "http://long.example/?q=" + std::string(2977, 'q');
    ASSERT_EQ(url.size(), 3000u);
    ASSERT_TRUE(WriteWholeFile(store / "Long.url", Shortcut(url)));
    TreeWindow window;
    EXPECT_EQ(ReadIntoTree(window.tree(), store.path()),
              "0\t8\tInternet Explorer Bookmarks\n1\t2\tLong\n2\t4\t" + url + "\n");
}

// As deep as ANSI paths reach: every level is read, on the heap, and the innermost
// shortcut is found.
TEST(ReadFavoritesFolder, ReadsAsDeepAsPathsReach) {
    ScratchFolder store;
    std::string path = store.path();
    int depth = 0;
    // Each level adds "\d"; leave room for "\x.url" and the search pattern's "\*".
    while (path.size() + 2 + 6 < MAX_PATH && MakeFolder(path + "\\d")) {
        // The path grows only after the directory was made, so it always names the deepest folder
        // that exists.
        path += "\\d";
        ++depth;
    }
    // The depth depends on the scratch path's length: a 100-character path passes the check at
    // 100, 102 and so on up to 250 characters, giving 76 levels.
    ASSERT_GT(depth, 50);
    RecordProperty("depth", depth);
    ASSERT_TRUE(WriteWholeFile(path + "\\x.url", Shortcut("http://deep.example/")));

    TreeWindow window;
    std::string dump = ReadIntoTree(window.tree(), store.path());
    std::string expected = "0\t8\tInternet Explorer Bookmarks\n";
    // Every level is a folder named d one deeper than its parent; the shortcut x sits one below
    // the last, and its address one below that.
    for (int level = 1; level <= depth; ++level) {
        expected += std::to_string(level) + "\t0\td\n";
    }
    expected += std::to_string(depth + 1) + "\t2\tx\n";
    expected += std::to_string(depth + 2) + "\t4\thttp://deep.example/\n";
    EXPECT_EQ(dump, expected) << "depth " << depth;
}

// A loader whose load was superseded stops the walk at once: nothing more is inserted or
// sorted, and no further shortcut file is read.
class StopAfter final : public FavoritesSink {
public:
    // Counts down one per insert, so Stopped turns true once `inserts` items have gone in;
    // StopAfter(1) reports stopped right after the first.
    explicit StopAfter(int inserts) : left_(inserts) {}
    NodeRef Insert(NodeRef, std::string_view text, int) override {
        texts.emplace_back(text);
        --left_;
        // Returns 2, 4, 6 and so on, giving each inserted item its own handle.
        return static_cast<NodeRef>(2 * texts.size());
    }
    void SortChildren(NodeRef) override { ++sorts; }
    bool Stopped() const override { return left_ <= 0; }
    std::vector<std::string> texts;
    int sorts = 0;

private:
    int left_;
};

// Three folders each hold a shortcut. With the sink stopping after one insert, only f1 may appear:
// not its x shortcut, not f2 or f3, and no sort may run.
TEST(ReadFavoritesFolder, EndsWhenTheSinkStops) {
    ScratchFolder store;
    for (const char* folder : {"f1", "f2", "f3"}) {
        ASSERT_TRUE(MakeFolder(store / folder));
        ASSERT_TRUE(WriteWholeFile(store / folder + "\\x.url", Shortcut("http://x/")));
    }
    StopAfter sink(1);
    // The root handle 2 is just a parent value for this sink, whose Insert ignores its parent
    // argument.
    ReadFavoritesFolder(0, store.path(), 2, sink);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"f1"});
    EXPECT_EQ(sink.sorts, 0);
}

}  // namespace

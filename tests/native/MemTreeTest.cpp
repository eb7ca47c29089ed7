// MemTree: links, texts in the arena, the Dump format, and depth without recursion.
#include <gtest/gtest.h>

#include <string>

#include "MemTree.h"
#include "NodeKind.h"

namespace {

TEST(MemTree, AppendsChildrenInOrderAndLinksThemBothWays) {
    MemTree tree;
    // Insert with kNoNode as parent adds a top-level node, and a second one becomes the first
    // one's next sibling instead of replacing it, so FirstChild(kNoNode) still gives `root`.
    NodeRef root = tree.Insert(kNoNode, "root", StoreRoot);
    NodeRef other = tree.Insert(kNoNode, "other", StoreRoot);
    NodeRef folder = tree.Insert(root, "F", Folder);
    // Children are appended in the order they are inserted: `folder` stays first and `bookmark`
    // becomes its next sibling.
    NodeRef bookmark = tree.Insert(root, "B", Bookmark);
    NodeRef address = tree.Insert(bookmark, "http://b/", Address);
    // An empty text makes a valid node; TextOf and Text then both give "".
    NodeRef inner = tree.Insert(folder, "", Folder);

    // Size counts every node, the two top-level ones included: 2 top-level plus 4 below them gives
    // 6.
    EXPECT_EQ(tree.Size(), 6u);
    EXPECT_EQ(tree.FirstChild(kNoNode), root);
    EXPECT_EQ(tree.NextSibling(root), other);
    EXPECT_EQ(tree.NextSibling(other), kNoNode);
    EXPECT_EQ(tree.FirstChild(root), folder);
    EXPECT_EQ(tree.NextSibling(folder), bookmark);
    EXPECT_EQ(tree.NextSibling(bookmark), kNoNode);
    EXPECT_EQ(tree.FirstChild(bookmark), address);
    EXPECT_EQ(tree.FirstChild(address), kNoNode);
    EXPECT_EQ(tree.FirstChild(folder), inner);

    EXPECT_EQ(tree.Parent(root), kNoNode);
    EXPECT_EQ(tree.Parent(inner), folder);
    EXPECT_EQ(tree.Parent(address), bookmark);

    EXPECT_EQ(tree.Kind(address), Address);
    EXPECT_EQ(tree.Kind(folder), Folder);
    EXPECT_EQ(tree.TextOf(address), "http://b/");
    EXPECT_EQ(tree.TextOf(inner), "");
    // The buffer is seeded with "stale" so the checks show that Text replaces the whole string
    // rather than appending to it, even when the new text is empty.
    std::string text = "stale";
    tree.Text(bookmark, text);
    EXPECT_EQ(text, "B");
    tree.Text(inner, text);
    EXPECT_EQ(text, "");
}

TEST(MemTree, RefusesParentsThatAreNotItsNodes) {
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "root", StoreRoot);
    // `root + 1` is a ref not yet handed out, and -1 cast to NodeRef wraps to a huge value; both
    // are refused with kNoNode, and Size staying 1 shows nothing was added.
    EXPECT_EQ(tree.Insert(root + 1, "x", Folder), kNoNode);
    EXPECT_EQ(tree.Insert(static_cast<NodeRef>(-1), "x", Folder), kNoNode);
    EXPECT_EQ(tree.Size(), 1u);
    EXPECT_EQ(tree.FirstChild(root + 1), kNoNode);
    EXPECT_EQ(tree.NextSibling(root + 1), kNoNode);
    // For a ref that names no node, Kind gives -1 and the link queries give kNoNode, so callers
    // need no separate validity check.
    EXPECT_EQ(tree.Kind(root + 1), -1);
    EXPECT_EQ(tree.TextOf(root + 1), "");
}

TEST(MemTree, KeepsEveryTextWholeAcrossArenaBlocks) {
    // Lengths around the arena's block and own-block sizes, and many small texts that fill
    // several blocks, each with content that tells it apart.
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "root", StoreRoot);
    // Each length sits on or one off a power-of-two boundary, and the last is far larger than any
    // of them.
    const std::size_t kLengths[] = {0, 1, 100, 16 * 1024 - 1, 16 * 1024, 16 * 1024 + 1,
                                    256 * 1024, 256 * 1024 + 7, 3 * 1024 * 1024};
    std::vector<std::pair<NodeRef, std::string>> made;
    auto textFor = [](std::size_t i, std::size_t length) {
        std::string s(length, '\0');
        // The bytes depend on the text's index as well as the position, so two texts of equal
        // length still differ: index 0 starts 0, 7, 14 and index 1 starts 131, 138, 145.
        for (std::size_t k = 0; k < length; ++k) s[k] = static_cast<char>((i * 131 + k * 7) & 0xFF);
        return s;
    };
    std::size_t i = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t length : kLengths) {
            std::string text = textFor(i++, length);
            made.emplace_back(tree.Insert(root, text, Bookmark), text);
        }
        // Per round, 20000 texts of 0 to 96 bytes (about 48 on average, near 1 MB) fill many
        // blocks between the large texts.
        for (int k = 0; k < 20000; ++k) {
            std::string text = textFor(i++, static_cast<std::size_t>(k % 97));
            made.emplace_back(tree.Insert(root, text, Folder), text);
        }
    }
    // All texts are checked only after every insert, so a later allocation that moved or overwrote
    // an earlier text would show up here.
    for (const auto& [node, text] : made) {
        ASSERT_NE(node, kNoNode);
        ASSERT_EQ(tree.TextOf(node), text) << "node " << node;
    }
}

TEST(MemTreeDump, EscapesBackslashControlAndHighBytes) {
    struct Case { std::string_view text; const char* want; };
    const Case kCases[] = {
        {"plain text & <tags> \"quoted\"", "plain text & <tags> \"quoted\""},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"tab\there", "tab\\x09here"},
        {"cr lf\r\n", "cr lf\\x0d\\x0a"},
        {std::string_view("nul\0!", 5), "nul\\x00!"},
        {"\x1A\x1F\x20\x7E\x7F", "\\x1a\\x1f ~\\x7f"},
        {"M\xC3\xBCller \xE2\x80\x93 \xFF", "M\\xc3\\xbcller \\xe2\\x80\\x93 \\xff"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        std::string out = "prefix:";
        // AppendEscaped appends to what `out` already holds. Backslash doubles, and bytes below
        // 0x20, 0x7F and above become \x with two lower-case hex digits, while space and '~' pass
        // unchanged.
        AppendEscaped(out, c.text);
        EXPECT_EQ(out, std::string("prefix:") + c.want);
    }
}

TEST(MemTreeDump, WritesOneLinePerNodeInPreOrder) {
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "Navigator Bookmarks", StoreRoot);
    NodeRef folder = tree.Insert(root, "News", Folder);
    NodeRef late = tree.Insert(root, "Late", Bookmark);
    tree.Insert(late, "http://late/", Address);
    NodeRef inside = tree.Insert(folder, "In\tside", Bookmark);  // inserted after `late`
    tree.Insert(inside, "http://in/", Address);
    tree.Insert(kNoNode, "Second top", 17);

    // Each line holds depth, kind number and escaped text, separated by tabs. Order is pre-order,
    // not insertion order: "In\tside" was inserted after "Late" but comes before it. An unknown
    // kind such as 17 is written as its number.
    EXPECT_EQ(tree.Dump(),
              "0\t8\tNavigator Bookmarks\n"
              "1\t0\tNews\n"
              "2\t2\tIn\\x09side\n"
              "3\t4\thttp://in/\n"
              "1\t2\tLate\n"
              "2\t4\thttp://late/\n"
              "0\t17\tSecond top\n");
    EXPECT_EQ(MemTree().Dump(), "");
}

TEST(MemTree, MillionDeepChainDumpsAndFreesWithoutRecursion) {
    constexpr std::size_t kDepth = 1000000;
    std::string dump;
    {
        MemTree tree;
        NodeRef node = kNoNode;
        // Each insert goes under the previous node, making a single chain of 1,000,000 folders
        // with one address at its end.
        for (std::size_t d = 0; d < kDepth; ++d) node = tree.Insert(node, "x", Folder);
        tree.Insert(node, "http://deep/", Address);
        dump = tree.Dump();
    }  // the destructor runs on the deep tree here
    std::size_t lines = 0;
    for (char c : dump) lines += c == '\n';
    EXPECT_EQ(lines, kDepth + 1);
    const std::string last = "1000000\t4\thttp://deep/\n";
    ASSERT_GE(dump.size(), last.size());
    EXPECT_EQ(dump.substr(dump.size() - last.size()), last);
    // The 14 bytes are two full lines of 6 bytes each ("0\t0\tx\n", "1\t0\tx\n") plus the "2\t"
    // that opens the third.
    EXPECT_EQ(dump.substr(0, 14), "0\t0\tx\n1\t0\tx\n2\t");
}

}  // namespace

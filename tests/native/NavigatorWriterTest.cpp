// The Navigator file writer: the exact bytes, the odd tree shapes, whole texts, reading back
// what was written, chunked output that stops when refused, and depth without recursion.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorWriter.h"
#include "NodeKind.h"

namespace {

// Builds a tree from lines "depth kind text" (one blank between the three), the shape of
// MemTree::Dump without escapes.
MemTree TreeOf(const std::string& lines) {
    MemTree tree;
    // Each line may go at most one level deeper than the line before it; a jump from depth 0 to
    // depth 2 makes last.at(1) throw.
    std::vector<NodeRef> last;  // the last node made at each depth
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        // a is the first blank and b the second. With only two fields b is npos, so the kind runs
        // to the end of the line and the text stays empty.
        std::size_t a = line.find(' ');
        std::size_t b = line.find(' ', a + 1);
        std::size_t depth = std::stoul(line.substr(0, a));
        int kind = std::stoi(line.substr(a + 1, b - a - 1));
        std::string text = b == std::string::npos ? "" : line.substr(b + 1);
        NodeRef parent = depth == 0 ? kNoNode : last.at(depth - 1);
        // Dropping the deeper entries before pushing makes last[depth] the new node, so a later
        // line at a shallower depth cannot attach to a node from an earlier branch.
        last.resize(depth);
        last.push_back(tree.Insert(parent, text, kind));
    }
    return tree;
}

// A store written for the first time: UTF-8, with the META line.
const NavigatorEncoding kNewStore{};

// Writes from the first top-level node, gathers every chunk into one string and expects the writer
// to report success.
std::string Write(const MemTree& tree, const SaveClock& clock) {
    std::string bytes;
    bool ok = WriteNavigatorFile(tree, tree.FirstChild(kNoNode), kNewStore,
                                 [&](std::string_view chunk) {
                                     bytes.append(chunk);
                                     return true;
                                 },
                                 clock);
    EXPECT_TRUE(ok);
    return bytes;
}

std::string Fixed7Write(const MemTree& tree) {
    // A clock that always answers 7 makes every ADD_DATE "7", which is the value kLine7 spells
    // out.
    return Write(tree, [] { return 7ul; });
}

const std::string kHeader =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE> Bookmarks</TITLE>\n<H1> Bookmarks</H1>\n";

TEST(WriteNavigatorFile, WritesTheExactBytesAskingTheClockPerHeadingAndBookmark) {
    MemTree tree = TreeOf(
        "0 8 Navigator Bookmarks\n"
        "1 0 News\n"
        "2 2 Tom & Jerry\n"
        "3 4 http://a/\n"
        "2 0 Empty\n"
        "1 2 Top\n"
        "2 4 http://t/\n");
    // The clock is asked in document order, once per heading and once per bookmark: News 100, Tom
    // & Jerry 101, Empty 102, Top 103. The store root and the addresses never ask, so next ends at
    // 104 after exactly four calls.
    unsigned long next = 100;
    EXPECT_EQ(Write(tree, [&] { return next++; }),
              kHeader +
                  "<DL><P>\n"
                  "    <DT><H3 ADD_DATE=\"100\">News</H3>\n"
                  "    <DL><P>\n"
                  "        <DT><A HREF=\"http://a/\" ADD_DATE=\"101\" LAST_VISIT=\"0\" "
                  "LAST_MODIFIED=\"0\">Tom &amp; Jerry</A>\n"
                  "        <DT><H3 ADD_DATE=\"102\">Empty</H3>\n"
                  "        <DL><P>\n"
                  "        </DL><P>\n"
                  "    </DL><P>\n"
                  "    <DT><A HREF=\"http://t/\" ADD_DATE=\"103\" LAST_VISIT=\"0\" "
                  "LAST_MODIFIED=\"0\">Top</A>\n"
                  "</DL><P>\n");
    EXPECT_EQ(next, 104u);
}

TEST(WriteNavigatorFile, EmptyStoreAndNoTree) {
    EXPECT_EQ(Fixed7Write(TreeOf("0 8 Navigator Bookmarks\n")), kHeader + "<DL><P>\n</DL><P>\n");
    // An empty MemTree has no first child, yet the header is still written, with no list after it.
    EXPECT_EQ(Fixed7Write(MemTree()), kHeader);
}

TEST(CurrentSaveTime, IsTheTimeOfDayInSeconds) {
    // The second read is taken after the first and may cross one or two second ticks, hence the
    // window of two seconds.
    unsigned long before = static_cast<unsigned long>(std::time(nullptr));
    unsigned long now = CurrentSaveTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
}

// The part of a bookmark line between its address and its title when the clock gives 7.
const char kLine7[] = "\" ADD_DATE=\"7\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">";

struct ShapeCase {
    const char* what;
    const char* tree;
    std::string want;  // after the header
};

// Each case gives a tree in TreeOf lines and the bytes expected after kHeader, written with the
// clock fixed at 7.
const ShapeCase kShapes[] = {
    {"only the first top-level node is written",
     "0 8 R\n1 2 b\n2 4 u\n0 8 Other\n1 2 c\n2 4 v\n",
     std::string("<DL><P>\n    <DT><A HREF=\"u") + kLine7 + "b</A>\n</DL><P>\n"},
    {"a bookmark without an address and other kinds write nothing; siblings go on",
     "0 8 R\n1 2 lonely\n1 6 icon\n2 2 hidden\n3 4 h\n1 2 b\n2 4 u\n",
     std::string("<DL><P>\n    <DT><A HREF=\"u") + kLine7 + "b</A>\n</DL><P>\n"},
    {"an address writes its text and ends its level",
     "0 8 R\n1 0 F\n2 2 a\n3 4 u\n2 4 stray\n2 2 b\n3 4 v\n1 2 c\n2 4 w\n",
     std::string("<DL><P>\n    <DT><H3 ADD_DATE=\"7\">F</H3>\n    <DL><P>\n"
                 "        <DT><A HREF=\"u") + kLine7 + "a</A>\nstray    </DL><P>\n"
                 "    <DT><A HREF=\"w" + kLine7 + "c</A>\n</DL><P>\n"},
    {"a bookmark writes its first child whatever it is",
     "0 8 R\n1 2 b\n2 0 F\n2 4 u\n2 4 never\n",
     std::string("<DL><P>\n    <DT><A HREF=\"        <DT><H3 ADD_DATE=\"7\">F</H3>\n"
                 "        <DL><P>\n        </DL><P>\nu") + kLine7 + "b</A>\n</DL><P>\n"},
    {"a top-level address alone", "0 4 http://x/\n", "http://x/"},
    {"a top-level folder in place of the store root",
     "0 0 F\n1 2 b\n2 4 u\n",
     std::string("<DT><H3 ADD_DATE=\"7\">F</H3>\n<DL><P>\n    <DT><A HREF=\"u") + kLine7 +
         "b</A>\n</DL><P>\n"},
    {"a store root below the top level writes its list",
     "0 8 R\n1 8 inner\n2 2 b\n3 4 u\n",
     std::string("<DL><P>\n    <DL><P>\n        <DT><A HREF=\"u") + kLine7 +
         "b</A>\n    </DL><P>\n</DL><P>\n"},
    {"titles escaped as browsers do, addresses percent-encoded where a quote or tag would "
     "break them",
     "0 8 R\n1 2 say \"hi\" <now> & 'then'\n2 4 http://q/?a=\"b\"&c=<d>&amp;\n1 0 a<b>\n",
     std::string("<DL><P>\n    <DT><A HREF=\"http://q/?a=%22b%22&c=%3Cd%3E&amp;amp;") + kLine7 +
         "say &quot;hi&quot; &lt;now&gt; &amp; &#39;then&#39;</A>\n"
         "    <DT><H3 ADD_DATE=\"7\">a&lt;b&gt;</H3>\n    <DL><P>\n"
         "    </DL><P>\n</DL><P>\n"},
};

TEST(WriteNavigatorFile, OddShapes) {
    for (const ShapeCase& c : kShapes) {
        EXPECT_EQ(Fixed7Write(TreeOf(c.tree)), kHeader + c.want) << c.what;
    }
}

TEST(WriteNavigatorFile, LongTextsTravelWhole) {
    std::string address = "http://long.example/";
    while (address.size() < 2000) address += "segment" + std::to_string(address.size()) + "/";
    std::string title(100000, 'T');
    // A letter every 97 bytes breaks up the run of T, so text lost or repeated inside the title
    // would show in the comparison.
    for (std::size_t i = 0; i < title.size(); i += 97) title[i] = static_cast<char>('a' + i % 26);
    std::string folder(700, 'F');

    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, kNavigatorRootText, StoreRoot);
    NodeRef f = tree.Insert(root, folder, Folder);
    NodeRef b = tree.Insert(f, title, Bookmark);
    tree.Insert(b, address, Address);

    const std::string written = Fixed7Write(tree);
    MemTree back;
    ReadNavigatorFile(written, back);
    // Comparing dumps checks the whole shape and every text of the tree after the round trip
    // through the reader.
    EXPECT_EQ(back.Dump(), tree.Dump());
    // Store root, then the folder, then the bookmark: each FirstChild goes one level down.
    NodeRef backBookmark = back.FirstChild(back.FirstChild(back.FirstChild(kNoNode)));
    EXPECT_EQ(back.TextOf(back.FirstChild(backBookmark)), address);
    EXPECT_EQ(back.TextOf(backBookmark), title);
}

std::string Fixture(const char* name) {
    // TAVO_TEST_DATA names the fixture directory. Binary mode hands the bytes to the reader
    // unchanged.
    std::ifstream in(std::string(TAVO_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(WriteNavigatorFile, RealisticFileReadsBackToTheSameTree) {
    MemTree tree;
    ReadNavigatorFile(Fixture("realistic.htm"), tree);
    // Makes sure the fixture really loaded a sizeable tree before the round trip is trusted.
    ASSERT_GT(tree.Size(), 10u);
    const std::string written = Fixed7Write(tree);
    MemTree back;
    ReadNavigatorFile(written, back);
    EXPECT_EQ(back.Dump(), tree.Dump());
    EXPECT_EQ(Fixed7Write(back), written);  // a second save changes nothing more
}

// A store of `count` bookmarks, each line about 100 bytes.
MemTree ManyBookmarks(int count) {
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, kNavigatorRootText, StoreRoot);
    for (int i = 0; i < count; ++i) {
        NodeRef b = tree.Insert(root, "Bookmark " + std::to_string(i), Bookmark);
        tree.Insert(b, "http://example.com/" + std::to_string(i), Address);
    }
    return tree;
}

TEST(WriteNavigatorFile, HandsOnLargeChunks) {
    // 5000 bookmarks of about 100 bytes each give well over three 64 KiB chunks.
    MemTree tree = ManyBookmarks(5000);
    std::vector<std::size_t> sizes;
    std::string all;
    EXPECT_TRUE(WriteNavigatorFile(tree, tree.FirstChild(kNoNode), kNewStore,
                                   [&](std::string_view chunk) {
                                       sizes.push_back(chunk.size());
                                       all.append(chunk);
                                       return true;
                                   }));
    ASSERT_GT(all.size(), 3u * 65536);
    // The chunk count is the total rounded up to whole 65536-byte chunks; 200000 bytes, for
    // example, make 4 chunks.
    ASSERT_EQ(sizes.size(), (all.size() + 65535) / 65536);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 65536u);
}

TEST(WriteNavigatorFile, StopsAtTheFirstRefusedChunk) {
    MemTree tree = ManyBookmarks(5000);
    // With refuseAt 1 the first call refuses. With 2 the first is accepted and the second refuses.
    // Either way calls equal to refuseAt shows that nothing was handed on after the refusal.
    for (int refuseAt : {1, 2}) {
        int calls = 0;
        bool ok = WriteNavigatorFile(tree, tree.FirstChild(kNoNode), kNewStore,
                                     [&](std::string_view) { return ++calls < refuseAt; });
        EXPECT_FALSE(ok);
        EXPECT_EQ(calls, refuseAt);
    }
    // The failure of the very last chunk is reported too.
    MemTree small = TreeOf("0 8 R\n");
    // This tree fits in one chunk, so the only call is the final one.
    EXPECT_FALSE(WriteNavigatorFile(small, small.FirstChild(kNoNode), kNewStore,
                                    [](std::string_view) { return false; }));
}

// Runs `body` on a thread with a small stack, where a writer that recursed per level would
// overflow long before the tree's depth is reached.
void OnSmallStack(const std::function<void()>& body) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // A 256 KiB stack holds only a few thousand frames, far fewer than the 100000 levels below.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create needs.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // pthread_create takes a void*. The body is only called through it, never changed.
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
    // The thread is joined before returning, so the body and the test locals it captures are still
    // alive while it runs.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(WriteNavigatorFile, DeepTreeWritesWithoutRecursion) {
    // A chain of folders under the store root, a bookmark at the bottom. The indentation
    // makes the output grow with the square of the depth (60 GB here), so the depth stays
    // far below what the reader is tested with.
    constexpr std::size_t kDepth = 100000;
    MemTree tree;
    NodeRef node = tree.Insert(kNoNode, kNavigatorRootText, StoreRoot);
    // Each folder is inserted under the one before it, which gives folders at depths 1 to kDepth
    // and the bookmark at kDepth + 1.
    for (std::size_t d = 0; d < kDepth; ++d) node = tree.Insert(node, "F", Folder);
    NodeRef b = tree.Insert(node, "b", Bookmark);
    tree.Insert(b, "u", Address);

    // Folder at depth d: heading (4d + 28), list opening (4d + 8), closing (4d + 9).
    const std::string line = std::string(4 * (kDepth + 1), ' ') + "<DT><A HREF=\"u" + kLine7 +
                             "b</A>\n";
    // The bookmark line begins after the header, the store root's "<DL><P>\n" (8 bytes), and the
    // heading and opening of each folder above it.
    std::size_t lineAt = kHeader.size() + 8;
    // The total is the header, the root's opening (8) and closing (9), and the bookmark line, plus
    // what the loop adds for each folder.
    std::size_t want = kHeader.size() + 8 + 9 + line.size();
    for (std::size_t d = 1; d <= kDepth; ++d) {
        // Heading plus opening at depth d is (4d + 28) + (4d + 8) = 8d + 36 bytes. For d = 1 that
        // is 44.
        lineAt += 8 * d + 36;
        // Heading, opening and closing together give 12d + 45 bytes per folder.
        want += 12 * d + 45;
    }

    std::size_t total = 0;
    std::string seen;  // the output's bytes where the bookmark line belongs
    std::string tail;
    bool ok = false;
    OnSmallStack([&] {
        auto out = [&](std::string_view chunk) {
            // Overlap of this chunk's range [total, total + size) with the bookmark line's range.
            // Only that overlap is kept, so the whole output is never held in memory.
            std::size_t from = std::max(total, lineAt);
            std::size_t to = std::min(total + chunk.size(), lineAt + line.size());
            if (from < to) seen.append(chunk.substr(from - total, to - from));
            total += chunk.size();
            // Keeps a rolling window of the last 64 bytes across chunk boundaries, enough to check
            // the final closings.
            tail.append(chunk.substr(chunk.size() > 64 ? chunk.size() - 64 : 0));
            if (tail.size() > 64) tail.erase(0, tail.size() - 64);
            return true;
        };
        ok = WriteNavigatorFile(tree, tree.FirstChild(kNoNode), kNewStore, out,
                                [] { return 7ul; });
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(total, want);
    EXPECT_EQ(seen, line);
    // The closings of the folders at depths 2 and 1, then of the store root, which end the file.
    const std::string end = "        </DL><P>\n    </DL><P>\n</DL><P>\n";
    ASSERT_GE(tail.size(), end.size());
    EXPECT_EQ(tail.substr(tail.size() - end.size()), end);
}

}  // namespace

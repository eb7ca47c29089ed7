// The Navigator file reader: which tags make which nodes, the scanner's quirks, the buffer it
// writes into, cut and hostile inputs, and deep nesting. (Encodings and references: in
// NavigatorTextTest.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MemTree.h"
#include "NavigatorReader.h"
#include "NodeKind.h"

namespace {

using namespace std::literals;

// ReadNavigatorFile inserts this store root (kind 8) before anything from the file, so every
// expected dump starts with this line.
const char kRoot[] = "0\t8\tNavigator Bookmarks\n";

// Any encoding the reader reports is dropped; only the tree's dump is compared.
std::string DumpOf(std::string_view file) {
    MemTree tree;
    ReadNavigatorFile(file, tree);
    return tree.Dump();
}

std::string Fixture(const char* name) {
    // Binary mode keeps the bytes exactly as stored. A missing file fails the EXPECT but the test
    // goes on with an empty string.
    std::ifstream in(std::string(TAVO_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Case {
    const char* what;
    std::string_view file;
    const char* want;  // the dump below the store root
};

// Each `want` is appended to kRoot, so depth 1 is directly under the store root. Folder is kind 0,
// bookmark 2, address 4, and every bookmark carries its address as its one child.
const Case kCases[] = {
    {"empty file", "", ""},
    {"lower-case tags",
     "<dl><p>\n<dt><h3 add_date=\"1\">News</h3>\n<dl><p>\n"
     "<dt><a href=\"http://a/\" add_date=\"1\">A</a>\n</dl><p>\n</dl><p>\n",
     "1\t0\tNews\n2\t2\tA\n3\t4\thttp://a/\n"},
    {"references decoded in title and address, further attributes ignored",
     "<DT><A HREF=\"http://x.org/?a=1&amp;b=2\" ADD_DATE=\"123\" LAST_VISIT=\"456\">"
     "Tom &amp; Jerry</A>\n",
     "1\t2\tTom & Jerry\n2\t4\thttp://x.org/?a=1&b=2\n"},
    {"heading with its list",
     "<DT><H3 ADD_DATE=\"1\">F</H3>\n<DL><P>\n"
     "    <DT><A HREF=\"u1\" ADD_DATE=\"1\">one</A>\n"
     "    <DT><A HREF=\"u2\" ADD_DATE=\"1\">two</A>\n</DL><P>\n",
     "1\t0\tF\n2\t2\tone\n3\t4\tu1\n2\t2\ttwo\n3\t4\tu2\n"},
    {"two headings in a row: the list belongs to the second",
     "<DT><H3 ADD_DATE=\"1\">First</H3>\n<DT><H3 ADD_DATE=\"1\">Second</H3>\n<DL><P>\n"
     "<DT><A HREF=\"u\" ADD_DATE=\"1\">b</A>\n</DL><P>\n",
     "1\t0\tFirst\n1\t0\tSecond\n2\t2\tb\n3\t4\tu\n"},
    {"a list after a bookmark still opens under the level's last folder",
     "<DT><H3 X=\"1\">F</H3><DT><A HREF=\"u\" X=\"1\">a</A>"
     "<DL><P><DT><A HREF=\"v\" X=\"1\">b</A></DL>",
     "1\t0\tF\n2\t2\tb\n3\t4\tv\n1\t2\ta\n2\t4\tu\n"},
    {"separators, descriptions and comments add nothing",
     "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
     "<HR>\n<DD>A description\n<!-- a comment -->\n<DT><A HREF=\"u\" X=\"1\">b</A>\n"
     "<DD>Another\n<HR>\n",
     "1\t2\tb\n2\t4\tu\n"},
    {"a tag inside a comment is read",
     "<!-- <DT><A HREF=\"hidden\" X=\"1\">Hidden</A> -->\n", "1\t2\tHidden\n2\t4\thidden\n"},
    {"no list at all: everything under the store root",
     "<DT><H3 ADD_DATE=\"1\">F</H3>\n<DT><A HREF=\"u\" X=\"1\">b</A>\n",
     "1\t0\tF\n1\t2\tb\n2\t4\tu\n"},
    {"heading without attributes takes the text after </H3>",
     "<DT><H3>Name</H3>After\r\n<DT><A HREF=\"u\" X=\"1\">b</A>",
     "1\t0\tAfter\\x0d\\x0a\n1\t2\tb\n2\t4\tu\n"},
    {"empty heading name", "<DT><H3 X=\"1\"></H3>", "1\t0\t\n"},
    {"'>' right after the address: the title is the text after </A>",
     "<DT><A HREF=\"u\">Title</A>Next<DT>", "1\t2\tNext\n2\t4\tu\n"},
    {"empty title takes what follows the '<' of </A>",
     "<DT><A HREF=\"u\" X=\"1\"></A>Rest<DT>", "1\t2\t/A>Rest\n2\t4\tu\n"},
    {"the address is the first quoted value, whatever attribute holds it",
     "<A ADD_DATE=\"1\" HREF=\"u\">t</A>", "1\t2\tt\n2\t4\t1\n"},
    {"any tag beginning with A counts as a bookmark",
     "<ADDRESS HREF=\"u\" x>t</ADDRESS>", "1\t2\tt\n2\t4\tu\n"},
    {"<DL COMPACT> opens nothing, so the next </DL> ends the reading",
     "<DT><H3 X=\"1\">F</H3>\n<DL COMPACT><P>\n<DT><A HREF=\"u\" X=\"1\">b</A>\n</DL><P>\n"
     "<DT><A HREF=\"v\" X=\"1\">c</A>\n",
     "1\t0\tF\n1\t2\tb\n2\t4\tu\n"},
    {"the outermost </DL> ends the reading",
     "<DL><P><DT><A HREF=\"u\" X=\"1\">a</A></DL><P><DT><A HREF=\"v\" X=\"1\">b</A></DL>"
     "<DT><A HREF=\"w\" X=\"1\">c</A>",
     "1\t2\ta\n2\t4\tu\n1\t2\tb\n2\t4\tv\n"},
    {"a list left open ends with the file",
     "<DL><P><DT><H3 X=\"1\">F</H3><DL><P><DT><A HREF=\"u\" X=\"1\">b</A>\n",
     "1\t0\tF\n2\t2\tb\n3\t4\tu\n"},
    {"0x1A where the scan looks ends the reading",
     "<DT><A HREF=\"u\" X=\"1\">b</A>\n\x1A<DT><A HREF=\"v\" X=\"1\">c</A>\n",
     "1\t2\tb\n2\t4\tu\n"},
    {"0x1A inside an address or a title is text",
     "<DT><A HREF=\"u\x1A\" X=\"1\">b\x1A" "c</A><DT><A HREF=\"v\" X=\"1\">d</A>",
     "1\t2\tb\\x1ac\n2\t4\tu\\x1a\n1\t2\td\n2\t4\tv\n"},
    {"a 0 byte ends a title, and the scan goes on after it",
     "<A HREF=\"u\" X=\"1\">ab\0cd<A HREF=\"v\" X=\"1\">e</A>"sv,
     "1\t2\tab\n2\t4\tu\n1\t2\te\n2\t4\tv\n"},
    {"a 0 byte ends an address, and the bookmark then has no title",
     "<A HREF=\"u\0\" X=\"1\">t</A>"sv, ""},
    {"last title runs to the end of the file",
     "<DT><A HREF=\"u\" X=\"1\">tail text\n", "1\t2\ttail text\\x0a\n2\t4\tu\n"},
    {"a quote cut by a failed bookmark stays cut for the heading after it",
     "<A  <H3 \"x>Name</H3>", ""},
    {"the same heading without that quote", "<A  <H3 x>Name</H3>", "1\t0\tName\n"},
    {"an unclosed address runs on to the next quote",
     "<DT><A HREF=\"u X=1>t</A>\n<DT><H3 X=\"1\">F</H3>",
     "1\t2\tF\n2\t4\tu X=1>t</A>\\x0a<DT><H3 X=\n"},
    {"an address without a closing quote creates nothing",
     "<DT><A HREF=\"u>t</A>\n<DT><H3 X=1>F</H3>", "1\t0\tF\n"},
    // Each continuation skips a byte or two past where it stopped, so a tag opening right
    // there is passed over.
    {"a tag one byte after </DL> is passed over",
     "<DL><P><DT><H3 X=\"1\">F</H3><DL><P></DL>\n<A HREF=\"u\" X=\"1\">lost</A>"
     "<DT><A HREF=\"v\" X=\"1\">kept</A>",
     "1\t0\tF\n1\t2\tkept\n2\t4\tv\n"},
    {"a tag right after <DL> is passed over",
     "<DL><A HREF=\"u\" X=\"1\">lost</A><A HREF=\"v\" X=\"1\">kept</A>",
     "1\t2\tkept\n2\t4\tv\n"},
    {"a tag one byte after a heading's name is passed over",
     "<H3 X=\"1\">F<<A HREF=\"u\" X=\"1\">lost</A><A HREF=\"v\" X=\"1\">kept</A>",
     "1\t0\tF\n1\t2\tkept\n2\t4\tv\n"},
    {"a tag right after a title is passed over",
     "<A HREF=\"u\" X=\"1\">t<A HREF=\"v\" X=\"1\">lost</A><A HREF=\"w\" X=\"1\">kept</A>",
     "1\t2\tt\n2\t4\tu\n1\t2\tkept\n2\t4\tw\n"},
    {"a failed bookmark tag passes over the 3 bytes after its '<'",
     "<A </DL>\0<A HREF=\"u\" X=\"1\">b</A>"sv, "1\t2\tb\n2\t4\tu\n"},
    {"a failed heading passes over the 4 bytes after its '<'",
     "<H3 </DL>\0<A HREF=\"u\" X=\"1\">b</A>"sv, "1\t2\tb\n2\t4\tu\n"},
    {"tag openings as the last bytes", "<DT><A HREF=\"u\" X=\"1\">b</A><H3", "1\t2\tb\n2\t4\tu\n"},
    {"bookmark opening as the last bytes", "<A", ""},
    {"'<' then nothing", "<", ""},
};

TEST(ReadNavigatorFile, MakesTheExpectedTree) {
    for (const Case& c : kCases) {
        // EXPECT rather than ASSERT lets every failing case be reported in one run, each labelled
        // by its `what`.
        EXPECT_EQ(DumpOf(c.file), std::string(kRoot) + c.want) << c.what;
    }
}

TEST(ReadNavigatorFile, ReadsARealisticFile) {
    EXPECT_EQ(DumpOf(Fixture("realistic.htm")), Fixture("realistic.dump"));
}

TEST(MakeNavigatorBuffer, AppendsTheEndMarkAndAZero) {
    // The buffer is the input bytes followed by the 0x1A end mark and a 0 byte; an embedded 0 byte
    // is copied too, so an empty input gives exactly 2 bytes.
    std::vector<char> buffer = MakeNavigatorBuffer(std::string_view("a\0b", 3));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string("a\0b\x1A\0", 5));
    EXPECT_EQ(MakeNavigatorBuffer("").size(), 2u);
}

TEST(ReadNavigatorList, CutsPiecesInPlaceWithZeroBytes) {
    const std::string file = "<DT><H3 X=\"1\">F</H3><A HREF=\"u\" X=\"1\">t</A>";
    std::vector<char> buffer = MakeNavigatorBuffer(file);
    MemTree tree;
    NodeRef parent = tree.Insert(kNoNode, "P", StoreRoot);
    // The length passed excludes the end mark and the 0 byte the buffer adds. No store root is
    // created here: nodes go under the `parent` given.
    ReadNavigatorList(parent, buffer.data(), file.size(), tree);
    // Pieces are cut in place: the heading name ends where the '<' of </H3> was zeroed. The HREF
    // value is enclosed by its two zeroed quotes, and the title starts after the zeroed '>' and
    // ends at the zeroed '<' of </A>.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()),
              "<DT><H3 X=\"1\">F\0/H3><A HREF=\0u\0 X=\"1\"\0t\0/A>\x1A\0"s);
    EXPECT_EQ(tree.Dump(), "0\t8\tP\n1\t0\tF\n1\t2\tt\n2\t4\tu\n");
}

// Refuses the nodes whose text is in `refused`, as a tree control may refuse an insertion.
class RefusingSink final : public NodeSink {
public:
    explicit RefusingSink(std::vector<std::string> refused) : refused_(std::move(refused)) {}
    // Returning kNoNode stands for a refused insertion; every other text is passed on to the
    // MemTree, whose refs the reader then uses as parents.
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override {
        for (const std::string& r : refused_) {
            if (text == r) return kNoNode;
        }
        return tree.Insert(parent, text, kind);
    }
    // The tree is public so the test can dump what was actually kept.
    MemTree tree;

private:
    std::vector<std::string> refused_;
};

TEST(ReadNavigatorFile, CreatesNothingUnderARefusedNode) {
    const char file[] =
        "<DL><P><DT><A HREF=\"u\" X=\"1\">gone</A>"
        "<DT><H3 X=\"1\">lost</H3><DL><P><DT><H3 X=\"1\">inner</H3><DL><P>"
        "<DT><A HREF=\"v\" X=\"1\">deep</A></DL><P></DL><P>"
        "<DT><A HREF=\"w\" X=\"1\">kept</A></DL><P>";
    // Refusing the bookmark "gone" also drops its address. Refusing the heading "lost" drops its
    // list, the nested heading "inner" and the bookmark "deep", yet "kept" after the closed lists
    // is still read.
    RefusingSink sink({"gone", "lost"});
    ReadNavigatorFile(file, sink);
    EXPECT_EQ(sink.tree.Dump(), std::string(kRoot) + "1\t2\tkept\n2\t4\tw\n");

    // With the store root itself refused, the reader inserts nothing at all, so the tree stays
    // empty.
    RefusingSink noRoot({"Navigator Bookmarks"});
    ReadNavigatorFile(file, noRoot);
    EXPECT_EQ(noRoot.tree.Size(), 0u);
}

// Every node the reader makes is well formed and holds text of the file (as characters:
// `file` is the whole file decoded), never the end mark or what lies past it, however the
// file is cut.
void ExpectSoundTree(const MemTree& tree, const std::string& file, std::size_t cut) {
    // The store root must be the only top-level node.
    NodeRef root = tree.FirstChild(kNoNode);
    ASSERT_NE(root, kNoNode);
    ASSERT_EQ(tree.NextSibling(root), kNoNode) << "cut " << cut;
    // An explicit stack walks the tree, so a deep result cannot overflow the call stack.
    std::vector<NodeRef> pending;
    for (NodeRef n = tree.FirstChild(root); n != kNoNode; n = tree.NextSibling(n)) {
        pending.push_back(n);
    }
    while (!pending.empty()) {
        NodeRef n = pending.back();
        pending.pop_back();
        std::string_view text = tree.TextOf(n);
        // Every text must occur in the decoded file; text from the end mark or from bytes past it
        // would fail this check.
        EXPECT_NE(file.find(text), std::string::npos) << "cut " << cut;
        // A bookmark needs a non-empty title and exactly one Address child, and that address has
        // no children of its own.
        if (tree.Kind(n) == Bookmark) {
            EXPECT_FALSE(text.empty());
            NodeRef address = tree.FirstChild(n);
            ASSERT_NE(address, kNoNode) << "cut " << cut;
            EXPECT_EQ(tree.Kind(address), Address);
            EXPECT_EQ(tree.NextSibling(address), kNoNode);
            EXPECT_EQ(tree.FirstChild(address), kNoNode);
            EXPECT_NE(file.find(tree.TextOf(address)), std::string::npos) << "cut " << cut;
        } else {
            // Any node that is not a bookmark must be a folder: no stray addresses or other kinds
            // appear at this level.
            ASSERT_EQ(tree.Kind(n), Folder) << "cut " << cut;
            for (NodeRef c = tree.FirstChild(n); c != kNoNode; c = tree.NextSibling(c)) {
                pending.push_back(c);
            }
        }
    }
}

TEST(ReadNavigatorFile, EveryCutOfAFileReadsSafely) {
    const std::string file = Fixture("realistic.htm");
    ASSERT_GT(file.size(), 1000u);
    // Every prefix length from 0 to the full size is read, so the work grows with the square of
    // the fixture's size.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        const std::string prefix = file.substr(0, cut);
        MemTree tree;
        // A cut inside a character makes the prefix a legacy file.
        NavigatorTextDecoder decoder(ReadNavigatorFile(prefix, tree));
        // The decoder uses the encoding this same read decided, so texts are compared as the
        // reader's own characters.
        ExpectSoundTree(tree, std::string(decoder.Decode(prefix)), cut);
        // Stopping at the first fatal failure keeps one fault from being reported once per cut.
        if (HasFatalFailure()) return;
    }
}

std::string Repeat(const std::string& part, std::size_t bytes) {
    std::string out;
    // The loop can overshoot `bytes` by less than one `part`, which is what the extra reserve
    // covers.
    out.reserve(bytes + part.size());
    while (out.size() < bytes) out += part;
    return out;
}

TEST(ReadNavigatorFile, RunsOfBrokenTagsReadInLinearTime) {
    // Each failed tag sends the scan back to just after its '<', while its searches ran on
    // far ahead; searched again from every tag, these files took minutes.
    constexpr std::size_t kBytes = 4 << 20;
    // Each file is at least 4 MiB (4 << 20) of broken tags, and each must yield only the store
    // root line.
    const std::string kFiles[] = {
        Repeat("<A HREF=x>t</A>\n", kBytes),                 // unquoted attributes
        Repeat("<A ", kBytes) + "\"",                        // a stray quote at the end
        Repeat("<A \"x\"y\"", kBytes),                      // quoted, but no '>' anywhere
        Repeat("<H3", kBytes) + " >" + std::string(1000, 'a') + std::string(1, '\0'),
    };
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : kFiles) EXPECT_EQ(DumpOf(file), kRoot);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Twenty seconds is far above linear time for these inputs but well below the minutes a
    // quadratic scan would take.
    EXPECT_LT(seconds, 20.0);
}

TEST(ReadNavigatorFile, MillionNestedListsUnderHeadings) {
    constexpr std::size_t kDepth = 1000000;
    const std::string level = "<DT><H3 ADD_DATE=\"1\">F</H3>\n<DL><P>\n";
    std::string file;
    file.reserve(level.size() * kDepth + 64);
    for (std::size_t i = 0; i < kDepth; ++i) file += level;
    file += "<DT><A HREF=\"http://deep/\" X=\"1\">deep</A>\n";  // no closing lists: the end
                                                              // mark ends every level
    MemTree tree;
    ReadNavigatorFile(file, tree);
    // The count is the store root, 1,000,000 folders, the bookmark and its address: kDepth + 3.
    ASSERT_EQ(tree.Size(), kDepth + 3);
    std::size_t depth = 0;
    NodeRef deepest = tree.FirstChild(kNoNode);
    // Following FirstChild from the store root must run down a single chain with no siblings at
    // any level, ending at the address.
    for (NodeRef n = deepest; n != kNoNode; n = tree.FirstChild(n)) {
        EXPECT_EQ(tree.NextSibling(n), kNoNode);
        deepest = n;
        ++depth;
    }
    EXPECT_EQ(depth, kDepth + 3);
    EXPECT_EQ(tree.TextOf(deepest), "http://deep/");

    // Closed again, the lists end at the store root's level and what follows is read there.
    std::string closed = file;
    // Closing exactly as many lists as were opened brings the reader back to the store root's
    // level.
    for (std::size_t i = 0; i < kDepth; ++i) closed += "</DL><P>\n";
    closed += "<DT><A HREF=\"http://top/\" X=\"1\">top</A>\n";
    MemTree again;
    ReadNavigatorFile(closed, again);
    // Only the "top" bookmark and its address are added, so the count is kDepth + 5.
    ASSERT_EQ(again.Size(), kDepth + 5);
    // FirstChild(kNoNode) is the store root, and its first child is the outermost "F" folder;
    // "top" must be that folder's next sibling.
    NodeRef top = again.NextSibling(again.FirstChild(again.FirstChild(kNoNode)));
    EXPECT_EQ(again.TextOf(top), "top");
    EXPECT_EQ(again.TextOf(again.FirstChild(top)), "http://top/");
}

}  // namespace

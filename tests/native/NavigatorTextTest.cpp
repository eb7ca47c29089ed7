// The Navigator file's texts as characters: which encoding a file is read in, the code-page
// tables, character references, how titles and addresses are written back, browser exports
// read and written, and the round trip of any tree through every encoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CharacterReferences.h"
#include "CodePages.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorText.h"
#include "NavigatorWriter.h"
#include "NodeKind.h"

namespace {

using namespace std::literals;

NavigatorEncoding Encoding(int codePage, const char* meta = "", bool mark = false) {
    NavigatorEncoding encoding{};
    encoding.codePage = codePage;
    encoding.byteOrderMark = mark;
    std::snprintf(encoding.metaCharset, sizeof encoding.metaCharset, "%s", meta);
    return encoding;
}

std::string Write(const MemTree& tree, const NavigatorEncoding& encoding) {
    std::string bytes;
    EXPECT_TRUE(WriteNavigatorFile(tree, tree.FirstChild(kNoNode), encoding,
                                   [&](std::string_view chunk) {
                                       bytes.append(chunk);
                                       return true;
                                   },
                                   [] { return 7ul; }));
    return bytes;
}


struct DecideCase {
    const char* what;
    std::string file;
    int legacy;
    int codePage;
    bool mark;
    const char* meta;
};

std::vector<DecideCase> Decisions() {
    return {
    {"empty file", "", 1252, 65001, false, ""},
    {"ASCII", "<DL><DT><A HREF=\"u\" x>t</A>", 1250, 65001, false, ""},
    {"valid UTF-8", "<A HREF=\"u\" x>B\xC3\xBC" "cher</A>", 1252, 65001, false, ""},
    {"not UTF-8: the legacy code page", "<A HREF=\"u\" x>B\xFC" "cher</A>", 1250, 1250, false, ""},
    {"a legacy code page without a table reads as 1252", "B\xFC" "cher", 932, 1252, false, ""},
    {"byte-order mark", "\xEF\xBB\xBF<A>", 1252, 65001, true, ""},
    {"byte-order mark before bytes that are not UTF-8: legacy, mark kept",
     "\xEF\xBB\xBF" "B\xFC" "cher", 1252, 1252, true, ""},
    {"META ISO-8859-1 reads as 1252, whatever the bytes",
     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\xC3\xA9",
     1250, 1252, false, "ISO-8859-1"},
    {"HTML5 meta, quoted, lower case", "<meta charset='windows-1251'>", 1252, 1251, false,
     "windows-1251"},
    {"unquoted charset, blanks around '='", "<Meta http-equiv=x content=text/html;charset = "
     "iso-8859-2>", 1252, 28592, false, "iso-8859-2"},
    {"META UTF-8 with valid bytes", "<META charset=\"utf8\">\xC3\xA9", 1252, 65001, false,
     "utf8"},
    {"META UTF-8 with bytes that are not: legacy, the META kept",
     "<META charset=\"UTF-8\">\xE9", 1252, 1252, false, "UTF-8"},
    {"unknown name falls through to the bytes", "<meta charset=\"Shift_JIS\">\xC3\xA9", 1252,
     65001, false, "Shift_JIS"},
    {"unknown name, bytes not UTF-8", "<meta charset=\"Shift_JIS\">\x82\xA0", 1251, 1251, false,
     "Shift_JIS"},
    {"a META past the first 4 KiB is not looked at",
     "<!--" + std::string(4100, ' ') + "--><meta charset=windows-1250>\xE9", 1252, 1252, false,
     ""},
    {"a charset that would break the header line is not kept",
     "<meta charset=\"a<b\">", 1252, 65001, false, ""},
    {"<METADATA> is not a META tag", "<METADATA charset=windows-1250>\xE9", 1252, 1252, false,
     ""},
    };
}

TEST(DecideNavigatorEncoding, FollowsMarkThenMetaThenBytesThenTheSystem) {
    for (const DecideCase& c : Decisions()) {
        const NavigatorEncoding e = DecideNavigatorEncoding(c.file, c.legacy);
        EXPECT_EQ(e.codePage, c.codePage) << c.what;
        EXPECT_EQ(e.byteOrderMark, c.mark) << c.what;
        EXPECT_STREQ(e.metaCharset, c.meta) << c.what;
        EXPECT_FALSE(e.textsLost) << c.what;
    }
}

TEST(CodePageOfCharset, KnowsTheNamesBrowsersWrite) {
    const std::pair<const char*, int> kNames[] = {
        {"UTF-8", 65001},         {"utf8", 65001},         {"windows-1250", 1250},
        {"WINDOWS-1258", 1258},   {"windows-874", 874},    {"ISO-8859-1", 1252},
        {"latin1", 1252},         {"US-ASCII", 1252},      {"iso-8859-2", 28592},
        {"ISO-8859-15", 28605},   {"windows-1259", 0},     {"utf-16", 0},
        {"", 0},                  {"utf-8 ", 0},
    };
    for (const auto& [name, codePage] : kNames) EXPECT_EQ(CodePageOfCharset(name), codePage) << name;
}

TEST(CodePageTables, EveryByteHasItsOwnCharacterAndComesBack) {
    for (int codePage : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 28592, 28605}) {
        const CodePageTable* table = FindCodePageTable(codePage);
        ASSERT_NE(table, nullptr) << codePage;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char32_t c = CharacterOfByte(*table, static_cast<unsigned char>(byte));
            EXPECT_GE(c, 0x80u) << codePage << " " << byte;
            EXPECT_EQ(ByteOfCharacter(*table, c), byte) << codePage << " " << byte;
        }
        EXPECT_EQ(ByteOfCharacter(*table, U'\x7F'), 0) << "ASCII is not in the table";
    }
    const CodePageTable& cp1252 = *FindCodePageTable(1252);
    EXPECT_EQ(CharacterOfByte(cp1252, 0x80), U'\u20AC');
    EXPECT_EQ(CharacterOfByte(cp1252, 0x81), U'\u0081') << "a hole keeps its own value";
    EXPECT_EQ(CharacterOfByte(*FindCodePageTable(1255), 0xFF), U'\uF7FF')
        << "a hole above 0x9F goes to the private use area";
    EXPECT_EQ(ByteOfCharacter(cp1252, U'\u0100'), 0) << "1252 has no A macron";
    EXPECT_EQ(FindCodePageTable(932), nullptr);
    EXPECT_EQ(FindCodePageTable(65001), nullptr);
}

TEST(IsValidUtf8, RejectsWhatIsNotUtf8AtAnyPosition) {
    struct Case {
        std::string_view bytes;
        bool valid;
    };
    const Case kCases[] = {
        {"", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xEF\xBB\xBF", true},
        {"\xC3", false},            // cut short
        {"\xE2\x82", false},        // cut short
        {"\xC0\x80", false},        // overlong
        {"\xC1\xBF", false},        // overlong
        {"\xE0\x9F\xBF", false},    // overlong
        {"\xF0\x8F\xBF\xBF", false},  // overlong
        {"\xED\xA0\x80", false},    // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},            // a continuation alone
        {"\xC3\xA9\xA9", false},    // one continuation too many
        {"\xFF", false},
    };
    // At every offset around the 16- and 64-byte blocks the check works in.
    for (const Case& c : kCases) {
        for (std::size_t before : {0, 1, 14, 15, 16, 17, 62, 63, 64, 100}) {
            const std::string text = std::string(before, 'a') + std::string(c.bytes) + "tail";
            EXPECT_EQ(IsValidUtf8(text), c.valid) << testing::PrintToString(c.bytes) << " after "
                                                  << before;
            const std::string latin = std::string(before / 2, 'a') + "\xC3\xBC" +
                                      std::string(before / 2, 'b') + std::string(c.bytes);
            EXPECT_EQ(IsValidUtf8(latin), c.valid) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(Utf8Check, PiecesCutAnywhereGiveTheSameAnswerAsTheWhole) {
    const std::string_view kTexts[] = {
        "B\xC3\xBC" "cher \xE2\x82\xAC \xF0\x9F\x98\x80 \xE6\x97\xA5",
        "ab\xE2\x82",          // cut short at the end
        "\xE2\x82\xE2\x82\xAC",  // a sequence broken by the start of another
        "a\xC3\xA9\xA9",        // one continuation too many
        "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "",
    };
    for (std::string_view text : kTexts) {
        for (std::size_t a = 0; a <= text.size(); ++a) {
            for (std::size_t b = a; b <= text.size(); ++b) {
                Utf8Check check;
                check.Add(text.substr(0, a));
                check.Add(text.substr(a, b - a));
                check.Add(text.substr(b));
                EXPECT_EQ(check.Valid(), IsValidUtf8(text))
                    << testing::PrintToString(text) << " cut at " << a << " and " << b;
            }
        }
    }
}

std::string Decoded(std::string_view text) {
    std::string out;
    AppendDecodingReferences(text, out);
    return out;
}

TEST(CharacterReferences, DecodesNamedAndNumericWithTheirSemicolonOnly) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case kCases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&lt;&gt;&quot;&#39;&apos;", "<>\"''"},
        {"&copy; &eacute;t&eacute;", "\xC2\xA9 \xC3\xA9t\xC3\xA9"},
        {"&AMP;", "&"},
        {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},  // two characters
        {"&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},  // the longest name
        {"&#233;&#xE9;&#XE9;&#x1F600;", "\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
        {"&#0065;", "A"},
        {"&amp;lt;", "&lt;"},  // one pass: what a reference gives is not read again
        {"Q&A", "Q&A"},
        {"&nosuchname;", "&nosuchname;"},
        {"&Amp;", "&Amp;"},  // names are case-sensitive
        {"&lt", "&lt"},
        {"&amp &amp", "&amp &amp"},
        {"&;", "&;"},
        {"&#;&#x;&#65", "&#;&#x;&#65"},
        {"&#0;", "&#0;"},
        {"&#xD800;", "&#xD800;"},
        {"&#x110000;", "&#x110000;"},
        {"&#99999999999999999999999;", "&#99999999999999999999999;"},
        {"&#x41 ;", "&#x41 ;"},
        {"&&amp;&", "&&&"},
        {"a&b=c", "a&b=c"},
        {"&CounterClockwiseContourIntegralX;", "&CounterClockwiseContourIntegralX;"},
    };
    for (const Case& c : kCases) EXPECT_EQ(Decoded(c.text), c.want) << c.text;
    EXPECT_TRUE(ReferenceStartsAt("x&amp;", 1));
    EXPECT_FALSE(ReferenceStartsAt("x&y=2", 1));
    EXPECT_FALSE(ReferenceStartsAt("x&amp;", 0));
}

// A bookmark with `title` and `address` under the store root, written in `encoding`: the
// bookmark's line as written.
std::string BookmarkLine(const std::string& title, const std::string& address,
                         const NavigatorEncoding& encoding) {
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, kNavigatorRootText, StoreRoot);
    NodeRef mark = tree.Insert(root, title, Bookmark);
    tree.Insert(mark, address, Address);
    const std::string file = Write(tree, encoding);
    const std::size_t from = file.find("<DT>");
    return file.substr(from, file.find('\n', from) - from);
}

std::string Line(const std::string& href, const std::string& title) {
    return "<DT><A HREF=\"" + href + "\" ADD_DATE=\"7\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">" +
           title + "</A>";
}

TEST(NavigatorTextEncoder, WritesTitlesAndAddressesInTheFilesForm) {
    struct Case {
        const char* what;
        int codePage;
        const char* title;
        const char* address;
        const char* wantTitle;
        const char* wantAddress;
    };
    const Case kCases[] = {
        {"plain", 65001, "News", "http://a/", "News", "http://a/"},
        {"what browsers escape in titles", 65001, "Tom & Jerry <\"best\"> 'x'", "u",
         "Tom &amp; Jerry &lt;&quot;best&quot;&gt; &#39;x&#39;", "u"},
        {"a title that really holds a reference", 65001, "&amp;", "u", "&amp;amp;", "u"},
        {"U+001A, the reader's end mark", 65001, "a\x1A" "b", "x\x1A", "a&#26;b", "x%1A"},
        {"an address keeps '&' unless a reference would be read", 65001, "t",
         "http://a/?x=1&y=2&amp;z=&lt;&#1;&#x;&", "t",
         "http://a/?x=1&y=2&amp;amp;z=&amp;lt;&amp;#1;&#x;&"},
        {"an address keeps ' but not \" < >", 65001, "t", "a'b\"c<d>e", "t",
         "a'b%22c%3Cd%3Ee"},
        {"UTF-8 characters stay bytes", 65001, "B\xC3\xBC" "cher \xE6\x97\xA5", "http://\xC3\xA9/",
         "B\xC3\xBC" "cher \xE6\x97\xA5", "http://\xC3\xA9/"},
        {"a malformed byte becomes U+FFFD", 65001, "a\xFF" "b", "u\xC3", "a\xEF\xBF\xBD" "b",
         "u\xEF\xBF\xBD"},
        {"1252 holds umlauts and the euro", 1252, "B\xC3\xBC" "cher \xE2\x82\xAC 5", "u\xC3\xA9",
         "B\xFC" "cher \x80 5", "u\xE9"},
        {"1252 lacks CJK: references", 1252, "\xE6\x97\xA5\xE6\x9C\xAC", "u\xE6\x97\xA5",
         "&#26085;&#26412;", "u&#26085;"},
        {"a 1252 hole travels as its C1 control", 1252, "\xC2\x81", "u", "\x81", "u"},
        {"C1 controls 1252 gives other meanings are references", 1252, "\xC2\x80", "u",
         "&#128;", "u"},
        {"a malformed byte in a legacy file", 1252, "a\xFF", "u", "a&#65533;", "u"},
        {"1252 text that would look like UTF-8 (\xC3\x83\xC2\xA9 is C3 A9) without a META", 1252,
         "\xC3\x83\xC2\xA9", "u", "&#195;\xA9", "u"},
        {"the same text beside bytes that are no UTF-8 stays as it is", 1252,
         "\xC3\x83\xC2\xA9 \xC3\xBC", "u", "\xC3\xA9 \xFC", "u"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(BookmarkLine(c.title, c.address, Encoding(c.codePage)),
                  Line(c.wantAddress, c.wantTitle))
            << c.what;
    }
    // With a META that names the code page the next reading does not look at the bytes.
    EXPECT_EQ(BookmarkLine("\xC3\x83\xC2\xA9", "u", Encoding(1252, "windows-1252")),
              Line("u", "\xC3\xA9"));
}

TEST(NavigatorHeader, MetaLineForUtf8AndForFilesThatHadOne) {
    const std::string doctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
    const std::string rest = "<TITLE> Bookmarks</TITLE>\n<H1> Bookmarks</H1>\n";
    auto meta = [](const char* name) {
        return "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset="s + name +
               "\">\n";
    };
    EXPECT_EQ(NavigatorHeader(NavigatorEncoding{}), doctype + meta("UTF-8") + rest)
        << "a new store";
    EXPECT_EQ(NavigatorHeader(Encoding(65001, "utf-8")), doctype + meta("utf-8") + rest);
    EXPECT_EQ(NavigatorHeader(Encoding(65001, "Shift_JIS")), doctype + meta("UTF-8") + rest)
        << "a UTF-8 store names UTF-8";
    EXPECT_EQ(NavigatorHeader(Encoding(65001, "", true)),
              "\xEF\xBB\xBF" + doctype + meta("UTF-8") + rest);
    EXPECT_EQ(NavigatorHeader(Encoding(1252)), doctype + rest) << "legacy without a META";
    EXPECT_EQ(NavigatorHeader(Encoding(1252, "ISO-8859-1")), doctype + meta("ISO-8859-1") + rest);
    EXPECT_EQ(NavigatorHeader(Encoding(1252, "UTF-8")), doctype + meta("UTF-8") + rest)
        << "declared UTF-8 but read as legacy: the declaration stays, and so do the bytes";
}

// The raw HREF value and title of each bookmark line, and the name of each heading, in file
// order: what must come back byte for byte.
std::vector<std::string> RawTexts(const std::string& file) {
    std::vector<std::string> texts;
    for (std::size_t at = file.find("<DT>"); at != std::string::npos;
         at = file.find("<DT>", at + 1)) {
        const std::size_t gt = file.find('>', at + 4);
        const std::size_t lt = file.find('<', gt);
        if (file.compare(at + 4, 7, "<A HREF") == 0) {
            const std::size_t open = file.find('"', at);
            texts.push_back(file.substr(open + 1, file.find('"', open + 1) - open - 1));
            const std::size_t tagEnd = file.find('>', file.find('"', open + 1));
            texts.push_back(file.substr(tagEnd + 1, file.find('<', tagEnd) - tagEnd - 1));
        } else {
            texts.push_back(file.substr(gt + 1, lt - gt - 1));
        }
    }
    return texts;
}

struct FileCase {
    const char* what;
    std::string file;
    int codePage;                     // as decided
    std::vector<std::string> shown;   // folder names and titles, addresses, as characters
    bool metaWritten;
    bool markWritten;
};

const char kFirefoxHead[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<!-- This is an automatically generated file.\n"
    "     It will be read and overwritten.\n"
    "     DO NOT EDIT! -->\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\"\n"
    "      content=\"default-src 'self'; script-src 'none'; img-src data: *; object-src 'none'\">"
    "</meta>\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks Menu</H1>\n\n";

std::vector<FileCase> FileCases() {
    const std::string umlauts =
        "<DL><p>\n"
        "<DT><H3 ADD_DATE=\"1\">B\xFC" "cher</H3>\n"
        "<DL><p>\n"
        "<DT><A HREF=\"http://caf\xE9.example/\" ADD_DATE=\"1\">Caf\xE9</A>\n"
        "<DT><A HREF=\"http://e.example/\" ADD_DATE=\"1\">\x80 5</A>\n"
        "</DL><p>\n"
        "<DT><A HREF=\"http://s.example/\" ADD_DATE=\"1\">Stra\xDF" "e</A>\n"
        "</DL><p>\n";
    const std::string utf8Umlauts =
        "<DL><p>\n"
        "<DT><H3 ADD_DATE=\"1\">B\xC3\xBC" "cher</H3>\n"
        "<DL><p>\n"
        "<DT><A HREF=\"http://caf\xC3\xA9.example/\" ADD_DATE=\"1\">Caf\xC3\xA9</A>\n"
        "<DT><A HREF=\"http://e.example/\" ADD_DATE=\"1\">\xE2\x82\xAC 5</A>\n"
        "</DL><p>\n"
        "<DT><A HREF=\"http://s.example/\" ADD_DATE=\"1\">Stra\xC3\x9F" "e</A>\n"
        "</DL><p>\n";
    const std::vector<std::string> umlautTexts = {
        "B\xC3\xBC" "cher", "Caf\xC3\xA9", "http://caf\xC3\xA9.example/", "\xE2\x82\xAC 5",
        "http://e.example/", "Stra\xC3\x9F" "e", "http://s.example/"};
    return {
        {"windows-1252 without META", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + umlauts, 1252,
         umlautTexts, false, false},
        {"UTF-8 without META", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + utf8Umlauts, 65001,
         umlautTexts, true, false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" +
         utf8Umlauts, 65001, umlautTexts, true, true},
        {"META ISO-8859-1", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV="
         "\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\n" + umlauts, 1252,
         umlautTexts, true, false},
        {"Firefox-style export", std::string(kFirefoxHead) +
         "<DL><p>\n"
         "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\" "
         "PERSONAL_TOOLBAR_FOLDER=\"true\">Tools &amp; Toys</H3>\n"
         "    <DL><p>\n"
         "        <DT><A HREF=\"https://search.example/?q=tom+%26+jerry&lang=en&n=1\" "
         "ADD_DATE=\"1700000002\" LAST_MODIFIED=\"1700000003\" "
         "ICON_URI=\"https://search.example/favicon.ico\" ICON=\"data:image/png;base64,iVBO\">"
         "Tom &amp; Jerry &lt;Classics&gt;</A>\n"
         "        <DT><A HREF=\"https://caf\xC3\xA9.example/\" ADD_DATE=\"1700000004\" "
         "TAGS=\"a,b\">&quot;Caf\xC3\xA9&quot; &#39;chez nous&#39;</A>\n"
         "        <DD>A description &amp; more\n"
         "    </DL><p>\n"
         "    <HR>"
         "    <DT><A HREF=\"place:sort=8&maxResults=10\" ADD_DATE=\"1\">Recent Tags</A>\n"
         "</DL>\n",
         65001,
         {"Tools & Toys", "Tom & Jerry <Classics>",
          "https://search.example/?q=tom+%26+jerry&lang=en&n=1", "\"Caf\xC3\xA9\" 'chez nous'",
          "https://caf\xC3\xA9.example/", "Recent Tags", "place:sort=8&maxResults=10"},
         true, false},
        {"Chrome-style export",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
         "<!-- This is an automatically generated file.\n"
         "     It will be read and overwritten.\n"
         "     DO NOT EDIT! -->\n"
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
         "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
         "<DL><p>\n"
         "    <DT><H3 ADD_DATE=\"13300000000\" LAST_MODIFIED=\"0\" "
         "PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\n"
         "    <DL><p>\n"
         "        <DT><A HREF=\"https://shop.example.de/?a=1&b=2\" ADD_DATE=\"13300000001\" "
         "ICON=\"data:image/png;base64,AAAA\">Stra\xC3\x9F" "e &amp; Pl&#39;atz &lt;3</A>\n"
         "        <DT><A HREF=\"https://jp.example/\xE6\x97\xA5\" ADD_DATE=\"13300000002\">"
         "\xE6\x97\xA5\xE6\x9C\xAC &quot;Tokyo&quot;</A>\n"
         "    </DL><p>\n"
         "</DL><p>\n",
         65001,
         {"Bookmarks bar", "Stra\xC3\x9F" "e & Pl'atz <3", "https://shop.example.de/?a=1&b=2",
          "\xE6\x97\xA5\xE6\x9C\xAC \"Tokyo\"", "https://jp.example/\xE6\x97\xA5"},
         true, false},
    };
}

// Folder names, titles and addresses in file order, as the tree holds them.
std::vector<std::string> TreeTexts(const MemTree& tree) {
    std::vector<std::string> texts;
    for (NodeRef n = 2; n <= tree.Size(); ++n) texts.emplace_back(tree.TextOf(n));
    return texts;
}

TEST(NavigatorFiles, ShowCharactersAndWriteTheirTextsBackByteForByte) {
    for (const FileCase& c : FileCases()) {
        MemTree tree;
        const NavigatorEncoding encoding = ReadNavigatorFile(c.file, tree, 1252);
        EXPECT_EQ(encoding.codePage, c.codePage) << c.what;
        EXPECT_EQ(TreeTexts(tree), c.shown) << c.what;

        const std::string written = Write(tree, encoding);
        EXPECT_EQ(RawTexts(written), RawTexts(c.file)) << c.what;
        EXPECT_EQ(written.find("<META") != std::string::npos, c.metaWritten) << c.what;
        EXPECT_EQ(written.rfind("\xEF\xBB\xBF", 0) == 0, c.markWritten) << c.what;

        MemTree again;
        const NavigatorEncoding second = ReadNavigatorFile(written, again, 1252);
        EXPECT_EQ(second.codePage, c.codePage) << c.what;
        EXPECT_EQ(again.Dump(), tree.Dump()) << c.what;
        EXPECT_EQ(Write(again, second), written) << c.what << ": a second save changes nothing";
    }
}

TEST(NavigatorFiles, InternetExplorerStyleAddressHoldsTheDecodedAddress) {
    MemTree tree;
    ReadNavigatorFile("<DL><p><DT><A HREF=\"http://news.example/item?n=42&amp;lang=en\" "
                      "ADD_DATE=\"1\" LAST_VISIT=\"2\">Item 42</A></DL><p>",
                      tree);
    EXPECT_EQ(TreeTexts(tree),
              (std::vector<std::string>{"Item 42", "http://news.example/item?n=42&lang=en"}));
}

// The round trip over generated trees: any characters, any references, in every encoding.
class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : random_(seed) {}

    // A store of random folders and bookmarks; every title and address is non-empty (the
    // file format cannot carry an empty one) and holds no 0 byte.
    MemTree Make() {
        MemTree tree;
        std::vector<NodeRef> folders{tree.Insert(kNoNode, kNavigatorRootText, StoreRoot)};
        const int nodes = Below(30);
        for (int i = 0; i < nodes; ++i) {
            NodeRef parent = folders[static_cast<std::size_t>(Below(static_cast<int>(folders.size())))];
            if (Below(4) == 0) {
                folders.push_back(tree.Insert(parent, Text(true), Folder));
            } else {
                NodeRef mark = tree.Insert(parent, Text(false), Bookmark);
                tree.Insert(mark, Text(false), Address);
            }
        }
        return tree;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    std::string Text(bool mayBeEmpty) {
        static const char* const kPieces[] = {
            "a", "Z", "0", " ", ";", "#", "%", "%22", "&", "&amp;", "&lt;", "&gt;", "&quot;",
            "&#39;", "&#x41;", "&#65;", "&#0;", "&#xD800;", "&nosuch;", "&lt", "&amp", "&copy;",
            "<", ">", "\"", "'", "\x1A", "\r\n", "\t", "\xC3\xA9", "\xE2\x82\xAC", "\xC3\xBC",
            "\xC3\x9F", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xC2\x81", "\xC2\x80", "\xEF\x9F\xBF",
            "\xC3\xBF", "\xC3\x83\xC2\xA9", "\xEF\xBF\xBD", "\xD7\x90", "\xD0\x96", "\xC5\x91",
            "\xE0\xB8\x81", "\xEF\xBB\xBF",
        };
        std::string text;
        const int count = Below(6) + (mayBeEmpty ? 0 : 1);
        for (int i = 0; i < count; ++i) text += kPieces[Below(sizeof kPieces / sizeof *kPieces)];
        return text;
    }

    std::mt19937 random_;
};

// The tree as it must come back: addresses with " < > U+001A percent-encoded.
std::string ExpectedDump(const MemTree& tree) {
    MemTree expected;
    std::vector<NodeRef> map(tree.Size() + 1, kNoNode);
    for (NodeRef n = 1; n <= tree.Size(); ++n) {
        std::string text(tree.TextOf(n));
        if (tree.Kind(n) == Address) {
            std::string encoded;
            for (char c : text) {
                if (c == '"') encoded += "%22";
                else if (c == '<') encoded += "%3C";
                else if (c == '>') encoded += "%3E";
                else if (c == '\x1A') encoded += "%1A";
                else encoded += c;
            }
            text = encoded;
        }
        map[n] = expected.Insert(map[tree.Parent(n)], text, tree.Kind(n));
    }
    return expected.Dump();
}

TEST(NavigatorFiles, AnyTreeComesBackInEveryEncoding) {
    const NavigatorEncoding kEncodings[] = {
        NavigatorEncoding{},
        Encoding(65001, "utf-8", true),
        Encoding(1252),
        Encoding(1252, "ISO-8859-1"),
        Encoding(1252, "UTF-8"),
        Encoding(1252, "", true),
        Encoding(1251, "windows-1251"),
        Encoding(1255),
        Encoding(874),
        Encoding(28592, "ISO-8859-2"),
        Encoding(28605),
    };
    TreeMaker maker(20240601);
    for (int round = 0; round < 150; ++round) {
        const MemTree tree = maker.Make();
        const std::string want = ExpectedDump(tree);
        for (const NavigatorEncoding& encoding : kEncodings) {
            const std::string written = Write(tree, encoding);
            MemTree back;
            const int legacy = encoding.codePage ? encoding.codePage : 1252;
            const NavigatorEncoding read = ReadNavigatorFile(written, back, legacy);
            ASSERT_EQ(back.Dump(), want) << DescribeNavigatorEncoding(encoding) << "\n" << written;
            // A legacy file whose texts all came out ASCII is read as UTF-8 next time: the
            // same characters either way.
            const bool ascii = !HasHighByte(written.substr(encoding.byteOrderMark ? 3 : 0));
            EXPECT_TRUE(read.codePage == (encoding.codePage ? encoding.codePage : 65001) ||
                        (ascii && read.codePage == 65001))
                << DescribeNavigatorEncoding(encoding) << " read as "
                << DescribeNavigatorEncoding(read);
            EXPECT_EQ(read.byteOrderMark, encoding.byteOrderMark);
        }
    }
}

}  // namespace

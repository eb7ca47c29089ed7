// The Chromium bookmark file: reading into a tree, the browser's checksum (checked against a
// value worked out independently), writes that keep every untouched member in order, new
// nodes, and hostile input.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ChromiumBookmarks.h"
#include "MemTree.h"
#include "NodeKind.h"
#include "OpenSslMd5.h"

namespace {

// Worked out by tests/native/data/chromium_checksum.py (hashlib, written from the
// description of the browser's codec) for data/chromium-checksum.json.
constexpr char kSampleChecksum[] = "5e847f8819c64e861bf4f82a9eb2370c";

// TAVO_TEST_DATA comes from the build. The file is read in binary mode, so its bytes reach the
// checksum unchanged. A missing file yields an empty string rather than a failure here.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(TAVO_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A tree read from a file, with each node's origin.
struct Loaded {
    // Parsed file: the source of the members that writes keep.
    ChromiumBookmarks file;
    MemTree tree;
    // Node under which Load attaches the three root folders.
    NodeRef storeRoot = kNoNode;
    // Only folders and bookmarks get an entry; address nodes have none.
    std::map<NodeRef, ChromiumOrigin> origins;

    // The returned function captures `this`, so this Loaded must outlive every use of it. A node
    // without an entry maps to kNoOrigin, which Write treats as a node new to the file.
    OriginOf Origins() const {
        return [this](NodeRef n) {
            auto it = origins.find(n);
            return it == origins.end() ? kNoOrigin : it->second;
        };
    }
};

// The ASSERT inside this void helper returns only from Load, not from the calling test. The store
// root's title is arbitrary: Read puts the roots under it with the browser's names.
void Load(Loaded& l, const std::string& bytes, Browser browser = Browser::Chrome,
          bool german = false) {
    ASSERT_EQ(l.file.Parse(bytes), BrowserStoreError::kNone);
    l.storeRoot = l.tree.Insert(kNoNode, "Chrome – Jürgen", StoreRoot);
    l.file.Read(l.storeRoot, ChromiumRootNamesOf(browser, german), l.tree,
                [&](NodeRef n, ChromiumOrigin o) { l.origins[n] = o; });
}

// A fixed clock and a seeded generator make every write reproducible. Each call to TestEnv starts
// the generator from the same seed.
ChromiumWriteEnv TestEnv() {
    ChromiumWriteEnv env;
    // New nodes get this value as their date_added (checked further down).
    env.now = [] { return std::uint64_t{13360000000000000}; };
    std::uint64_t seed = 0x0123456789ABCDEFull;
    // `mutable` keeps the seed changing across calls of the same env copy.
    env.random = [seed]() mutable {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed;
    };
    env.md5 = OpenSslMd5;
    return env;
}

// `out` is cleared first, so after a failure it holds only what reached the sink. The sink accepts
// every chunk by returning true. newOrigin is passed through for nodes that are written without an
// origin.
BrowserStoreError WriteTo(const Loaded& l, std::string& out, const OriginOut& newOrigin = nullptr,
                          const ChromiumWriteEnv& env = TestEnv()) {
    out.clear();
    return l.file.Write(l.tree, l.storeRoot, l.Origins(), env,
                        [&](std::string_view chunk) {
                            out.append(chunk);
                            return true;
                        },
                        newOrigin);
}

// The node (object) at a path of member names and array indices, as text: "roots/other".
const rapidjson::Value* At(const rapidjson::Value& v, const std::string& path) {
    // Each '/'-separated part is a member name for objects and an index for arrays. std::stoul
    // throws on a non-number inside an array. The result is nullptr on a missing member, an index
    // past the end, or a step into a scalar.
    const rapidjson::Value* at = &v;
    std::istringstream parts(path);
    std::string part;
    while (at && std::getline(parts, part, '/')) {
        if (at->IsArray()) {
            std::size_t i = std::stoul(part);
            at = i < at->Size() ? &(*at)[static_cast<rapidjson::SizeType>(i)] : nullptr;
        } else if (at->IsObject()) {
            auto m = at->FindMember(part.c_str());
            at = m == at->MemberEnd() ? nullptr : &m->value;
        } else {
            at = nullptr;
        }
    }
    return at;
}

// Same values and, in objects, the same members in the same order.
bool SameInOrder(const rapidjson::Value& a, const rapidjson::Value& b, std::string& where) {
    // rapidjson's equality on objects ignores member order, so objects are walked pair by pair.
    // `where` grows outward as the recursion unwinds. For example, a differing value at roots →
    // other → name yields "roots/other/name/". A differing member name yields just that name, and
    // a type or count mismatch leaves `where` as the caller had it.
    if (a.GetType() != b.GetType()) return false;
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return false;
        auto mb = b.MemberBegin();
        for (auto ma = a.MemberBegin(); ma != a.MemberEnd(); ++ma, ++mb) {
            if (ma->name != mb->name) {
                where = ma->name.GetString();
                return false;
            }
            if (!SameInOrder(ma->value, mb->value, where)) {
                where = std::string(ma->name.GetString()) + "/" + where;
                return false;
            }
        }
        return true;
    }
    if (a.IsArray()) {
        if (a.Size() != b.Size()) return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
            if (!SameInOrder(a[i], b[i], where)) {
                where = std::to_string(i) + "/" + where;
                return false;
            }
        }
        return true;
    }
    // Scalars and strings are compared by value.
    return a == b;
}

rapidjson::Document Json(const std::string& bytes) {
    rapidjson::Document d;
    d.Parse(bytes.c_str(), bytes.size());
    // A parse error records a failure that shows the first 200 bytes, but the document is still
    // returned, so later lookups can find nothing.
    EXPECT_FALSE(d.HasParseError()) << bytes.substr(0, 200);
    return d;
}

// Gives the same text form that kSampleChecksum and StoredChecksum are compared in.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[16];
    EXPECT_TRUE(OpenSslMd5(bytes, digest));
    return HexDigest(digest);
}

// Every kind of member a profile's file carries, unknown ones and odd orders included.
const std::string kRich = R"({
   "checksum": "ffffffffffffffffffffffffffffffff",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13300000000000001",
            "date_last_used": "13300000000000002",
            "guid": "11111111-1111-4111-8111-111111111111",
            "id": "10",
            "meta_info": { "power_bookmark_meta": "abc", "nested": { "k": "v" } },
            "name": "Jürgen – Startseite",
            "type": "url",
            "url": "https://example.org/ü",
            "zz_unknown": [ 1, 2.5e-3, true, false, null, { "deep": "x" }, [ ] ],
            "zz_escaped" : "a\"b\\c\u00e4\n\/\ud83d\ude00"
         }, {
            "name": "Ordner",
            "type": "folder",
            "children": [ {
               "id": "12", "name": "Drin", "type": "url", "url": "http:\/\/drin\/",
               "guid": "33333333-3333-4333-8333-333333333333", "date_added": "5"
            } ],
            "id": "11",
            "guid": "22222222-2222-4222-8222-222222222222",
            "date_added": "3", "date_modified": "4"
         } ],
         "date_added": "1", "date_modified": "2",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1", "name": "Bookmarks bar", "type": "folder"
      },
      "custom_root": { "speedDial": { "children": [ ] } },
      "other": {
         "children": [ {
            "date_added": "6", "guid": "44444444-4444-4444-8444-444444444444",
            "id": "40", "name": "Weg damit", "type": "url", "url": "http://gone/"
         } ],
         "id": "2", "name": "Other bookmarks", "type": "folder",
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd"
      },
      "synced": {
         "children": [ ], "id": "3", "name": "Mobile \"bookmarks\"", "type": "folder",
         "guid": "4cf2e351-0e85-532b-bb37-df045d8f8d0f"
      }
   },
   "sync_metadata": "c3luYw==",
   "version": 1
})";

TEST(ChromiumBookmarks, ReadsTheRootsUnderTheBrowsersNamesAndEveryNodeInFileOrder) {
    Loaded l;
    // Browser::Edge with german picks the German favourites names for all three roots, overriding
    // the file's own "name" values. custom_root is not read into the tree.
    Load(l, kRich, Browser::Edge, true);
    EXPECT_EQ(l.tree.Dump(),
              "0\t8\tChrome \\xe2\\x80\\x93 J\\xc3\\xbcrgen\n"
              "1\t0\tFavoritenleiste\n"
              "2\t2\tJ\\xc3\\xbcrgen \\xe2\\x80\\x93 Startseite\n"
              "3\t4\thttps://example.org/\\xc3\\xbc\n"
              "2\t0\tOrdner\n"
              "3\t2\tDrin\n"
              "4\t4\thttp://drin/\n"
              "1\t0\tWeitere Favoriten\n"
              "2\t2\tWeg damit\n"
              "3\t4\thttp://gone/\n"
              "1\t0\tMobile Favoriten\n");
    // 7 nodes: three roots, folder 11, and bookmarks 10, 12 and 40. The origins match, since
    // addresses get none.
    EXPECT_EQ(l.file.NodeCount(), 7u);
    EXPECT_EQ(l.origins.size(), 7u);  // folders and bookmarks, not addresses
}

TEST(ChromiumBookmarks, RootNamesPerBrowserFamilyAndLanguage) {
    struct Case {
        Browser browser;
        bool german;
        const char* bar;
        const char* other;
        const char* mobile;
    };
    // Browsers other than Browser::Edge share one set of names per language.
    const Case kCases[] = {
        {Browser::Chrome, false, "Bookmarks bar", "Other bookmarks", "Mobile bookmarks"},
        {Browser::Brave, true, "Lesezeichenleiste", "Weitere Lesezeichen", "Mobile Lesezeichen"},
        {Browser::Vivaldi, false, "Bookmarks bar", "Other bookmarks", "Mobile bookmarks"},
        {Browser::Opera, true, "Lesezeichenleiste", "Weitere Lesezeichen", "Mobile Lesezeichen"},
        {Browser::Edge, false, "Favorites bar", "Other favorites", "Mobile favorites"},
        {Browser::Edge, true, "Favoritenleiste", "Weitere Favoriten", "Mobile Favoriten"},
    };
    for (const Case& c : kCases) {
        ChromiumRootNames n = ChromiumRootNamesOf(c.browser, c.german);
        EXPECT_EQ(n.bookmarkBar, c.bar);
        EXPECT_EQ(n.other, c.other);
        EXPECT_EQ(n.mobile, c.mobile);
    }
}

TEST(ChromiumBookmarks, ChecksumMatchesTheIndependentComputation) {
    Loaded l;
    // The fixture's checksum is computed here from its bytes and compared with an independently
    // computed value. The file is then written back and parsed again to check that the stored
    // checksum comes out the same.
    Load(l, ReadFixture("chromium-checksum.json"), Browser::Chrome, true);
    // The file as parsed, and the file as written back unchanged.
    EXPECT_EQ(Md5Hex(l.file.ChecksumBytes()), kSampleChecksum);
    std::string out;
    ASSERT_EQ(WriteTo(l, out), BrowserStoreError::kNone);
    ChromiumBookmarks again;
    ASSERT_EQ(again.Parse(out), BrowserStoreError::kNone);
    EXPECT_EQ(again.StoredChecksum(), kSampleChecksum);
}

TEST(ChromiumBookmarks, AnUnchangedWriteKeepsEverythingButTheChecksumInOrder) {
    Loaded l;
    Load(l, kRich);
    std::string out;
    ASSERT_EQ(WriteTo(l, out), BrowserStoreError::kNone);
    rapidjson::Document before = Json(kRich), after = Json(out);
    // kRich's stored checksum is not the real one, so a correct write must replace it. Copying the
    // old value back then makes the two documents comparable as wholes.
    EXPECT_STRNE(after["checksum"].GetString(), before["checksum"].GetString());
    after["checksum"].SetString(before["checksum"].GetString(), after.GetAllocator());
    std::string where;
    EXPECT_TRUE(SameInOrder(before, after, where)) << where;
    // Untouched values are the file's own text, escapes and all.
    EXPECT_NE(out.find(R"("a\"b\\c\u00e4\n\/\ud83d\ude00")"), std::string::npos);
    EXPECT_NE(out.find(R"("http:\/\/drin\/")"), std::string::npos);
    EXPECT_NE(out.find(R"([ 1, 2.5e-3, true, false, null, { "deep": "x" }, [ ] ])"), std::string::npos);
}

TEST(ChromiumBookmarks, ChangesReplaceOnlyWhatChangedAndNewNodesGetTheBrowsersFields) {
    Loaded l;
    Load(l, kRich);
    // Find the nodes by their titles.
    std::map<std::string, NodeRef> byTitle;
    // kRich's titles are distinct, so no entry overwrites another. Roots are keyed by their tree
    // names (the browser's), which is why "Mobile bookmarks" finds the synced root although the
    // file calls it Mobile "bookmarks".
    for (auto& [node, origin] : l.origins) byTitle[std::string(l.tree.TextOf(node))] = node;
    NodeRef bar = byTitle.at("Bookmarks bar"), other = byTitle.at("Other bookmarks");

    // Rename the first bookmark; change the nested one's address (its Address child's text)
    // by rebuilding the tree: MemTree has no edits, so the test builds the changed tree anew
    // from the read one, as the organizer's tree would look after the edits.
    MemTree edited;
    std::map<NodeRef, ChromiumOrigin> origins;
    NodeRef root = edited.Insert(kNoNode, "Chrome – Jürgen", StoreRoot);
    // Passing kNoNode as `from` leaves the new node without an origin, so Write makes it a new
    // entry.
    auto folder = [&](NodeRef parent, const std::string& title, NodeRef from) {
        NodeRef n = edited.Insert(parent, title, Folder);
        if (from != kNoNode) origins[n] = l.origins.at(from);
        return n;
    };
    auto bookmark = [&](NodeRef parent, const std::string& title, const std::string& url,
                        NodeRef from) {
        NodeRef n = edited.Insert(parent, title, Bookmark);
        edited.Insert(n, url, Address);
        if (from != kNoNode) origins[n] = l.origins.at(from);
        return n;
    };
    // The tree name differs from the file's "Bookmarks bar", yet the file keeps its own name
    // (checked below).
    NodeRef newBar = folder(root, "Lesezeichenleiste", bar);  // shown name: not a rename
    bookmark(newBar, "Umbenannt", "https://example.org/ü", byTitle.at("Jürgen – Startseite"));
    NodeRef ordner = folder(newBar, "Ordner", byTitle.at("Ordner"));
    bookmark(ordner, "Drin", "http://neu/", byTitle.at("Drin"));
    // A copy of "Drin" (it carries its source's origin) and a new folder with a bookmark.
    bookmark(ordner, "Drin", "http://drin/", byTitle.at("Drin"));
    NodeRef fresh = folder(newBar, "Neu", kNoNode);
    // The address is 9 + 2000 = 2009 bytes long, as checked below.
    bookmark(fresh, std::string(2000, 'x'), "http://x/" + std::string(2000, 'y'), kNoNode);
    // "Weg damit" is not rebuilt, so it is removed from the file.
    folder(root, "Other bookmarks", other);  // "Weg damit" removed
    folder(root, "Mobile bookmarks", byTitle.at("Mobile bookmarks"));

    std::string out;
    OriginOf originOf = [&](NodeRef n) {
        auto it = origins.find(n);
        return it == origins.end() ? kNoOrigin : it->second;
    };
    ASSERT_EQ(l.file.Write(edited, root, originOf, TestEnv(),
                           [&](std::string_view c) {
                               out.append(c);
                               return true;
                           }),
              BrowserStoreError::kNone);
    rapidjson::Document before = Json(kRich), after = Json(out);
    std::string where;

    // The renamed bookmark: only its name differs, member order kept.
    const rapidjson::Value* renamed = At(after, "roots/bookmark_bar/children/0");
    ASSERT_TRUE(renamed);
    EXPECT_STREQ((*renamed)["name"].GetString(), "Umbenannt");
    rapidjson::Value expected(*At(before, "roots/bookmark_bar/children/0"), before.GetAllocator());
    expected["name"].SetString("Umbenannt", before.GetAllocator());
    EXPECT_TRUE(SameInOrder(expected, *renamed, where)) << where;

    // The root keeps the name its file gave it, and every member.
    EXPECT_STREQ(At(after, "roots/bookmark_bar/name")->GetString(), "Bookmarks bar");
    EXPECT_STREQ(At(after, "roots/bookmark_bar/date_added")->GetString(), "1");

    // The changed address; the copy is a new node (new id and guid) with the same fields.
    EXPECT_STREQ(At(after, "roots/bookmark_bar/children/1/children/0/url")->GetString(),
                 "http://neu/");
    // The node that keeps its origin keeps its id; only its url changes.
    EXPECT_STREQ(At(after, "roots/bookmark_bar/children/1/children/0/id")->GetString(), "12");
    const rapidjson::Value* copy = At(after, "roots/bookmark_bar/children/1/children/1");
    ASSERT_TRUE(copy);
    // New ids count up from the file's largest, 40, in tree order: the copy 41, the folder "Neu"
    // 42, and its bookmark 43.
    EXPECT_STREQ((*copy)["id"].GetString(), "41");  // above the largest, 40
    EXPECT_STRNE((*copy)["guid"].GetString(), "33333333-3333-4333-8333-333333333333");

    // The new folder and its bookmark: ids 42 and 43, the browser's members and order.
    const rapidjson::Value* neu = At(after, "roots/bookmark_bar/children/2");
    ASSERT_TRUE(neu);
    std::vector<std::string> keys;
    for (auto m = neu->MemberBegin(); m != neu->MemberEnd(); ++m) keys.push_back(m->name.GetString());
    // A new node gets exactly these members, sorted by name, including dates it would not
    // otherwise carry.
    EXPECT_EQ(keys, (std::vector<std::string>{"children", "date_added", "date_last_used",
                                              "date_modified", "guid", "id", "name", "type"}));
    EXPECT_STREQ((*neu)["id"].GetString(), "42");
    EXPECT_STREQ((*neu)["type"].GetString(), "folder");
    // The value of TestEnv's fixed clock.
    EXPECT_STREQ((*neu)["date_added"].GetString(), "13360000000000000");
    const rapidjson::Value* longOne = At(after, "roots/bookmark_bar/children/2/children/0");
    ASSERT_TRUE(longOne);
    EXPECT_STREQ((*longOne)["id"].GetString(), "43");
    EXPECT_EQ((*longOne)["name"].GetStringLength(), 2000u);
    EXPECT_EQ((*longOne)["url"].GetStringLength(), 2009u);
    std::string guid = (*longOne)["guid"].GetString();
    ASSERT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid[14], '4');  // version 4
    EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos);  // RFC 4122 variant
    EXPECT_NE(guid, std::string((*copy)["guid"].GetString()));

    // Removed: the other root is empty; unknown roots and top-level keys stay.
    EXPECT_EQ(At(after, "roots/other/children")->Size(), 0u);
    EXPECT_TRUE(SameInOrder(*At(before, "roots/custom_root"), *At(after, "roots/custom_root"), where));
    EXPECT_STREQ(after["sync_metadata"].GetString(), "c3luYw==");

    // The checksum is the browser's for the file as written.
    ChromiumBookmarks written;
    ASSERT_EQ(written.Parse(out), BrowserStoreError::kNone);
    // StoredChecksum is the value the file records, and ChecksumBytes is the input the checksum is
    // computed from. Equality means the written file passes its own check.
    EXPECT_EQ(written.StoredChecksum(), Md5Hex(written.ChecksumBytes()));
}

TEST(ChromiumBookmarks, NewOriginsMakeTheNextWriteOfTheSameTreeIdentical) {
    Loaded l;
    Load(l, kRich);
    // A bookmark with no origin under the first root, so the first write must make it a new node.
    NodeRef fresh = l.tree.Insert(l.tree.FirstChild(l.storeRoot), "Neu", Bookmark);
    l.tree.Insert(fresh, "http://neu/", Address);
    std::string first, second;
    std::map<NodeRef, ChromiumOrigin> next;
    // newOrigin reports origins for every node written, not just the new one. Replacing l.origins
    // with `next` alone still satisfies the three-roots check.
    ASSERT_EQ(WriteTo(l, first, [&](NodeRef n, ChromiumOrigin o) { next[n] = o; }),
              BrowserStoreError::kNone);
    // Origins refer to a parsed file, so the first write's output is parsed again before they are
    // reused.
    ASSERT_EQ(l.file.Parse(first), BrowserStoreError::kNone);
    l.origins = next;
    ASSERT_EQ(WriteTo(l, second), BrowserStoreError::kNone);
    // Equal bytes mean the second write made no fresh ids or guids.
    EXPECT_EQ(first, second);
}

TEST(ChromiumBookmarks, RefusesATreeWithoutTheThreeRootsOnceEach) {
    Loaded l;
    Load(l, kRich);
    std::string out;
    // A fourth top-level folder.
    l.tree.Insert(l.storeRoot, "Extra", Folder);
    // The shape is checked before anything is sent to the sink, so `out` stays empty.
    EXPECT_EQ(WriteTo(l, out), BrowserStoreError::kTreeShape);
    EXPECT_TRUE(out.empty());
    // A root missing: no origins at all.
    Loaded m;
    Load(m, kRich);
    // With no origins, no node can be matched to a file root, so the tree fails the shape check.
    m.origins.clear();
    EXPECT_EQ(WriteTo(m, out), BrowserStoreError::kTreeShape);
    EXPECT_TRUE(out.empty());
}

TEST(ChromiumBookmarks, WriteFailuresAreReported) {
    Loaded l;
    Load(l, kRich);
    ChromiumWriteEnv noHash = TestEnv();
    // A failing md5 stops the write before any output, so the checksum is computed before the
    // first chunk is sent.
    noHash.md5 = [](std::string_view, unsigned char (&)[16]) { return false; };
    std::string out;
    EXPECT_EQ(WriteTo(l, out, nullptr, noHash), BrowserStoreError::kHashFailed);
    EXPECT_TRUE(out.empty());

    int chunks = 0;
    EXPECT_EQ(l.file.Write(l.tree, l.storeRoot, l.Origins(), TestEnv(),
                           [&](std::string_view) { return ++chunks > 1000; }),
              BrowserStoreError::kWriteFailed);
    EXPECT_EQ(chunks, 1);

    // A lone byte that cannot start a valid UTF-8 sequence in a title is caught at write time.
    NodeRef bad = l.tree.Insert(l.tree.FirstChild(l.storeRoot), "caf\xE9", Bookmark);
    l.tree.Insert(bad, "http://x/", Address);
    EXPECT_EQ(WriteTo(l, out), BrowserStoreError::kNotUtf8);
}

TEST(ChromiumBookmarks, HostileFilesGiveAClearErrorAndKeepNothing) {
    // 150 folders are opened and never closed. kTooDeep rather than kNotJson shows that the depth
    // limit trips before the missing end is noticed.
    std::string deep = R"({"version":1,"roots":{"bookmark_bar":{"type":"folder","children":[)";
    for (int i = 0; i < 150; ++i) deep += R"({"type":"folder","children":[)";
    struct Case {
        std::string bytes;
        BrowserStoreError want;
    };
    // Among the cases: a half file; trailing text; version 2; a missing synced root; a root of
    // type url; an unknown "separator" type; a url node without an address; and a name that is not
    // valid UTF-8.
    const Case kCases[] = {
        {"", BrowserStoreError::kNotJson},
        {kRich.substr(0, kRich.size() / 2), BrowserStoreError::kNotJson},
        {kRich + "x", BrowserStoreError::kNotJson},
        {"{\"version\": 1, \"roots\": {", BrowserStoreError::kNotJson},
        {"<html></html>", BrowserStoreError::kNotJson},
        {"[1, 2]", BrowserStoreError::kNotBookmarks},
        {R"({"version": 1})", BrowserStoreError::kNotBookmarks},
        {R"({"version": 2, "roots": {}})", BrowserStoreError::kNotBookmarks},
        {R"({"version": 1, "roots": {"bookmark_bar": {"type": "folder", "children": []},
            "other": {"type": "folder", "children": []}}})",
         BrowserStoreError::kNotBookmarks},
        {R"({"version": 1, "roots": {"bookmark_bar": {"type": "url", "url": "x"},
            "other": {"type": "folder", "children": []},
            "synced": {"type": "folder", "children": []}}})",
         BrowserStoreError::kNotBookmarks},
        {R"({"version": 1, "roots": {"bookmark_bar": {"type": "folder", "children": [
            {"type": "separator"}]}, "other": {"type": "folder", "children": []},
            "synced": {"type": "folder", "children": []}}})",
         BrowserStoreError::kNotBookmarks},
        {R"({"version": 1, "roots": {"bookmark_bar": {"type": "folder", "children": [
            {"type": "url", "name": "no address"}]}, "other": {"type": "folder", "children": []},
            "synced": {"type": "folder", "children": []}}})",
         BrowserStoreError::kNotBookmarks},
        {"{\"version\": 1, \"roots\": {\"bookmark_bar\": {\"type\": \"folder\", \"children\": ["
         "{\"type\": \"url\", \"name\": \"caf\xE9\", \"url\": \"x\"}]}, \"other\": {\"type\": "
         "\"folder\", \"children\": []}, \"synced\": {\"type\": \"folder\", \"children\": []}}}",
         BrowserStoreError::kNotUtf8},
        {deep, BrowserStoreError::kTooDeep},
        {"{\"x\": " + std::string(100000, '['), BrowserStoreError::kTooDeep},
    };
    for (const Case& c : kCases) {
        ChromiumBookmarks file;
        EXPECT_EQ(file.Parse(c.bytes), c.want) << c.bytes.substr(0, 120);
        // After a failed parse nothing is kept: NodeCount is 0, and Read adds nothing even with a
        // null callback.
        EXPECT_EQ(file.NodeCount(), 0u);
        MemTree tree;
        file.Read(kNoNode, ChromiumRootNamesOf(Browser::Chrome, false), tree, nullptr);
        EXPECT_EQ(tree.Size(), 0u);
    }
}

TEST(ChromiumBookmarks, AFiftyMegabyteFileReadsWhole) {
    // 110,000 bookmarks in folders of 100, each with a long title and address.
    std::string json = R"({"checksum":"","roots":{"bookmark_bar":{"children":[)";
    // Each bookmark is roughly 480 bytes of JSON, about 53 MB for the 110,000 bookmarks.
    const int kFolders = 1100, kPerFolder = 100;
    int id = 4;
    std::string title(180, 't'), path(200, 'p');
    for (int f = 0; f < kFolders; ++f) {
        if (f) json += ',';
        json += R"({"type":"folder","id":")" + std::to_string(id++) + R"(","name":"F","children":[)";
        for (int b = 0; b < kPerFolder; ++b) {
            if (b) json += ',';
            json += R"({"type":"url","id":")" + std::to_string(id++) + R"(","name":")" + title +
                    R"(","url":"http://e/)" + path + R"(","guid":"00000000-0000-4000-8000-000000000000"})";
        }
        json += "]}";
    }
    json += R"(],"id":"1","name":"B","type":"folder"},"other":{"children":[],"id":"2","type":"folder"},)"
            R"("synced":{"children":[],"id":"3","type":"folder"}},"version":1})";
    ASSERT_GT(json.size(), 50u * 1000 * 1000);
    ChromiumBookmarks file;
    ASSERT_EQ(file.Parse(json), BrowserStoreError::kNone);
    MemTree tree;
    file.Read(kNoNode, ChromiumRootNamesOf(Browser::Chrome, false), tree, nullptr);
    // 3 roots + 1100 folders + 110,000 bookmarks, each with an address node: 3 + 1100 + 220,000 =
    // 221,103.
    EXPECT_EQ(tree.Size(), 3u + kFolders + 2u * kFolders * kPerFolder);
}

TEST(ChromiumBookmarks, TimeIsMicrosecondsSince1601) {
    // 2024-01-01 00:00 UTC is 13348540800 seconds after 1601-01-01.
    std::uint64_t now = ChromiumTimeNow();
    EXPECT_GT(now, 13348540800ull * 1000000ull);
    // The upper bound is 100 years of 365 days later, 3,153,600,000,000,000 microseconds.
    EXPECT_LT(now, 13348540800ull * 1000000ull + 100ull * 365 * 86400 * 1000000ull);
}

}  // namespace

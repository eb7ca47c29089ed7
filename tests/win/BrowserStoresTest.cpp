// The browsers' stores under Windows: profiles found in application-data folders laid out
// by the test, the profile lock held by a stand-in browser process, the Chromium file
// written through a replace (and refused while the browser runs), the places snapshot of a
// locked database, and CryptoAPI's MD5.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BrowserProfilesWin.h"
#include "BrowserStoreFiles.h"
#include "ChromiumBookmarks.h"
#include "FirefoxPlaces.h"
#include "MemTree.h"
#include "NodeKind.h"
#include "PlacesFixture.h"
#include "RunningBrowser.h"
#include "TestSupport.h"

namespace {

// The same sample as the native tests' data/chromium-checksum.json; its checksum was worked
// out by data/chromium_checksum.py.
const std::string kSample = R"({
   "checksum": "00000000000000000000000000000000",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13350000000000000",
            "guid": "5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e01",
            "id": "5",
            "name": "Jürgen's Wörterbuch 😀",
            "type": "url",
            "url": "https://example.org/w?q=%C3%BC&x=1"
         }, {
            "children": [ {
               "guid": "5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e03",
               "id": "7",
               "name": "Nested",
               "type": "url",
               "url": "http://nested.example/"
            } ],
            "date_added": "13350000000000001",
            "date_modified": "0",
            "guid": "5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e02",
            "id": "6",
            "name": "Ordner",
            "type": "folder",
            "meta_info": { "unknown": "kept" }
         } ],
         "date_added": "13350000000000000",
         "date_modified": "0",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [ ],
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [ ],
         "guid": "4cf2e351-0e85-532b-bb37-df045d8f8d0f",
         "id": "3",
         "name": "Mobile bookmarks",
         "type": "folder"
      }
   },
   "version": 1
})";
// Expected hex digest of the bytes ChecksumBytes() picks out of kSample, not of kSample as a
// whole; any edit to kSample needs this value worked out again.
constexpr char kSampleChecksum[] = "5e847f8819c64e861bf4f82a9eb2370c";

// A machine's application-data folders in a scratch folder: Chrome with two profiles and a
// profile entry leading outside, Edge with one, Opera, and Firefox with two profiles and one
// whose path leads elsewhere.
class BrowserStores : public testing::Test {
protected:
    // Builds the whole layout inside the scratch folder, and every test passes local_ and roaming_
    // to FindBrowserProfiles, so nothing depends on the machine's own application-data folders.
    void SetUp() override {
        local_ = scratch_ / "Local";
        roaming_ = scratch_ / "Roaming";
        chromeData_ = local_ + "\\Google\\Chrome\\User Data";
        ASSERT_TRUE(MakeFolders(chromeData_ + "\\Default"));
        ASSERT_TRUE(MakeFolders(chromeData_ + "\\Profile 1"));
        ASSERT_TRUE(MakeFolders(chromeData_ + "\\Profile 2"));  // no Bookmarks: not listed
        // Four profile entries, but the first test expects only Default and Profile 1: Profile 2
        // has no Bookmarks, and the "..\\.." entry points two folders above User Data.
        ASSERT_TRUE(WriteWholeFile(chromeData_ + "\\Local State",
                                   R"({"profile":{"info_cache":{)"
                                   R"("Default":{"name":"Jürgen"},"Profile 1":{"name":"Arbeit"},)"
                                   R"("Profile 2":{"name":"Leer"},"..\\..":{"name":"Out"}}}})"));
        // Both listed profiles get the same sample, so the save test can start from kSample and
        // compare against it byte for byte.
        ASSERT_TRUE(WriteWholeFile(chromeData_ + "\\Default\\Bookmarks", kSample));
        ASSERT_TRUE(WriteWholeFile(chromeData_ + "\\Profile 1\\Bookmarks", kSample));
        std::string edge = local_ + "\\Microsoft\\Edge\\User Data";
        ASSERT_TRUE(MakeFolders(edge + "\\Default"));
        ASSERT_TRUE(WriteWholeFile(edge + "\\Local State",
                                   R"({"profile":{"info_cache":{"Default":{"name":"Profil 1"}}}})"));
        ASSERT_TRUE(WriteWholeFile(edge + "\\Default\\Bookmarks", kSample));
        // This folder gets no Local State; the first test expects its single profile under the
        // name Default, with the lock file in this same folder.
        std::string opera = roaming_ + "\\Opera Software\\Opera Stable";
        ASSERT_TRUE(MakeFolders(opera));
        ASSERT_TRUE(WriteWholeFile(opera + "\\Bookmarks", kSample));

        firefox_ = roaming_ + "\\Mozilla\\Firefox";
        profile_ = firefox_ + "\\Profiles\\abc.default-release";
        ASSERT_TRUE(MakeFolders(profile_));
        ASSERT_TRUE(MakeFolders(firefox_ + "\\Profiles\\old"));
        // Three profiles with CRLF line ends: a relative path inside Profiles, a relative path
        // that climbs up into Local, and an absolute path. The expected list has no entry named
        // escape.
        ASSERT_TRUE(WriteWholeFile(
            firefox_ + "\\profiles.ini",
            "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
            "Path=Profiles/abc.default-release\r\nDefault=1\r\n\r\n"
            "[Profile1]\r\nName=escape\r\nIsRelative=1\r\nPath=Profiles/../../../../Local\r\n\r\n"
            "[Profile2]\r\nName=old\r\nIsRelative=0\r\nPath=" + firefox_ + "\\Profiles\\old\r\n"));
        { PlacesFixture places(profile_ + "\\places.sqlite"); }
        { PlacesFixture places(firefox_ + "\\Profiles\\old\\places.sqlite"); }
    }

    // Its path() is cut off the front of every found path, so the expected strings hold wherever
    // the scratch folder is made.
    ScratchFolder scratch_;
    std::string local_, roaming_, chromeData_, firefox_, profile_;
};

TEST_F(BrowserStores, FindsEveryProfileWithABookmarkStoreAndNothingOutside) {
    std::vector<BrowserProfile> found = FindBrowserProfiles(local_, roaming_);
    std::vector<std::string> seen;
    for (const BrowserProfile& p : found) {
        // The expected strings begin with a backslash, so path() ends without one; the cut relies
        // on every listed path lying under the scratch folder.
        seen.push_back(std::string(BrowserName(p.browser)) + " – " + p.name + " | " +
                       p.storePath.substr(scratch_.path().size()) + " | " +
                       p.lockPath.substr(scratch_.path().size()));
    }
    // Each Chromium-format browser has one lockfile in its data folder, shared by its profiles,
    // while every places profile has its own parent.lock. Order: Chrome profiles, then Edge, Opera
    // and the places profiles.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Chrome – Jürgen | \\Local\\Google\\Chrome\\User Data\\Default\\Bookmarks"
                        " | \\Local\\Google\\Chrome\\User Data\\lockfile",
                        "Chrome – Arbeit | \\Local\\Google\\Chrome\\User Data\\Profile 1\\Bookmarks"
                        " | \\Local\\Google\\Chrome\\User Data\\lockfile",
                        "Edge – Profil 1 | \\Local\\Microsoft\\Edge\\User Data\\Default\\Bookmarks"
                        " | \\Local\\Microsoft\\Edge\\User Data\\lockfile",
                        "Opera – Default | \\Roaming\\Opera Software\\Opera Stable\\Bookmarks"
                        " | \\Roaming\\Opera Software\\Opera Stable\\lockfile",
                        "Firefox – default-release | \\Roaming\\Mozilla\\Firefox\\Profiles\\"
                        "abc.default-release\\places.sqlite | \\Roaming\\Mozilla\\Firefox\\"
                        "Profiles\\abc.default-release\\parent.lock",
                        "Firefox – old | \\Roaming\\Mozilla\\Firefox\\Profiles\\old\\places.sqlite"
                        " | \\Roaming\\Mozilla\\Firefox\\Profiles\\old\\parent.lock",
                    }));
}

TEST_F(BrowserStores, CryptoApiMd5GivesTheKnownDigests) {
    // Zero bytes, three bytes and a million bytes, the last spanning many 64-byte MD5 blocks, so
    // both the empty and the multi-call paths of the hash are checked.
    const std::pair<std::string, const char*> kCases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const auto& [bytes, want] : kCases) {
        unsigned char digest[16];
        ASSERT_TRUE(CryptoApiMd5(bytes, digest));
        // The input size in the message tells which of the three cases failed.
        EXPECT_EQ(HexDigest(digest), want) << bytes.size();
    }
}

TEST_F(BrowserStores, AChromiumProfileIsWrittenOnlyWhileItsBrowserIsClosed) {
    // Index 0 is Chrome's Default profile, as the ordering in the first test shows.
    BrowserProfile chrome = FindBrowserProfiles(local_, roaming_).at(0);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(chrome.storePath, bytes).ok());
    ChromiumBookmarks file;
    ASSERT_EQ(file.Parse(bytes), BrowserStoreError::kNone);
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "Chrome – Jürgen", StoreRoot);
    std::map<NodeRef, ChromiumOrigin> origins;
    // Read adds the file's roots and bookmarks under root and reports one origin per node it made;
    // origins keeps them for the save.
    file.Read(root, ChromiumRootNamesOf(Browser::Chrome, true), tree,
              [&](NodeRef n, ChromiumOrigin o) { origins[n] = o; });
    // A new bookmark with a long address in the bookmark bar.
    NodeRef added = tree.Insert(tree.FirstChild(root), "Neu – ä", Bookmark);
    // An address of about 2000 characters, later searched for in the written bytes to show it was
    // not cut short.
    tree.Insert(added, "http://example.org/" + std::string(2000, 'z'), Address);
    // Nodes added after the read have no recorded origin and map to kNoOrigin.
    OriginOf originOf = [&](NodeRef n) {
        auto it = origins.find(n);
        return it == origins.end() ? kNoOrigin : it->second;
    };

    {
        // Holds the profile lock for the scope of this block, so the save inside it sees a running
        // browser.
        RunningBrowser browser("chromium", chrome.lockPath);
        ASSERT_TRUE(browser.Started());
        EXPECT_TRUE(IsBrowserRunning(chrome));
        // No callback for new origins, since this save must not produce any.
        StoreFileResult refused = SaveChromiumBookmarks(chrome.storePath, chrome.lockPath, file, tree,
                                                         root, originOf, nullptr);
        EXPECT_EQ(refused.storeError, BrowserStoreError::kLocked);
        // A refused save leaves the store byte for byte as SetUp wrote it.
        EXPECT_EQ(ReadWholeFile(chrome.storePath), kSample);
    }
    // The lock holder's end is not visible at once, so the test waits until IsBrowserRunning
    // reports it gone before saving again.
    ASSERT_TRUE(PumpUntil([&] { return !IsBrowserRunning(chrome); }));

    std::vector<std::string> namesBefore;
    std::map<NodeRef, ChromiumOrigin> next;
    StoreFileResult saved =
        SaveChromiumBookmarks(chrome.storePath, chrome.lockPath, file, tree, root, originOf,
                              [&](NodeRef n, ChromiumOrigin o) { next[n] = o; });
    ASSERT_TRUE(saved.ok()) << static_cast<int>(saved.storeError) << " " << saved.errorNumber;
    // One origin more than the read produced, for the one bookmark added.
    EXPECT_EQ(next.size(), origins.size() + 1);

    // The written file: the browser's checksum, the new bookmark, unknown members kept, and
    // no temporary file left beside it.
    std::string written = ReadWholeFile(chrome.storePath);
    ChromiumBookmarks again;
    ASSERT_EQ(again.Parse(written), BrowserStoreError::kNone);
    unsigned char digest[16];
    // The checksum the writer stored must equal the MD5 of the written file's own checksum bytes.
    ASSERT_TRUE(CryptoApiMd5(again.ChecksumBytes(), digest));
    EXPECT_EQ(again.StoredChecksum(), HexDigest(digest));
    // Both the meta_info member Parse does not model and the exact ": " spacing of kSample must
    // come back out of the writer.
    EXPECT_NE(written.find("\"unknown\": \"kept\""), std::string::npos);
    EXPECT_NE(written.find(std::string(2000, 'z')), std::string::npos);
    MemTree back;
    again.Read(kNoNode, ChromiumRootNamesOf(Browser::Chrome, true), back, nullptr);
    // back has no store root because Read is given kNoNode as the parent.
    EXPECT_EQ(back.Size(), tree.Size() - 1);  // all but the store root
    WIN32_FIND_DATAA entry;
    // Lists the profile folder to show the replace left no temporary or backup file next to
    // Bookmarks.
    HANDLE find = FindFirstFileA((chrome.folder + "\\*").c_str(), &entry);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    EXPECT_EQ(names, std::vector<std::string>{"Bookmarks"});
}

TEST_F(BrowserStores, TheSampleFilesChecksumIsTheIndependentlyComputedOne) {
    ChromiumBookmarks file;
    ASSERT_EQ(file.Parse(kSample), BrowserStoreError::kNone);
    unsigned char digest[16];
    ASSERT_TRUE(CryptoApiMd5(file.ChecksumBytes(), digest));
    EXPECT_EQ(HexDigest(digest), kSampleChecksum);
}

TEST_F(BrowserStores, AFailedWriteLeavesTheFileAsItWas) {
    std::string path = chromeData_ + "\\Default\\Bookmarks";
    // The producer fails half-way: the old file stays, no temporary file remains.
    StoreFileResult r = WriteStoreFile(path, [](const ByteOut& out) {
        out("{\"half\": ");
        return BrowserStoreError::kTreeShape;
    });
    EXPECT_EQ(r.storeError, BrowserStoreError::kTreeShape);
    EXPECT_EQ(ReadWholeFile(path), kSample);
    WIN32_FIND_DATAA entry;
    // Any .tmp file left in the profile folder would make this search succeed.
    HANDLE find = FindFirstFileA((chromeData_ + "\\Default\\*.tmp").c_str(), &entry);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);

    // A folder that does not exist: a system error for the message, nothing created.
    StoreFileResult missing = WriteStoreFile(scratch_ / "Gone\\Bookmarks", [](const ByteOut& out) {
        // The producer turns a refused write into kWriteFailed, which the first expectation below
        // checks.
        return out("{}") ? BrowserStoreError::kNone : BrowserStoreError::kWriteFailed;
    });
    EXPECT_EQ(missing.storeError, BrowserStoreError::kWriteFailed);
    // errorNumber carries the system error so a message can name the reason.
    EXPECT_NE(missing.errorNumber, 0);
    EXPECT_EQ(GetFileAttributesA((scratch_ / "Gone").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(BrowserStores, ALockedPlacesDatabaseIsReadFromASnapshotAndNothingIsWritten) {
    std::string places = profile_ + "\\places.sqlite";
    // kOpenExisting reopens the database SetUp created instead of building a new one.
    PlacesFixture db(places, PlacesFixture::kOpenExisting);
    // As the running browser holds it: exclusive, with recent changes only in its log.
    db.Exec("PRAGMA wal_autocheckpoint = 0; PRAGMA locking_mode = EXCLUSIVE;");
    std::int64_t folder = db.Folder(PlacesFixture::kToolbar, "Ordner – ü");
    db.Bookmark(folder, "Im Log", "http://wal.example/");
    db.Bookmark(PlacesFixture::kMenu, "Suche", "place:terms=x");
    // Also holds the profile's lock file while the reads below run.
    RunningBrowser browser("firefox", profile_ + "\\parent.lock");
    ASSERT_TRUE(browser.Started());

    // The profile folder's listing before the read, compared with the one after it.
    std::vector<std::string> before = [&] {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE find = FindFirstFileA((profile_ + "\\*").c_str(), &entry);
        do {
            names.push_back(entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
        return names;
    }();
    // The main database file's bytes, which must not change while reading.
    std::string dbBytes = ReadWholeFile(places);

    // Read directly, the database is locked; the snapshot reads it.
    MemTree direct;
    // Opening the locked database in place fails with kLocked and leaves direct untouched.
    EXPECT_EQ(ReadFirefoxPlaces(places, kNoNode, FirefoxRootNamesOf(true), direct),
              BrowserStoreError::kLocked);
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "Firefox – default-release", StoreRoot);
    // ReadFirefoxProfile reads the same database through a snapshot, including the rows still in
    // the log.
    StoreFileResult r = ReadFirefoxProfile(places, root, FirefoxRootNamesOf(true), tree);
    ASSERT_TRUE(r.ok()) << static_cast<int>(r.storeError) << " " << r.errorNumber;
    // Each line is depth, node kind and text, with non-ASCII bytes escaped; the kinds as stored
    // here are 8 store root, 0 folder, 2 bookmark, 4 address. A place: query comes back as a plain
    // bookmark with its query as the address.
    EXPECT_EQ(tree.Dump(),
              "0\t8\tFirefox \\xe2\\x80\\x93 default-release\n"
              "1\t0\tLesezeichen-Men\\xc3\\xbc\n"
              "2\t2\tSuche\n"
              "3\t4\tplace:terms=x\n"
              "1\t0\tLesezeichen-Symbolleiste\n"
              "2\t0\tOrdner \\xe2\\x80\\x93 \\xc3\\xbc\n"
              "3\t2\tIm Log\n"
              "4\t4\thttp://wal.example/\n"
              "1\t0\tWeitere Lesezeichen\n"
              "1\t0\tMobile Lesezeichen\n");

    // Nothing new in the profile, the database untouched, and the snapshot gone.
    std::vector<std::string> after;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((profile_ + "\\*").c_str(), &entry);
    do {
        after.push_back(entry.cFileName);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    // No file was added to or removed from the profile folder by the snapshot read.
    EXPECT_EQ(before, after);
    EXPECT_EQ(ReadWholeFile(places), dbBytes);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Any file left in the temporary folder with this prefix would mean the snapshot was not
    // removed.
    find = FindFirstFileA((std::string(temp) + "tavo-places-*").c_str(), &entry);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << entry.cFileName;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

}  // namespace

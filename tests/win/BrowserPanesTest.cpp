// Browser profiles in the panes of the real main window: a Chromium profile and a Firefox
// profile laid out in this user's application-data folders, chosen for a pane, shown as
// their files say, changed (Chromium, while its browser is closed) with everything else of
// the file kept, refused while the browser runs, and hostile files said plainly.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "BrowserStore.h"
#include "BrowserStoreFiles.h"
#include "ChromiumBookmarks.h"
#include "CopyMove.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "PlacesFixture.h"
#include "ResourceIds.h"
#include "RunningBrowser.h"
#include "StoreChoice.h"
#include "TestSupport.h"

namespace {

// 24 characters of prefix and 2000 of 'q' give a 2024-character address. It is used to check that
// a long value survives a rename untouched and leaves the file when its folder is deleted.
const std::string kLongAddress = "https://long.example/?q=" + std::string(2000, 'q');

// Every kind of member a profile's file holds, nested folders, non-ASCII names, a long
// address, and keys this program does not know.
std::string ChromeFile() {
    // The raw string is cut around kLongAddress and joined again. The file is well over 700 bytes,
    // so the hostile-store test's 700-byte prefix always ends inside it.
    return R"json({
   "checksum": "00000000000000000000000000000000",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13350000000000000",
            "date_last_used": "13350000000000009",
            "guid": "5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e01",
            "id": "5",
            "meta_info": { "power_bookmark_meta": "kept as it is" },
            "name": "Jürgen's Wörterbuch",
            "type": "url",
            "url": "https://example.org/w?q=%C3%BC&x=1"
         }, {
            "children": [ {
               "guid": "5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e03",
               "id": "7",
               "name": "Long",
               "type": "url",
               "unknown_key": [ 1, { "nested": true } ],
               "url": ")json" + kLongAddress + R"json("
            } ],
            "date_added": "13350000000000001",
            "date_modified": "0",
            "guid": "5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e02",
            "id": "6",
            "name": "Ordner",
            "type": "folder"
         } ],
         "date_added": "13350000000000000",
         "date_modified": "0",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Lesezeichenleiste (as stored)",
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
   "sync_metadata": "c3luYyBkYXRh",
   "version": 1
})json";
}

// The shell's folder call, declared here: its header's interface names collide with the
// node kinds.
extern "C" HRESULT WINAPI SHGetFolderPathA(HWND, int, HANDLE, DWORD, LPSTR);
constexpr int kLocalAppData = 0x001c;  // CSIDL_LOCAL_APPDATA
constexpr int kRoamingAppData = 0x001a;  // CSIDL_APPDATA

// Returns an empty string when the shell call fails; SetUp asserts on that before any folder is
// made under it.
std::string SpecialFolder(int csidl) {
    char path[MAX_PATH] = "";
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, path))) return std::string();
    return path;
}

// What a Chromium file holds, as a tree, and whether its checksum is the browser's.
struct ChromeRead {
    // MemTree::Dump of the roots read with Chrome's names; it stays empty when parsing fails.
    std::string dump;
    bool checksumRight = false;
};
// Parses the file, reads every root into a fresh MemTree below kNoNode, and then compares the
// file's stored checksum with the 16-byte digest of ChecksumBytes in hex. Any parse error returns
// the default: an empty dump and false.
ChromeRead ReadChrome(const std::string& path) {
    ChromeRead read;
    ChromiumBookmarks file;
    if (file.Parse(ReadWholeFile(path)) != BrowserStoreError::kNone) return read;
    MemTree tree;
    file.Read(kNoNode, ChromiumRootNamesOf(Browser::Chrome, false), tree, nullptr);
    read.dump = tree.Dump();
    unsigned char digest[16];
    read.checksumRight = CryptoApiMd5(file.ChecksumBytes(), digest) &&
                         HexDigest(digest) == file.StoredChecksum();
    return read;
}

// Each test gets a Chromium profile under local application data and a Firefox profile under
// roaming application data. TearDown removes the Google and Mozilla trees again, along with the
// settings key.
class BrowserPanesTest : public testing::Test {
protected:
    void SetUp() override {
        // Both hives are cleared so that no store choice saved by an earlier run decides what the
        // left pane shows. Only the current user's key is cleared again in TearDown.
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey);
        DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKey);
        local_ = SpecialFolder(kLocalAppData);
        roaming_ = SpecialFolder(kRoamingAppData);
        ASSERT_FALSE(local_.empty());
        ASSERT_FALSE(roaming_.empty());
        chrome_ = local_ + "\\Google\\Chrome\\User Data";
        ASSERT_TRUE(MakeFolders(chrome_ + "\\Default"));
        // The profile's name here is the one that appears after the browser's name in the caption
        // and in the root's text.
        ASSERT_TRUE(WriteWholeFile(chrome_ + "\\Local State",
                                   R"({"profile":{"info_cache":{"Default":{"name":"Jürgen"}}}})"));
        ASSERT_TRUE(WriteWholeFile(ChromeBookmarks(), ChromeFile()));
        firefox_ = roaming_ + "\\Mozilla\\Firefox";
        profile_ = firefox_ + "\\Profiles\\abc.default-release";
        ASSERT_TRUE(MakeFolders(profile_));
        // The relative path uses a forward slash, as it is written in profiles.ini, and must still
        // lead to the profile folder.
        ASSERT_TRUE(WriteWholeFile(firefox_ + "\\profiles.ini",
                                   "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
                                   "Path=Profiles/abc.default-release\r\n"));
        {
            // The inner scope ends the fixture's lifetime before any test opens the profile.
            PlacesFixture places(profile_ + "\\places.sqlite");
            std::int64_t folder = places.Folder(PlacesFixture::kToolbar, "Werkzeuge");
            places.Bookmark(folder, "Suche", "https://search.example/?q=ä");
            places.Bookmark(PlacesFixture::kMenu, "Menü", "https://menu.example/");
        }
    }
    void TearDown() override {
        // The window goes first, so that it no longer has the files open when their folders are
        // removed.
        organizer_.reset();
        RemoveTree(local_ + "\\Google");
        RemoveTree(roaming_ + "\\Mozilla");
        DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKey);
    }

    std::string ChromeBookmarks() const { return chrome_ + "\\Default\\Bookmarks"; }
    std::string ChromeLock() const { return chrome_ + "\\lockfile"; }

    // The right pane gets a favorites entry and a bookmark file with one News entry. Tests copy
    // News into the browser pane, and copy browser nodes out into that file.
    void Open() {
        organizer_ = std::make_unique<OrganizerWindow>(
            std::vector<std::pair<std::string, std::string>>{{"Search.url", "http://search.example/"}},
            "<DL><p>\n<DT><A HREF=\"http://news.example/\" ADD_DATE=\"1\">News</A>\n</DL><p>\n");
        ASSERT_TRUE(organizer_->WaitUntilLoaded());
    }
    // Makes the store of `kind` (the first of that kind found) the left pane's.
    void Choose(int kind, bool readable = true) {
        // Only the first choice of the kind is applied. The `true` is passed as is.
        for (const StoreChoice& choice : StoreChoicesOnThisMachine()) {
            if (choice.kind == kind) {
                ApplyStoreChoice(PaneOf(app.leftTree), choice, true);
                // An unreadable store never reports loaded, so the helper waits only until the
                // work is no longer busy, up to the 15000 limit.
                if (readable) {
                    ASSERT_TRUE(organizer_->WaitUntilLoaded());
                } else {
                    ASSERT_TRUE(PumpUntil([] { return !IsBusy(); }, 15000));
                }
                return;
            }
        }
        // Reached when no choice of the kind is found, for instance when the profile's folders are
        // missing.
        FAIL() << "no store of kind " << kind << " found";
    }
    HWND Left() const { return app.leftTree; }
    HTREEITEM Root(HWND tree) const { return TreeView_GetRoot(tree); }
    // Returns false when the tree offers no edit control, which is how a refused rename shows.
    // TVM_ENDEDITLABELNOW with FALSE commits the new text rather than cancelling it.
    bool Edit(HWND tree, HTREEITEM item, const std::string& text) {
        SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
        HWND edit = TreeView_GetEditControl(tree);
        if (!edit) return false;
        SetWindowTextA(edit, text.c_str());
        SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        return true;
    }
    void Command(HWND tree, HTREEITEM item, int command) {
        // The command's target is passed through app.currentItem, set before the WM_COMMAND that
        // carries the command id.
        app.currentItem = item;
        SendMessageA(tree, WM_COMMAND, command, 0);
    }

    // The application-data roots, Chrome's User Data folder, Firefox's folder and its profile
    // folder; TearDown uses the first two.
    std::string local_, roaming_, chrome_, firefox_, profile_;
    std::unique_ptr<OrganizerWindow> organizer_;
};

TEST_F(BrowserPanesTest, ChromiumProfileIsShownAsItsFileSaysAndChangesKeepTheRest) {
    Open();
    Choose(StoreChrome);
    HWND tree = Left();
    // The caption and the root show the name from Local State, not a name from the Bookmarks file.
    EXPECT_EQ(CaptionPart(1), "Chrome \xE2\x80\x93 J\xC3\xBCrgen");
    EXPECT_EQ(GetNodeText(tree, Root(tree)), "Chrome \xE2\x80\x93 J\xC3\xBCrgen");
    HTREEITEM bar = ChildNamed(tree, Root(tree), "Bookmarks bar");  // the browser's name for it
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(ChildNamed(tree, Root(tree), "Other bookmarks"), nullptr);
    EXPECT_NE(ChildNamed(tree, Root(tree), "Mobile bookmarks"), nullptr);
    HTREEITEM folder = ChildNamed(tree, bar, "Ordner");
    HTREEITEM longOne = ChildNamed(tree, folder, "Long");
    ASSERT_NE(longOne, nullptr);
    // The first child of a bookmark holds its address; here that is the full 2024-character one.
    EXPECT_EQ(GetNodeText(tree, TreeView_GetChild(tree, longOne)), kLongAddress);

    const std::string before = ReadWholeFile(ChromeBookmarks());
    // A rename: the name changes, every other member of every node stays.
    HTREEITEM word = ChildNamed(tree, bar, "J\xC3\xBCrgen's W\xC3\xB6rterbuch");
    // A rename rewrites the file at once, so the file can be read back straight away.
    ASSERT_TRUE(Edit(tree, word, "W\xC3\xB6rterbuch"));
    std::string after = ReadWholeFile(ChromeBookmarks());
    EXPECT_NE(after.find("\"name\": \"W\xC3\xB6rterbuch\""), std::string::npos);
    for (const char* kept : {"\"meta_info\": { \"power_bookmark_meta\": \"kept as it is\" }",
                             "\"date_last_used\": \"13350000000000009\"",
                             "\"unknown_key\": [ 1, { \"nested\": true } ]",
                             "\"sync_metadata\": \"c3luYyBkYXRh\"",
                             "\"guid\": \"5a0a4a8e-6f6e-4c53-9a33-0c6f5f0d1e01\""}) {
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(after.find(kLongAddress), std::string::npos);
    // After the write, the stored checksum must match the contents again.
    EXPECT_TRUE(ReadChrome(ChromeBookmarks()).checksumRight);

    // A paste from the other pane: a new node with its own id, guid and time.
    HWND navigator = app.rightTree;
    // Copy in the right pane, then paste on the bar in the left one.
    Command(navigator, ChildNamed(navigator, Root(navigator), "News"), IDM_COPY);
    Command(tree, bar, IDM_PASTE);
    after = ReadWholeFile(ChromeBookmarks());
    EXPECT_NE(after.find("\"url\": \"http://news.example/\""), std::string::npos);
    ChromeRead read = ReadChrome(ChromeBookmarks());
    EXPECT_TRUE(read.checksumRight);
    // The pasted News node must be listed right after the bar's own line in the dump, with its
    // address under it.
    EXPECT_NE(read.dump.find("0\t0\tBookmarks bar\n1\t2\tNews\n2\t4\thttp://news.example/\n"),
              std::string::npos)
        << read.dump;

    // A delete: gone from the file, the rest as it was.
    {
        // The catcher answers yes to the delete's confirmation, so no box waits for a user.
        MessageBoxCatcher yes(IDYES);
        Command(tree, folder, IDM_DELETE);
    }
    after = ReadWholeFile(ChromeBookmarks());
    // Deleting the folder removed Long with it, so the long address is gone from the file, while
    // the other bookmark's unknown members stay.
    EXPECT_EQ(after.find(kLongAddress), std::string::npos);
    EXPECT_NE(after.find("\"meta_info\": { \"power_bookmark_meta\": \"kept as it is\" }"),
              std::string::npos);
    EXPECT_TRUE(ReadChrome(ChromeBookmarks()).checksumRight);
    // The browser's own top folders are never renamed or deleted.
    EXPECT_EQ(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(bar)), 0);
    EXPECT_NE(before, after);
}

TEST_F(BrowserPanesTest, WhileTheBrowserRunsEveryChangeIsRefusedAndTheFileUntouched) {
    Open();
    // The helper is started with the profile's lockfile; the caption then marks the pane
    // read-only.
    RunningBrowser chrome("chromium", ChromeLock());
    ASSERT_TRUE(chrome.Started());
    Choose(StoreChrome);
    HWND tree = Left();
    EXPECT_EQ(CaptionPart(1), "Chrome \xE2\x80\x93 J\xC3\xBCrgen (read-only)");
    const std::string before = ReadWholeFile(ChromeBookmarks());
    HTREEITEM bar = ChildNamed(tree, Root(tree), "Bookmarks bar");
    HTREEITEM word = ChildNamed(tree, bar, "J\xC3\xBCrgen's W\xC3\xB6rterbuch");
    ASSERT_NE(word, nullptr);
    // Five changes are tried below: rename, delete, new folder, cut and paste. One catcher counts
    // every box they raise.
    MessageBoxCatcher boxes(IDYES);
    EXPECT_FALSE(Edit(tree, word, "Renamed"));
    Command(tree, word, IDM_DELETE);
    Command(tree, bar, IDM_NEW_FOLDER);
    Command(tree, word, IDM_CUT);
    HWND navigator = app.rightTree;
    Command(navigator, ChildNamed(navigator, Root(navigator), "News"), IDM_COPY);
    Command(tree, bar, IDM_PASTE);
    // The first refusal says why; the others only beep.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Chrome is running.\nClose it to change its bookmarks.");
    // Byte for byte the same file, and the tree also shows no trace of the attempts.
    EXPECT_EQ(ReadWholeFile(ChromeBookmarks()), before);
    EXPECT_EQ(ChildNamed(tree, bar, "News"), nullptr);
    EXPECT_EQ(GetNodeText(tree, word), "J\xC3\xBCrgen's W\xC3\xB6rterbuch");

    // Copying out of it still works.
    CopyItemToPane(0, TVI_FIRST, word, tree, Root(navigator), navigator);
    EXPECT_NE(ReadWholeFile(organizer_->navigatorPath()).find("W\xC3\xB6rterbuch"), std::string::npos);
}

TEST_F(BrowserPanesTest, FirefoxProfileIsReadFromASnapshotAndCopiesIntoTheBookmarkFile) {
    Open();
    // Firefox runs with its profile locked, yet the database must still be read.
    RunningBrowser firefox("firefox", profile_ + "\\parent.lock");
    ASSERT_TRUE(firefox.Started());
    Choose(StoreFirefox);
    HWND tree = Left();
    EXPECT_EQ(CaptionPart(1), "Firefox \xE2\x80\x93 default-release (read-only)");
    HTREEITEM toolbar = ChildNamed(tree, Root(tree), "Bookmarks Toolbar");
    ASSERT_NE(toolbar, nullptr);
    HTREEITEM tools = ChildNamed(tree, toolbar, "Werkzeuge");
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(ChildNamed(tree, ChildNamed(tree, Root(tree), "Bookmarks Menu"), "Men\xC3\xBC"), nullptr);
    // Nothing is written beside the database.
    EXPECT_EQ(GetFileAttributesA((profile_ + "\\places.sqlite-shm").c_str()), INVALID_FILE_ATTRIBUTES);

    HWND navigator = app.rightTree;
    HTREEITEM copy = CopyItemToPane(0, TVI_FIRST, tools, tree, Root(navigator), navigator);
    ASSERT_NE(copy, nullptr);
    MemTree written;
    ReadNavigatorFile(ReadWholeFile(organizer_->navigatorPath()), written);
    // Checks the copied folder, its bookmark and its address, with the non-ASCII query in the
    // escaped form the dump uses.
    EXPECT_NE(written.Dump().find("1\t0\tWerkzeuge\n2\t2\tSuche\n3\t4\thttps://search.example/?q=\\xc3\\xa4\n"),
              std::string::npos)
        << written.Dump();

    MessageBoxCatcher boxes;
    Command(tree, tools, IDM_DELETE);
    // Deleting twice shows that only the first refusal raises a box.
    Command(tree, tools, IDM_DELETE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("read-only"), std::string::npos);
    EXPECT_NE(ChildNamed(tree, toolbar, "Werkzeuge"), nullptr);
}

TEST_F(BrowserPanesTest, HostileStoresAreSaidPlainlyAndNeverWritten) {
    Open();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Three inputs: a truncated file, text that is not JSON, and 52,428,800 opening brackets.
    const Case kCases[] = {
        {"cut short", ChromeFile().substr(0, 700)},
        {"not JSON", "this is no bookmark file"},
        {"50 MB of nothing useful", std::string(50 * 1024 * 1024, '[')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(ChromeBookmarks(), c.bytes));
        MessageBoxCatcher boxes;
        Choose(StoreChrome, false);
        // Waits for the error box, since the load finishes only after Choose returns.
        ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes().empty(); }));
        // Those 30 characters are the message's first line, including its newline.
        EXPECT_EQ(boxes.boxes()[0].text.substr(0, 30), "Can not read the bookmarks of\n");
        EXPECT_NE(boxes.boxes()[0].text.find("Reason:  Invalid format"), std::string::npos)
            << boxes.boxes()[0].text;
        // Nothing is shown, so nothing can be changed or written.
        EXPECT_EQ(TreeView_GetRoot(Left()), nullptr);
        // The size is unchanged, so the unreadable file was not rewritten.
        EXPECT_EQ(ReadWholeFile(ChromeBookmarks()).size(), c.bytes.size());
        // Going back to the favorites store leaves the pane loaded before the next case writes the
        // file again.
        ApplyStoreChoice(PaneOf(Left()), StoreChoice{StoreFavorites, "", "", "", ""}, false);
        ASSERT_TRUE(organizer_->WaitUntilLoaded());
    }
    // A database that is not one.
    ASSERT_TRUE(WriteWholeFile(profile_ + "\\places.sqlite", "SQLite format 2? no."));
    // Any write-ahead log beside the database is removed, so the overwritten file is all there is
    // to read.
    DeleteFileA((profile_ + "\\places.sqlite-wal").c_str());
    MessageBoxCatcher boxes;
    Choose(StoreFirefox, false);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes().empty(); }));
    EXPECT_NE(boxes.boxes()[0].text.find("Reason:  Invalid format"), std::string::npos)
        << boxes.boxes()[0].text;
}

TEST_F(BrowserPanesTest, TheChoiceSurvivesARestartAndAStoreThatHasGoneFallsBack) {
    Open();
    Choose(StoreChrome);
    // Closing and reopening the window must restore the Chrome choice from the settings.
    organizer_.reset();
    Open();
    EXPECT_EQ(PaneOf(Left())->storeKind, StoreChrome);
    EXPECT_EQ(CaptionPart(1), "Chrome \xE2\x80\x93 J\xC3\xBCrgen");
    organizer_.reset();

    // With the Chrome folders gone, the saved choice has nothing to open.
    RemoveTree(local_ + "\\Google");
    Open();
    EXPECT_EQ(PaneOf(Left())->storeKind, StoreFavorites);
    EXPECT_EQ(CaptionPart(1), "Internet Explorer Bookmarks");
    char status[512] = "";
    SendMessageA(app.statusBar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(status));
    // The first 44 characters of the status text, which end at the start of the lost store's name.
    EXPECT_EQ(std::string(status).substr(0, 44), "The chosen bookmarks are no longer there: Ch");
}

}  // namespace

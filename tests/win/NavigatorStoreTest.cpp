// Saving the Navigator pane's tree: what reaches the disk, in which encoding, and that a
// failed save (at any step) leaves the old file as it was and says why.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppState.h"
#include "FileReplace.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorStore.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "TestSupport.h"

namespace {

// A small store: a folder holding a bookmark whose title has an escaped ampersand plus an empty
// subfolder, then a top-level bookmark whose address and title carry UTF-8 bytes.
const char kStore[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"977000000\">Tech</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"http://news.example/\" ADD_DATE=\"1\" LAST_VISIT=\"2\">News &amp; more</A>\n"
    "        <DT><H3 ADD_DATE=\"1\">Empty</H3>\n"
    "        <DL><p>\n        </DL><p>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"http://m\xC3\xBCnchen.example/\" ADD_DATE=\"1\">M\xC3\xBCnchen</A>\n"
    "</DL><p>\n";

// Two panes as the organizer has them: Favorites left, Navigator right.
class NavigatorStoreTest : public testing::Test {
protected:
    // Each pane's BookmarkPane is reached through its tree's GWLP_USERDATA. The store path points
    // into the scratch folder, and resource base 1000 supplies the English messages.
    void SetUp() override {
        UseTestResources(1000);
        app.mainWindow = nullptr;
        favorites_ = BookmarkPane{};
        favorites_.tree = favoritesWindow_.tree();
        favorites_.storeKind = StoreFavorites;
        navigator_ = BookmarkPane{};
        navigator_.tree = navigatorWindow_.tree();
        navigator_.storeKind = StoreNavigator;
        SetWindowLongPtrA(favorites_.tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&favorites_));
        SetWindowLongPtrA(navigator_.tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&navigator_));
        app.leftTree = favorites_.tree;
        app.rightTree = navigator_.tree;
        SetStorePath(folder_ / "bookmark.htm");
    }
    void TearDown() override {
        app.leftTree = app.rightTree = nullptr;
    }

    void SetStorePath(const std::string& path) {
        lstrcpynA(navigator_.storePath, path.c_str(), MAX_PATH);
    }
    HWND tree() const { return navigator_.tree; }
    // Reads `bytes` into the pane as its loader does, the encoding decided included.
    void Load(const std::string& bytes) {
        TreeSink sink(tree());
        // The reader's encoding decision is kept on the pane, and textsLost is taken from the sink
        // only after every text has been inserted.
        navigator_.navigatorEncoding = ReadNavigatorFile(bytes, sink, SystemLegacyCodePage());
        navigator_.navigatorEncoding.textsLost = sink.LostCharacters();
    }

    ScratchFolder folder_;
    TreeWindow favoritesWindow_;
    TreeWindow navigatorWindow_;
    BookmarkPane favorites_;
    BookmarkPane navigator_;
};

// Reads a saved file into a MemTree so its dump can be compared with the control's DumpTree.
std::string DumpOfFile(const std::string& path) {
    MemTree tree;
    ReadNavigatorFile(ReadWholeFile(path), tree);
    return tree.Dump();
}

// A saved store must start with the doctype, a UTF-8 META line, TITLE and H1, use LF line ends
// only, and read back to the same tree.
TEST_F(NavigatorStoreTest, SavedFileReadsBackToTheSameTree) {
    Load(kStore);
    MessageBoxCatcher catcher;
    ASSERT_TRUE(SaveNavigatorStore());
    EXPECT_TRUE(catcher.boxes().empty());
    std::string saved = ReadWholeFile(navigator_.storePath);
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(saved.rfind("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                          "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                          "<TITLE> Bookmarks</TITLE>\n"
                          "<H1> Bookmarks</H1>\n<DL><P>\n    <DT><H3 ADD_DATE=\"", 0), 0u);
    // LAST_VISIT is written as 0 although the file read had 2, and the title's ampersand is
    // escaped again.
    EXPECT_NE(saved.find("LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">News &amp; more</A>\n"),
              std::string::npos);
    EXPECT_EQ(saved.find('\r'), std::string::npos);
    EXPECT_EQ(DumpOfFile(navigator_.storePath), DumpTree(tree()));
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"bookmark.htm"});
}

TEST_F(NavigatorStoreTest, LongAddressAndQuoteTravelWhole) {
    HTREEITEM root = InsertNode(tree(), TVI_ROOT, "Navigator Bookmarks", StoreRoot);
    // 16 + 2000 + 1 = 2017 characters, paired with a 700-character title, so neither field may be
    // cut at a fixed length.
    std::string longAddress = "javascript:void(" + std::string(2000, '7') + ")";
    HTREEITEM mark = InsertNode(tree(), root, std::string(700, 'T').c_str(), Bookmark);
    InsertNode(tree(), mark, longAddress.c_str(), Address);
    HTREEITEM quoted = InsertNode(tree(), root, "Quoted", Bookmark);
    InsertNode(tree(), quoted, "http://q.example/?a=\"b\"", Address);
    ASSERT_TRUE(SaveNavigatorStore());

    std::string saved = ReadWholeFile(navigator_.storePath);
    EXPECT_NE(saved.find("HREF=\"" + longAddress + "\""), std::string::npos);
    EXPECT_NE(saved.find(">" + std::string(700, 'T') + "</A>"), std::string::npos);
    // A quote inside an address is written as %22 so it cannot end the HREF attribute early.
    EXPECT_NE(saved.find("HREF=\"http://q.example/?a=%22b%22\""), std::string::npos);
    std::string reread = DumpOfFile(navigator_.storePath);
    EXPECT_NE(reread.find("\t4\t" + longAddress + "\n"), std::string::npos);
}

TEST_F(NavigatorStoreTest, UsesWhicheverPaneHoldsTheNavigatorStore) {
    // With the panes swapped, the save must still find the pane whose kind is StoreNavigator.
    std::swap(app.leftTree, app.rightTree);  // Navigator on the left now
    Load(kStore);
    ASSERT_TRUE(SaveNavigatorStore());
    EXPECT_EQ(DumpOfFile(navigator_.storePath), DumpTree(tree()));
}


// Each case makes opening the target fail for one reason. The old file must keep its bytes,
// nothing may be added to the folder, and exactly one box must name the path and the reason after
// two spaces.
TEST_F(NavigatorStoreTest, FailedSaveLeavesTheOldFileAndSaysWhy) {
    const std::string old = "old content the user must keep\n";
    std::string store = folder_ / "bookmark.htm";
    Load(kStore);

    struct Case {
        const char* what;
        std::string path;
        std::function<void()> arrange;
        std::function<void()> release;
        const char* reason;
    };
    // Set by the locking case's arrange and closed by its release; both lambdas capture it by
    // reference.
    HANDLE lock = INVALID_HANDLE_VALUE;
    const Case kCases[] = {
        {"read-only file", store,
         [&] { SetFileAttributesA(store.c_str(), FILE_ATTRIBUTE_READONLY); },
         [&] { SetFileAttributesA(store.c_str(), FILE_ATTRIBUTE_NORMAL); },
         "Operation was denied"},
        {"file held open by another program", store,
         [&] {
             lock = CreateFileA(store.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         [&] { CloseHandle(lock); }, "Resource busy"},
        {"missing folder", folder_ / "gone\\bookmark.htm", [] {}, [] {}, "Path not found"},
        {"a folder in the way", folder_ / "adir", [&] { CreateDirectoryA((folder_ / "adir").c_str(), nullptr); },
         [&] { RemoveDirectoryA((folder_ / "adir").c_str()); }, "Operation was denied"},
    };
    for (const Case& c : kCases) {
        // Rewritten before every case. Where the save targets another path, this file must simply
        // stay untouched.
        ASSERT_TRUE(WriteWholeFile(store, old));
        std::vector<std::string> before = folder_.Names();
        c.arrange();
        SetStorePath(c.path);
        MessageBoxCatcher catcher;
        EXPECT_FALSE(SaveNavigatorStore()) << c.what;
        // Released before the checks, since the exclusive handle would block reading the file back
        // and the read-only flag would block the next case's write.
        c.release();
        EXPECT_EQ(ReadWholeFile(store), old) << c.what;
        EXPECT_EQ(folder_.Names(), before) << c.what << ": no temporary file left";
        ASSERT_EQ(catcher.boxes().size(), 1u) << c.what;
        EXPECT_EQ(catcher.boxes()[0].text,
                  "Error on creation of\n" + c.path + "\n\nReason:  " + c.reason)
            << c.what;
    }
}

// Stand-ins for the file calls of a save, each failing the way a full disk, a failing
// device or another program holding the file would.
BOOL WINAPI FailingWrite(HANDLE, LPCVOID, DWORD, LPDWORD done, LPOVERLAPPED) {
    if (done) *done = 0;
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}
BOOL WINAPI FailingFlush(HANDLE) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
}
BOOL WINAPI FailingClose(HANDLE handle) {
    // Closes the real handle before reporting failure, so the handle is still released.
    CloseHandle(handle);
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
}
BOOL WINAPI FailingMove(LPCSTR, LPCSTR, DWORD) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
}

TEST_F(NavigatorStoreTest, FailureAfterTheTemporaryFileExistsLeavesTheOldFileAndSaysWhy) {
    const std::string old = "old content the user must keep\n";
    const std::string store = folder_ / "bookmark.htm";
    Load(kStore);
    struct Case {
        const char* what;
        void (*fail)(ReplaceFileCalls&);
        const char* reason;
    };
    const Case kCases[] = {
        {"writing", [](ReplaceFileCalls& calls) { calls.writeFile = FailingWrite; },
         "No space left on device"},
        {"flushing", [](ReplaceFileCalls& calls) { calls.flushFileBuffers = FailingFlush; },
         "Input/output error"},
        {"closing", [](ReplaceFileCalls& calls) { calls.closeHandle = FailingClose; },
         "Input/output error"},
        {"replacing", [](ReplaceFileCalls& calls) { calls.moveFileEx = FailingMove; },
         "Resource busy"},
    };
    const ReplaceFileCalls system = replaceFileCalls;
    for (const Case& c : kCases) {
        ASSERT_TRUE(WriteWholeFile(store, old));
        const std::vector<std::string> before = folder_.Names();
        c.fail(replaceFileCalls);
        MessageBoxCatcher catcher;
        const bool saved = SaveNavigatorStore();
        replaceFileCalls = system;
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(ReadWholeFile(store), old) << c.what;
        EXPECT_EQ(folder_.Names(), before) << c.what << ": no temporary file left";
        ASSERT_EQ(catcher.boxes().size(), 1u) << c.what;
        EXPECT_EQ(catcher.boxes()[0].text,
                  "Error on creation of\n" + store + "\n\nReason:  " + c.reason)
            << c.what;
    }
    // The same save with the system's calls goes through.
    MessageBoxCatcher catcher;
    EXPECT_TRUE(SaveNavigatorStore());
    EXPECT_TRUE(catcher.boxes().empty());
    EXPECT_EQ(DumpOfFile(store), DumpTree(tree()));
}

// A tree marked as having lost characters is not saved: the file keeps its bytes, nothing is
// added, and the single box speaks the resources' language.
TEST_F(NavigatorStoreTest, TreeThatLostCharactersIsNotWrittenAndSaysSoInTheUsersLanguage) {
    const std::string store = folder_ / "bookmark.htm";
    Load(kStore);
    ASSERT_FALSE(navigator_.navigatorEncoding.textsLost);
    navigator_.navigatorEncoding.textsLost = true;  // as a reading on a system without UTF-8
    // Resource base 1000 gives the English text and 2000 the German one, which is written in
    // UTF-8.
    const std::pair<unsigned short, const char*> kLanguages[] = {
        {1000, "The bookmark file holds characters this system cannot show,\n"
               "so it is not changed."},
        {2000, "Die Lesezeichendatei enth\xC3\xA4lt Zeichen, die dieses System nicht "
               "darstellen kann,\ndeshalb wird sie nicht ge\xC3\xA4ndert."},
    };
    for (const auto& [base, text] : kLanguages) {
        UseTestResources(base);
        ASSERT_TRUE(WriteWholeFile(store, kStore));
        MessageBoxCatcher catcher;
        EXPECT_FALSE(SaveNavigatorStore());
        EXPECT_EQ(ReadWholeFile(store), kStore);
        EXPECT_EQ(folder_.Names(), std::vector<std::string>{"bookmark.htm"});
        ASSERT_EQ(catcher.boxes().size(), 1u);
        EXPECT_EQ(catcher.boxes()[0].caption, "Tavolink");
        EXPECT_EQ(catcher.boxes()[0].text, text);
    }
}

TEST_F(NavigatorStoreTest, StoreFileMadeNewIsUtf8WithTheMetaLine) {
    // The last reading was of a windows-1252 file; then it goes.
    const std::string legacy =
        "<DL><p><DT><A HREF=\"http://b.example/\" ADD_DATE=\"1\">B\xFC" "cher</A></DL><p>";
    ASSERT_TRUE(WriteWholeFile(navigator_.storePath, legacy));
    Load(legacy);
    // \xFC followed by c is not valid UTF-8; the load must have chosen 1252, which the message
    // names as the system's legacy code page.
    ASSERT_EQ(navigator_.navigatorEncoding.codePage, 1252) << "the system's legacy code page";
    ASSERT_TRUE(SaveNavigatorStore());
    const std::string kept = ReadWholeFile(navigator_.storePath);
    // Saving over an existing 1252 file keeps that encoding: no META line, and ü stays the single
    // byte FC.
    EXPECT_EQ(kept.find("<META"), std::string::npos) << "an existing 1252 file keeps its form";
    EXPECT_NE(kept.find(">B\xFC" "cher</A>"), std::string::npos);

    DeleteFileA(navigator_.storePath);
    // Once the file is gone, the save makes a new one in UTF-8 with the META line, so the same
    // title now carries C3 BC.
    ASSERT_TRUE(SaveNavigatorStore());
    const std::string made = ReadWholeFile(navigator_.storePath);
    EXPECT_EQ(made.find("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                        "CONTENT=\"text/html; charset=UTF-8\">\n"),
              0u);
    EXPECT_NE(made.find(">B\xC3\xBC" "cher</A>"), std::string::npos);
}

}  // namespace

// Firefox's places database read through SQLite: the roots by GUID in the browser's names,
// position order, separators and tags left out, queries as bookmarks, and what is not a
// places database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FirefoxPlaces.h"
#include "MemTree.h"
#include "NodeKind.h"
#include "PlacesFixture.h"

namespace {

// Each test gets its own new temporary folder and a places.sqlite path inside it.
class FirefoxPlaces : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavo-places-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why it is given the string's writable
        // buffer. It returns null on failure.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        path_ = folder_ + "/places.sqlite";
    }
    void TearDown() override {
        // SQLite can leave write-ahead log, shared-memory or journal files next to the database.
        // They must be gone before rmdir, which only removes an empty folder.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::remove((path_ + suffix).c_str());
        }
        rmdir(folder_.c_str());
    }
    // A StoreRoot node is added first and the places are read beneath it. The german flag picks
    // the root names.
    BrowserStoreError Read(MemTree& tree, bool german = true) {
        NodeRef root = tree.Insert(kNoNode, "Firefox – default-release", StoreRoot);
        return ReadFirefoxPlaces(path_, root, FirefoxRootNamesOf(german), tree);
    }
    std::string folder_, path_;
};

// Each dump line holds depth, kind and text, with non-ASCII bytes shown as \xNN. Folders appear as
// 0 and bookmarks as 2, with the address one level down as 4. The separator and the tag do not
// appear. The empty folder "Leer" stays, and the untitled bookmark takes its address as its title.
// The place: query and the 2000-byte address come through as plain bookmarks. Roots appear as
// menu, toolbar, other and mobile.
TEST_F(FirefoxPlaces, ShowsTheRootsAndTheirTreesAsTheDatabaseHoldsThem) {
    {
        // The fixture's lifetime ends with this block, before the read starts.
        PlacesFixture db(path_);
        // Inserted out of position order: the tree follows the positions.
        db.Bookmark(PlacesFixture::kToolbar, "Zweiter", "https://zwei.example/", 1);
        db.Bookmark(PlacesFixture::kToolbar, "Erster – ü", "https://eins.example/", 0);
        std::int64_t folder = db.Folder(PlacesFixture::kMenu, "Ordner");
        db.Bookmark(folder, "Drin", "http://drin.example/");
        db.Separator(folder);
        std::int64_t inner = db.Folder(folder, "Leer");
        (void)inner;
        db.Bookmark(folder, "", "http://untitled.example/");
        db.Bookmark(PlacesFixture::kUnfiled, "Neueste", "place:sort=8&maxResults=10");
        db.Bookmark(PlacesFixture::kUnfiled, "Lang", "http://long.example/" + std::string(2000, 'a'));
        db.Tag("rezepte", "http://drin.example/");
        db.Bookmark(PlacesFixture::kMobile, "Handy", "http://mobile.example/");
    }
    MemTree tree;
    ASSERT_EQ(Read(tree), BrowserStoreError::kNone);
    EXPECT_EQ(tree.Dump(),
              "0\t8\tFirefox \\xe2\\x80\\x93 default-release\n"
              "1\t0\tLesezeichen-Men\\xc3\\xbc\n"
              "2\t0\tOrdner\n"
              "3\t2\tDrin\n"
              "4\t4\thttp://drin.example/\n"
              "3\t0\tLeer\n"
              "3\t2\thttp://untitled.example/\n"
              "4\t4\thttp://untitled.example/\n"
              "1\t0\tLesezeichen-Symbolleiste\n"
              "2\t2\tErster \\xe2\\x80\\x93 \\xc3\\xbc\n"
              "3\t4\thttps://eins.example/\n"
              "2\t2\tZweiter\n"
              "3\t4\thttps://zwei.example/\n"
              "1\t0\tWeitere Lesezeichen\n"
              "2\t2\tNeueste\n"
              "3\t4\tplace:sort=8&maxResults=10\n"
              "2\t2\tLang\n"
              "3\t4\thttp://long.example/" + std::string(2000, 'a') + "\n"
              "1\t0\tMobile Lesezeichen\n"
              "2\t2\tHandy\n"
              "3\t4\thttp://mobile.example/\n");
}

// A places database with no bookmarks still shows all four roots, here with their English names.
TEST_F(FirefoxPlaces, EnglishRootNames) {
    { PlacesFixture db(path_); }
    MemTree tree;
    ASSERT_EQ(Read(tree, false), BrowserStoreError::kNone);
    EXPECT_EQ(tree.Dump(),
              "0\t8\tFirefox \\xe2\\x80\\x93 default-release\n"
              "1\t0\tBookmarks Menu\n"
              "1\t0\tBookmarks Toolbar\n"
              "1\t0\tOther Bookmarks\n"
              "1\t0\tMobile Bookmarks\n");
}

TEST_F(FirefoxPlaces, OpensReadOnlyAndWritesNothing) {
    {
        PlacesFixture db(path_);
        db.Bookmark(PlacesFixture::kMenu, "A", "http://a/");
        // The TRUNCATE checkpoint moves everything into the main file and empties the log.
        // Comparing the main file's bytes then shows any write the reader makes.
        db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::ifstream before(path_, std::ios::binary);
    std::string bytesBefore((std::istreambuf_iterator<char>(before)), {});
    MemTree tree;
    ASSERT_EQ(Read(tree), BrowserStoreError::kNone);
    std::ifstream after(path_, std::ios::binary);
    std::string bytesAfter((std::istreambuf_iterator<char>(after)), {});
    EXPECT_EQ(bytesBefore, bytesAfter);
}

// Plain text and a file with only a valid header both give kNotDatabase. A real SQLite database
// without places tables gives kNotPlaces, and a missing file gives kCannotOpen. In every case the
// tree gets no nodes, not even under kNoNode.
TEST_F(FirefoxPlaces, WhatIsNotAPlacesDatabaseGivesAClearErrorAndNoNodes) {
    struct Case {
        const char* name;
        std::string bytes;  // written as the file; "<sqlite>" makes an SQLite database
        BrowserStoreError want;
    };
    const Case kCases[] = {
        {"text", "This is not a database at all, just some text that is long enough. " +
                     std::string(2000, 'x'),
         BrowserStoreError::kNotDatabase},
        {"header only", std::string("SQLite format 3\0", 16) + std::string(200, '\x01'),
         BrowserStoreError::kNotDatabase},
        {"other tables", "<sqlite>", BrowserStoreError::kNotPlaces},
        {"missing", "<none>", BrowserStoreError::kCannotOpen},
    };
    for (const Case& c : kCases) {
        // The previous case's file is removed so each case starts fresh and the "missing" case
        // really finds no file.
        std::remove(path_.c_str());
        if (c.bytes == "<sqlite>") {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
            // The table gives the file real database content, so the reader meets a valid database
            // that lacks the places tables.
            sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else if (c.bytes != "<none>") {
            // The temporary stream writes the bytes and closes the file at the end of the
            // statement.
            std::ofstream(path_, std::ios::binary) << c.bytes;
        }
        MemTree tree;
        EXPECT_EQ(ReadFirefoxPlaces(path_, kNoNode, FirefoxRootNamesOf(false), tree), c.want)
            << c.name;
        EXPECT_EQ(tree.Size(), 0u) << c.name;
    }
}

TEST_F(FirefoxPlaces, ALockedDatabaseIsReportedAsLocked) {
    PlacesFixture db(path_);
    db.Bookmark(PlacesFixture::kMenu, "A", "http://a/");
    // As the browser holds it while it runs.
    db.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;");
    MemTree tree;
    EXPECT_EQ(ReadFirefoxPlaces(path_, kNoNode, FirefoxRootNamesOf(false), tree),
              BrowserStoreError::kLocked);
    EXPECT_EQ(tree.Size(), 0u);
    // COMMIT ends the exclusive transaction before the fixture goes away.
    db.Exec("COMMIT");
}

}  // namespace

// Makes a Firefox places database for tests and benchmarks: the tables moz_origins,
// moz_places and moz_bookmarks with the columns and the (parent, position) index the browser
// creates (as its places component declares them), and its six fixed roots with their GUIDs,
// ids and positions as a new profile has them.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

// Owns one SQLite connection and closes it when destroyed, so it cannot be copied. New rows get
// ids counted up from 100 and 12-digit zero-padded GUIDs from a counter. Append positions are
// counted per parent in memory, not read from the table.
class PlacesFixture {
public:
    // The roots' ids in a new profile.
    static constexpr std::int64_t kRoot = 1, kMenu = 2, kToolbar = 3, kTags = 4, kUnfiled = 5,
                                  kMobile = 6;

    enum Mode { kCreate, kOpenExisting };

    // Creates the database at `path` (which must not exist), in the browser's WAL mode, or
    // opens one made before to add to it.
    explicit PlacesFixture(const std::string& path, Mode mode = kCreate) {
        // A failed open throws with SQLite's message.
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("open");
        // Ids from 100 up stay clear of the six root ids, 1 to 6.
        nextId_ = 100;
        if (mode == kOpenExisting) {
            // An existing database keeps its schema and roots. GUIDs restart at 1000000, apart
            // from the low numbers a fixture that created the file hands out.
            nextGuid_ = 1000000;
            return;
        }
        Exec("PRAGMA journal_mode = WAL;"
             "CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, "
             "host TEXT NOT NULL, frecency INTEGER NOT NULL, UNIQUE (prefix, host));"
             "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, "
             "title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, "
             "hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, "
             "frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT, "
             "foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL, "
             "description TEXT, preview_image_url TEXT, "
             "origin_id INTEGER REFERENCES moz_origins(id));"
             "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, "
             "fk INTEGER DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, "
             "keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, "
             "guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, "
             "syncChangeCounter INTEGER NOT NULL DEFAULT 1);"
             "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);"
             "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);"
             "CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);"
             "CREATE UNIQUE INDEX moz_places_url_uniqueindex ON moz_places (url);");
        // The roots go in as one transaction. The root of all has parent 0, and the other five are
        // its type-2 children at positions 0 to 4.
        Exec("BEGIN");
        Row(kRoot, 2, 0, 0, "", "root________");
        Row(kMenu, 2, kRoot, 0, "menu", "menu________");
        Row(kToolbar, 2, kRoot, 1, "toolbar", "toolbar_____");
        Row(kTags, 2, kRoot, 2, "tags", "tags________");
        Row(kUnfiled, 2, kRoot, 3, "unfiled", "unfiled_____");
        Row(kMobile, 2, kRoot, 4, "mobile", "mobile______");
        Exec("COMMIT");
    }
    ~PlacesFixture() { sqlite3_close(db_); }
    PlacesFixture(const PlacesFixture&) = delete;
    PlacesFixture& operator=(const PlacesFixture&) = delete;

    sqlite3* db() const { return db_; }
    // Runs one or more statements. On error it frees SQLite's message and throws it together with
    // the first 80 characters of the SQL.
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string what = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error("sqlite: " + what + " in " + sql.substr(0, 80));
        }
    }

    // Appends to `parent` (or puts at `position` when it is 0 or more). Returns the new id.
    std::int64_t Folder(std::int64_t parent, const std::string& title, int position = -1) {
        return Row(nextId_++, 2, parent, Position(parent, position), title, Guid());
    }
    std::int64_t Bookmark(std::int64_t parent, const std::string& title, const std::string& url,
                          int position = -1) {
        // Place returns the id of the URL's row in moz_places, the same id each time for the same
        // URL.
        std::int64_t place = Place(url);
        return Row(nextId_++, 1, parent, Position(parent, position), title, Guid(), place);
    }
    std::int64_t Separator(std::int64_t parent) {
        // Type 3, with the empty title stored as NULL.
        return Row(nextId_++, 3, parent, Position(parent, -1), "", Guid());
    }
    // Tags: a folder named `tag` below the tags root holding an untitled bookmark of `url`.
    void Tag(const std::string& tag, const std::string& url) {
        std::int64_t folder = Folder(kTags, tag);
        Bookmark(folder, "", url);
    }

private:
    [[noreturn]] void Fail(const char* what) {
        throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
    }
    int Position(std::int64_t parent, int position) {
        // The first lookup for a parent creates its counter at 0. An explicit position is returned
        // without moving the counter, so Folder(p, "a", 0) followed by Folder(p, "b") gives both
        // position 0.
        int& next = positions_[parent];
        if (position >= 0) return position;
        return next++;
    }
    std::string Guid() {
        std::string digits = std::to_string(nextGuid_++);
        // A counter of 42 gives "000000000042".
        return std::string(12 - digits.size(), '0') + digits;
    }
    std::int64_t Place(const std::string& url) {
        sqlite3_stmt* s = nullptr;
        // INSERT OR IGNORE leaves a row whose url is already present as it was, by the unique url
        // index. The SELECT that follows finds the id in either case. A GUID is used up even when
        // the insert is ignored.
        sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO moz_places (url, guid, url_hash, "
                                "foreign_count) VALUES (?, ?, 0, 1)", -1, &s, nullptr);
        std::string guid = Guid();
        sqlite3_bind_text(s, 1, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, guid.data(), static_cast<int>(guid.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) Fail("insert place");
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db_, "SELECT id FROM moz_places WHERE url = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_ROW) Fail("find place");
        std::int64_t id = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return id;
    }
    std::int64_t Row(std::int64_t id, int type, std::int64_t parent, int position,
                     const std::string& title, const std::string& guid, std::int64_t fk = 0) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO moz_bookmarks (id, type, fk, parent, position, "
                                "title, guid, dateAdded, lastModified) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int(s, 2, type);
        // An fk of 0 means no place, so the column is stored as NULL.
        if (fk) {
            sqlite3_bind_int64(s, 3, fk);
        } else {
            sqlite3_bind_null(s, 3);
        }
        sqlite3_bind_int64(s, 4, parent);
        sqlite3_bind_int(s, 5, position);
        // An empty title is stored as NULL except on folders (type 2), which keep the empty text,
        // as the root does.
        if (title.empty() && type != 2) {
            sqlite3_bind_null(s, 6);
        } else {
            sqlite3_bind_text(s, 6, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_text(s, 7, guid.data(), static_cast<int>(guid.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) Fail("insert bookmark");
        sqlite3_finalize(s);
        return id;
    }

    sqlite3* db_ = nullptr;
    // Overwritten with 100 by the constructor before any row is added.
    std::int64_t nextId_ = 1;
    int nextGuid_ = 0;
    // The next append position for each parent id.
    std::map<std::int64_t, int> positions_;
};

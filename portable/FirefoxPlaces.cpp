// The places database: one query for every bookmark row, the rows kept in memory and put in
// (parent, position) order, then the four roots' subtrees inserted depth first with an
// explicit stack.
#include "FirefoxPlaces.h"

#include <cstdint>
#include <new>
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "NodeKind.h"

namespace {

// The browser's fixed root GUIDs, in the order the roots are shown.
constexpr const char* kRootGuids[4] = {"menu________", "toolbar_____", "unfiled_____",
                                       "mobile______"};
constexpr int kTypeBookmark = 1;
constexpr int kTypeFolder = 2;

struct Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
};
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

BrowserStoreError ErrorOf(int code) {
    switch (code & 0xFF) {
        case SQLITE_NOTADB: return BrowserStoreError::kNotDatabase;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return BrowserStoreError::kLocked;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return BrowserStoreError::kCannotOpen;
        case SQLITE_NOMEM: return BrowserStoreError::kOutOfMemory;
        case SQLITE_ERROR: return BrowserStoreError::kNotPlaces;  // no such table or column
        default: return BrowserStoreError::kReadFailed;
    }
}

struct Row {
    std::int64_t id;
    std::int64_t parent;
    std::int64_t position;
    int type;
    std::uint32_t titleAt, titleSize, urlAt, urlSize;  // in the texts arena
};

// Appends the column's text to `arena`; where it lies in `at` and `size`.
void KeepText(sqlite3_stmt* stmt, int column, std::string& arena, std::uint32_t& at,
              std::uint32_t& size) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    at = static_cast<std::uint32_t>(arena.size());
    size = text ? static_cast<std::uint32_t>(bytes) : 0;
    if (text) arena.append(reinterpret_cast<const char*>(text), size);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                : std::string();
}

}  // namespace

BrowserStoreError ReadFirefoxPlaces(const std::string& databasePath, NodeRef parent,
                                    const FirefoxRootNames& names, NodeSink& sink) {
    try {
        Db db;
        int rc = sqlite3_open_v2(databasePath.c_str(), &db.db, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) return ErrorOf(rc);
        // The browser holds its database locked while it runs: fail at once, never wait.
        sqlite3_busy_timeout(db.db, 0);

        std::int64_t rootIds[4] = {0, 0, 0, 0};
        {
            Statement roots;
            rc = sqlite3_prepare_v2(db.db,
                                    "SELECT id, guid FROM moz_bookmarks WHERE guid IN "
                                    "('menu________','toolbar_____','unfiled_____','mobile______')",
                                    -1, &roots.stmt, nullptr);
            if (rc != SQLITE_OK) return ErrorOf(rc);
            while ((rc = sqlite3_step(roots.stmt)) == SQLITE_ROW) {
                std::string guid = ColumnText(roots.stmt, 1);
                for (int r = 0; r < 4; ++r) {
                    if (guid == kRootGuids[r]) rootIds[r] = sqlite3_column_int64(roots.stmt, 0);
                }
            }
            if (rc != SQLITE_DONE) return ErrorOf(rc);
        }

        // The rows as the table holds them (a plain scan, cheaper than walking the
        // (parent, position) index with a table lookup per row), put in order in memory.
        std::vector<Row> rows;
        std::string texts;
        {
            Statement all;
            rc = sqlite3_prepare_v2(db.db,
                                    "SELECT b.id, b.parent, b.position, b.type, b.title, p.url "
                                    "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk",
                                    -1, &all.stmt, nullptr);
            if (rc != SQLITE_OK) return ErrorOf(rc);
            while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
                int type = sqlite3_column_int(all.stmt, 3);
                if (type != kTypeBookmark && type != kTypeFolder) continue;  // separators
                Row row{sqlite3_column_int64(all.stmt, 0), sqlite3_column_int64(all.stmt, 1),
                        sqlite3_column_int64(all.stmt, 2), type, 0, 0, 0, 0};
                KeepText(all.stmt, 4, texts, row.titleAt, row.titleSize);
                if (type == kTypeBookmark) KeepText(all.stmt, 5, texts, row.urlAt, row.urlSize);
                rows.push_back(row);
            }
            if (rc != SQLITE_DONE) return ErrorOf(rc);
        }
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.parent != b.parent) return a.parent < b.parent;
            if (a.position != b.position) return a.position < b.position;
            return a.id < b.id;
        });
        auto text = [&texts](std::uint32_t at, std::uint32_t size) {
            return std::string_view(texts).substr(at, size);
        };

        // Each folder's children are one run of rows, in position order.
        std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> childrenOf;
        for (std::size_t i = 0; i < rows.size();) {
            std::size_t j = i + 1;
            while (j < rows.size() && rows[j].parent == rows[i].parent) ++j;
            childrenOf[rows[i].parent] = {i, j};
            i = j;
        }

        const std::string_view rootNames[4] = {names.menu, names.toolbar, names.other,
                                               names.mobile};
        struct Level {
            std::size_t next, end;
            NodeRef node;
        };
        std::vector<Level> levels;
        // A folder that is its own ancestor in a damaged database would loop for ever: each
        // folder is entered once.
        std::unordered_set<std::int64_t> entered;
        auto enter = [&](std::int64_t folder, NodeRef node) {
            if (!entered.insert(folder).second) return;
            auto it = childrenOf.find(folder);
            if (it != childrenOf.end()) levels.push_back({it->second.first, it->second.second, node});
        };
        for (int r = 0; r < 4; ++r) {
            if (rootIds[r] == 0) continue;
            NodeRef root = sink.Insert(parent, rootNames[r], Folder);
            if (root == kNoNode) continue;
            enter(rootIds[r], root);
            while (!levels.empty()) {
                Level& level = levels.back();
                if (level.next == level.end) {
                    levels.pop_back();
                    continue;
                }
                const Row& row = rows[level.next++];
                NodeRef under = level.node;
                std::string_view title = text(row.titleAt, row.titleSize);
                std::string_view url = text(row.urlAt, row.urlSize);
                if (row.type == kTypeFolder) {
                    NodeRef folder = sink.Insert(under, title, Folder);
                    if (folder != kNoNode) enter(row.id, folder);
                } else if (!url.empty()) {
                    NodeRef bookmark = sink.Insert(under, title.empty() ? url : title, Bookmark);
                    if (bookmark != kNoNode) sink.Insert(bookmark, url, Address);
                }
            }
        }
        return BrowserStoreError::kNone;
    } catch (const std::bad_alloc&) {
        return BrowserStoreError::kOutOfMemory;
    }
}

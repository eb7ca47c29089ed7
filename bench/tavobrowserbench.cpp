// tavobrowserbench: the browsers' stores at 100,000 bookmarks, each against a baseline
// measured in the same run: a Chromium "Bookmarks" read into a MemTree against reading the
// file and memchr over it, written back against fwrite of as many bytes, and a Firefox
// places database read into a MemTree against a bare SELECT of the same rows. Returns
// non-zero when a goal is missed.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "ChromiumBookmarks.h"
#include "FirefoxPlaces.h"
#include "MemTree.h"
#include "NodeKind.h"
#include "OpenSslMd5.h"
#include "PlacesFixture.h"

namespace {

// Computed as readBase / readOurs, so 0.2 lets the reading take up to five times the baseline: a
// 20 ms read + memchr against an 80 ms reading gives 0.25, which meets it.
constexpr double kReadGoal = 0.2;    // at least this fraction of read + memchr's speed
constexpr double kWriteGoal = 0.2;   // at least this fraction of fwrite's speed
// Unlike the other two goals, this one compares ours / base, so lower is better: a 30 ms SELECT
// against a 60 ms reading gives exactly 2.0, still met.
constexpr double kPlacesGoal = 2.0;  // at most this many times the bare SELECT's time
// Both generators use these, so the JSON file and the places database hold the same 100,000
// bookmarks in 1000 folders of 100.
constexpr int kBookmarks = 100000;
constexpr int kPerFolder = 100;

constexpr char kUsage[] =
    "usage: tavobrowserbench [--reps N] [--dir DIR]\n"
    "  --reps  runs per measurement, the best one counts (default 5)\n"
    "  --dir   folder for the generated files (default: a new folder in the temp folder)\n";

using Clock = std::chrono::steady_clock;

// Runs `run` reps times and keeps the shortest wall time. Values the lambda leaves in captured
// variables, such as lines or nodes, come from the last run. main clamps reps to at least 1, so
// 1e300 never reaches the report.
double Best(int reps, const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Puts a backslash before each double quote and backslash so the title fits inside a JSON string.
// Other bytes, including the UTF-8 of the dash and the u-umlaut, pass through unchanged; the
// apostrophe needs no escape.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// A profile's file as the browser writes it: three-blank indentation, folders of 100
// bookmarks, some with meta_info, titles with non-ASCII text.
std::string MakeBookmarksFile() {
    // Ids 1 to 3 are taken by the three roots written in the trailer, so bookmark and folder ids
    // start at 4.
    std::string json = "{\n   \"checksum\": \"\",\n   \"roots\": {\n      \"bookmark_bar\": {\n"
                       "         \"children\": [ ";
    int id = 4;
    char line[1024];
    // Each folder's children are written before its own fields, so its id follows theirs: folder 0
    // holds ids 4 to 103 and gets 104 itself.
    for (int f = 0; f < kBookmarks / kPerFolder; ++f) {
        if (f) json += ", ";
        json += "{\n            \"children\": [ ";
        for (int b = 0; b < kPerFolder; ++b) {
            int n = f * kPerFolder + b;
            if (b) json += ", ";
            // date_added pads n to 14 digits after "133", so n = 5 gives "13300000000000005". The
            // guid's first and last groups are n in hex. Every tenth bookmark (n % 10 == 0)
            // carries a meta_info object, and the host number cycles through n % 977.
            std::snprintf(line, sizeof line,
                          "{\n               \"date_added\": \"133%014d\",\n"
                          "               \"date_last_used\": \"0\",\n"
                          "               \"guid\": \"%08x-0000-4000-8000-%012x\",\n"
                          "               \"id\": \"%d\",\n%s"
                          "               \"name\": \"%s\",\n"
                          "               \"type\": \"url\",\n"
                          "               \"url\": \"https://www.example%d.com/path/to/page?q=%d\"\n"
                          "            }",
                          n, n, n, id++,
                          n % 10 == 0 ? "               \"meta_info\": {\n"
                                        "                  \"power_bookmark_meta\": \"abc\"\n"
                                        "               },\n"
                                      : "",
                          Escaped("Bookmark " + std::to_string(n) + " \xE2\x80\x93 J\xC3\xBCrgen's page")
                              .c_str(),
                          n % 977, n);
            json += line;
        }
        // Closes the children array with " ]," and then adds the folder's own fields, so the
        // folder object ends after its bookmarks.
        std::snprintf(line, sizeof line,
                      " ],\n            \"date_added\": \"13300000000000000\",\n"
                      "            \"date_last_used\": \"0\",\n"
                      "            \"date_modified\": \"0\",\n"
                      "            \"guid\": \"%08x-1111-4000-8000-000000000000\",\n"
                      "            \"id\": \"%d\",\n"
                      "            \"name\": \"Folder %d\",\n"
                      "            \"type\": \"folder\"\n         }",
                      f, id++, f);
        json += line;
    }
    // Closes the bookmark bar's children and adds the empty "other" and "synced" roots, with ids
    // 1, 2 and 3 matching the start value of id.
    json += " ],\n         \"date_added\": \"0\",\n         \"date_modified\": \"0\",\n"
            "         \"guid\": \"0bc5d13f-2cba-5d74-951f-3f233fe6c908\",\n"
            "         \"id\": \"1\",\n         \"name\": \"Bookmarks bar\",\n"
            "         \"type\": \"folder\"\n      },\n"
            "      \"other\": {\n         \"children\": [  ],\n         \"id\": \"2\",\n"
            "         \"name\": \"Other bookmarks\",\n         \"type\": \"folder\"\n      },\n"
            "      \"synced\": {\n         \"children\": [  ],\n         \"id\": \"3\",\n"
            "         \"name\": \"Mobile bookmarks\",\n         \"type\": \"folder\"\n      }\n"
            "   },\n   \"version\": 1\n}\n";
    return json;
}

// Sizes the string by seeking to the end. It returns false only when the file cannot be opened or
// fewer bytes arrive than its size.
bool ReadWhole(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(static_cast<std::size_t>(size));
    bool ok = std::fread(&bytes[0], 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    return ok;
}

void MakePlaces(const std::string& path) {
    // Deletes any database left by an earlier run in the same folder, so the fixture starts empty
    // and the row count stays at 100,000.
    std::remove(path.c_str());
    PlacesFixture db(path);
    // A single transaction around all the inserts, instead of one commit per row.
    db.Exec("BEGIN");
    std::int64_t folder = 0;
    for (int n = 0; n < kBookmarks; ++n) {
        // A new folder begins at every hundredth bookmark, named "Folder k" for k = n / 100.
        if (n % kPerFolder == 0) {
            folder = db.Folder(n % 2 ? PlacesFixture::kMenu : PlacesFixture::kToolbar,
                               "Folder " + std::to_string(n / kPerFolder));
        }
        db.Bookmark(folder, "Bookmark " + std::to_string(n) + " \xE2\x80\x93 J\xC3\xBCrgen's page",
                    "https://www.example" + std::to_string(n % 977) + ".com/path/to/page?q=" +
                        std::to_string(n));
    }
    db.Exec("COMMIT");
    // A TRUNCATE checkpoint copies the write-ahead log into the database file and empties the log,
    // so both readers measure the main file alone.
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 5;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--reps" && i + 1 < argc) {
            // Non-numeric or negative --reps falls back to 1 rather than 0 runs.
            reps = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (dir.empty()) {
        // The default folder is named after the process id. It is not removed at the end, and
        // create_directories accepts a folder that already exists.
        dir = (std::filesystem::temp_directory_path() / ("tavobrowserbench-" + std::to_string(getpid())))
                  .string();
    }
    std::filesystem::create_directories(dir);
    std::string bookmarksPath = dir + "/Bookmarks", outPath = dir + "/Bookmarks.out",
                placesPath = dir + "/places.sqlite";
    {
        std::string json = MakeBookmarksFile();
        FILE* f = std::fopen(bookmarksPath.c_str(), "wb");
        // A failed open, short write or failed close ends the run with 1 before any timing.
        if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "tavobrowserbench: cannot write %s\n", bookmarksPath.c_str());
            return 1;
        }
    }
    MakePlaces(placesPath);

    // Chromium read.
    std::size_t lines = 0;
    // Both read into a new buffer each time, as a loader does.
    double readBase = Best(reps, [&] {
        std::string bytes;
        ReadWhole(bookmarksPath, bytes);
        lines = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
            ++lines;
            ++p;
        }
    });
    std::size_t nodes = 0;
    double readOurs = Best(reps, [&] {
        std::string bytes;
        ReadWhole(bookmarksPath, bytes);
        ChromiumBookmarks file;
        // A parse failure aborts, so no timing is ever taken of a failed read.
        if (file.Parse(std::move(bytes)) != BrowserStoreError::kNone) std::abort();
        MemTree tree;
        // The origin callback is left empty because only the reading is timed here.
        file.Read(tree.Insert(kNoNode, "Chrome", StoreRoot), ChromiumRootNamesOf(Browser::Chrome, false),
                  tree, [](NodeRef, ChromiumOrigin) {});
        nodes = tree.Size();
    });

    // Chromium write, from a tree read once.
    ChromiumBookmarks file;
    std::string bytes;
    ReadWhole(bookmarksPath, bytes);
    // bytes is not moved here, so it still holds the whole file when its size is reported later.
    if (file.Parse(bytes) != BrowserStoreError::kNone) std::abort();
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "Chrome", StoreRoot);
    // Indexed by NodeRef and grown as nodes report their origin. Nodes that never report one keep
    // kNoOrigin, and the lookup passed to Write also returns kNoOrigin for refs past the end.
    std::vector<ChromiumOrigin> origins(1, kNoOrigin);
    file.Read(root, ChromiumRootNamesOf(Browser::Chrome, false), tree, [&](NodeRef n, ChromiumOrigin o) {
        if (origins.size() <= n) origins.resize(n + 1, kNoOrigin);
        origins[n] = o;
    });
    ChromiumWriteEnv env;
    env.now = ChromiumTimeNow;
    // A constant instead of a random source, so every run writes the same output.
    env.random = [] { return std::uint64_t{0x9E3779B97F4A7C15ull}; };
    env.md5 = OpenSslMd5;
    std::size_t written = 0;
    double writeOurs = Best(reps, [&] {
        FILE* f = std::fopen(outPath.c_str(), "wb");
        // Reset on each run, so after Best it holds the byte count of one write. The fwrite
        // baseline then writes that same amount.
        written = 0;
        BrowserStoreError e = file.Write(
            tree, root, [&](NodeRef n) { return n < origins.size() ? origins[n] : kNoOrigin; }, env,
            [&](std::string_view chunk) {
                written += chunk.size();
                return std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
            });
        if (std::fclose(f) != 0 || e != BrowserStoreError::kNone) std::abort();
    });
    std::string same(written, ' ');
    double writeBase = Best(reps, [&] {
        FILE* f = std::fopen(outPath.c_str(), "wb");
        // Writes in 64 KiB pieces, so the baseline pays the same per-call cost as a chunked
        // writer.
        for (std::size_t at = 0; at < same.size(); at += 64 * 1024) {
            std::size_t n = std::min<std::size_t>(64 * 1024, same.size() - at);
            if (std::fwrite(same.data() + at, 1, n, f) != n) std::abort();
        }
        if (std::fclose(f) != 0) std::abort();
    });

    // Firefox: the bare SELECT of the same rows against the reading into a tree.
    std::size_t rows = 0;
    // Opens the database read-only on every run, as the reader must, and reads every column of
    // every row. Summing the text lengths and aborting on zero ensures the column data is actually
    // fetched.
    double placesBase = Best(reps, [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(placesPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT b.id, b.parent, b.type, b.title, p.url FROM moz_bookmarks b "
                           "LEFT JOIN moz_places p ON p.id = b.fk",
                           -1, &s, nullptr);
        rows = 0;
        std::size_t textBytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            sqlite3_column_int64(s, 0);
            sqlite3_column_int64(s, 1);
            sqlite3_column_int(s, 2);
            sqlite3_column_text(s, 3);
            textBytes += static_cast<std::size_t>(sqlite3_column_bytes(s, 3));
            sqlite3_column_text(s, 4);
            textBytes += static_cast<std::size_t>(sqlite3_column_bytes(s, 4));
            ++rows;
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (textBytes == 0) std::abort();
    });
    std::size_t placesNodes = 0;
    double placesOurs = Best(reps, [&] {
        MemTree t;
        if (ReadFirefoxPlaces(placesPath, t.Insert(kNoNode, "Firefox", StoreRoot),
                              FirefoxRootNamesOf(false), t) != BrowserStoreError::kNone) {
            std::abort();
        }
        placesNodes = t.Size();
    });

    // Measured from the file read once for the write test, not from the timed runs.
    double mb = static_cast<double>(bytes.size()) / 1e6;
    double readRatio = readBase / readOurs, writeRatio = writeBase / writeOurs,
           placesRatio = placesOurs / placesBase;
    // On Linux, ru_maxrss is given in kilobytes, so dividing by 1024 below gives megabytes for the
    // whole process, both stores included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("tavobrowserbench: %d bookmarks, best of %d runs; files in %s\n", kBookmarks, reps,
                dir.c_str());
    std::printf("Bookmarks (%.1f MB, %zu lines, %zu tree nodes):\n", mb, lines, nodes);
    std::printf("  read   %7.1f ms  (read + memchr %6.1f ms)  ratio %.2fx  goal >= %.2fx  %s\n",
                readOurs * 1e3, readBase * 1e3, readRatio, kReadGoal,
                readRatio >= kReadGoal ? "met" : "MISSED");
    std::printf("  write  %7.1f ms  (fwrite        %6.1f ms)  ratio %.2fx  goal >= %.2fx  %s\n",
                writeOurs * 1e3, writeBase * 1e3, writeRatio, kWriteGoal,
                writeRatio >= kWriteGoal ? "met" : "MISSED");
    std::printf("places.sqlite (%zu rows, %zu tree nodes):\n", rows, placesNodes);
    std::printf("  read   %7.1f ms  (bare SELECT   %6.1f ms)  ratio %.2fx  goal <= %.2fx  %s\n",
                placesOurs * 1e3, placesBase * 1e3, placesRatio, kPlacesGoal,
                placesRatio <= kPlacesGoal ? "met" : "MISSED");
    std::printf("peak resident memory of the whole run: %.0f MB\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    // Exit code 0 requires all three goals. A missed goal returns 1, the same code as a failed
    // file write, while bad arguments return 2.
    bool met = readRatio >= kReadGoal && writeRatio >= kWriteGoal && placesRatio <= kPlacesGoal;
    return met ? 0 : 1;
}

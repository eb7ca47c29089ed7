// The browsers whose bookmarks the organizer reads, their names, and the names their
// bookmark roots have in the browser's own interface.
#pragma once
#include <string_view>

enum class Browser { Chrome, Edge, Brave, Vivaldi, Opera, Firefox };

// The browser's name as captions show it ("Chrome – Jürgen").
std::string_view BrowserName(Browser browser);

// The failures of reading or writing a browser's bookmark store, for the organizer to turn
// into a message in the user's language.
enum class BrowserStoreError {
    kNone,
    kTooLarge,      // the file is larger than the organizer reads
    kNotJson,       // not valid JSON (cut short, or not JSON at all)
    kTooDeep,       // nested deeper than the browser itself reads
    kNotBookmarks,  // JSON, but not a bookmark file the browser would read
    kNotUtf8,       // a title or address that is not UTF-8 text
    kOutOfMemory,
    kTreeShape,     // the tree to write does not hold the browser's three roots once each
    kHashFailed,    // the checksum could not be computed
    kWriteFailed,   // the output refused the bytes
    kCannotOpen,    // the database file cannot be opened
    kNotDatabase,   // the file is not an SQLite database
    kNotPlaces,     // an SQLite database without the browser's bookmark tables
    kLocked,        // the browser holds the database locked
    kReadFailed,    // the database could not be read to its end
};

// The names of a Chromium-family browser's three bookmark roots as its interface shows them.
struct ChromiumRootNames {
    std::string_view bookmarkBar;
    std::string_view other;
    std::string_view mobile;
};
// Edge names them "favorites"; Chrome, Brave, Vivaldi and Opera "bookmarks".
ChromiumRootNames ChromiumRootNamesOf(Browser browser, bool german);

// The names of Firefox's four bookmark roots as its interface shows them.
struct FirefoxRootNames {
    std::string_view menu;
    std::string_view toolbar;
    std::string_view other;
    std::string_view mobile;
};
FirefoxRootNames FirefoxRootNamesOf(bool german);

// A pane that shows a browser profile's bookmarks: what it keeps of the store, its caption,
// whether it may be changed now, and the whole-file write of a Chromium profile.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

#include "Browsers.h"
#include "ChromiumBookmarks.h"

struct BookmarkPane;

struct BrowserStoreState {
    Browser browser = Browser::Chrome;
    std::string profileName;  // as the browser shows it
    std::string lockPath;     // held open by the browser while it runs
    // Chromium: the file as last read or written, and for each tree item the node of that
    // file it stands for (a copy made since carries its source's data word instead).
    ChromiumBookmarks file;
    std::map<HTREEITEM, ChromiumOrigin> origins;
    bool loaded = false;       // the file above is the store's (a failed read leaves none)
    bool textsLost = false;    // the tree could not hold every character: never written
    BrowserStoreError readError = BrowserStoreError::kNone;  // of the last load, until said
    int readErrorNumber = 0;
    bool refusalSaid = false;  // the first refused change says why; later ones only beep
};

// The store kind of a browser's profile.
int StoreKindOf(Browser browser);
Browser BrowserOfKind(int storeKind);

// The pane's caption and its store root's label: the browser and the profile as the browser
// shows them ("Chrome – Jürgen"); the Favorites and bookmark-file stores keep theirs.
std::string StoreCaption(const BookmarkPane* pane);

// Sets the pane's caption, with the read-only mark while the store takes no change.
void ShowStoreCaption(BookmarkPane* pane);

// A Firefox profile always, a Chromium profile while its browser runs.
bool IsBrowserStoreReadOnly(const BookmarkPane* pane);

// A change the store cannot take: a beep, and the first time also why.
void RefuseBrowserChange(BookmarkPane* pane);

// Writes the Chromium profile's "Bookmarks" from the pane's tree, keeping everything the
// tree did not change. On failure the user has been told why and the file is as it was.
bool SaveChromiumPane(BookmarkPane* pane);

// The program's error number for a failed read or write of a browser's store.
int ErrorNumberOfStore(BrowserStoreError error, int systemErrorNumber);

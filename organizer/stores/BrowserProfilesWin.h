// The browsers' profiles on this machine: found under the application-data folders, and
// whether the browser that owns a profile is running (it holds its profile lock open).
#pragma once
#include <string>
#include <vector>

#include "BrowserStoreFiles.h"
#include "Browsers.h"

struct BrowserProfile {
    Browser browser;
    std::string name;       // as the browser shows it ("Jürgen", "default-release")
    std::string folder;     // the profile folder
    std::string storePath;  // its "Bookmarks" or "places.sqlite"
    std::string lockPath;   // held open by the browser while it runs
};

// The profiles that have a bookmark store, under `localAppData` (Chrome, Edge, Brave,
// Vivaldi) and `roamingAppData` (Opera, Firefox), grouped by browser in that order. A profile
// whose folder would lie outside its browser's folder is left out.
std::vector<BrowserProfile> FindBrowserProfiles(const std::string& localAppData,
                                                const std::string& roamingAppData);

// The same for this user's application-data folders.
std::vector<BrowserProfile> FindBrowserProfilesOnThisMachine();

inline bool IsBrowserRunning(const BrowserProfile& profile) { return IsLockHeld(profile.lockPath); }
